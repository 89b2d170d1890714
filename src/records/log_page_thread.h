#pragma once
// One page of the journal browser read off the GUI thread, on a database connection of its own that
// lives only as long as the reading. The browser hands its page index in and takes it back, with the
// page, once finished() has been signalled; the thread touches nothing of the browser meanwhile.
#include "model/services/thread_base.h"
#include "records/log_page_index.h"

#include <QString>

class TLogPageThread : public TVantorThreadBase {
    Q_OBJECT

public:
    // from and to are stored dates (both included); rebuild counts the range anew. An empty database
    // file means the program's database in the working folder.
    TLogPageThread(TLogPageIndex index, qint64 from, qint64 to, int page, bool rebuild,
        const QString& databaseFile = QString());
    ~TLogPageThread() override;

    // Read once the thread has ended. A failure leaves the rows read so far; a failure before the
    // count leaves the page total -1.
    const TLogPage& Page() const { return FPage; }
    bool Failed() const { return FFailed; }
    const QString& Error() const { return FError; }
    // The index as the reading left it (not built after a failure before the count).
    TLogPageIndex TakeIndex() { return std::move(FIndex); }

protected:
    void Execute() override;

private:
    TLogPageIndex FIndex;
    qint64 FFrom;
    qint64 FTo;
    bool FRebuild;
    QString FDatabaseFile;
    TLogPage FPage;
    bool FFailed = false;
    QString FError;
};
