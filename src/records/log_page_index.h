#pragma once
// The journal browser's reading of the event journal: the rows of one date range, newest first, 100 to
// a page. The index remembers where every hundredth row of the range lies, and where the range's rows
// jump over a stretch of rows outside it (rows journalled later, a clock set back), so that a page is
// read by its position in the range, from the nearest mark on, instead of by stepping over every row
// before it; it takes in the rows journalled since it was built without counting the range again. A
// page costs the same whatever the size of the journal. Rows of the journal are only ever added, with
// growing ids.
#include <QList>
#include <QLocale>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

// One row of the journal (table logs) as the browser shows it.
struct TLogRow {
    qint64 id = 0;
    qint64 createDate = 0; // stored date
    qint64 confirmDate = 0; // stored date, 0 when not confirmed
    QString panel;
    QString zone;
    QString sensor;
    QString state;
    QString confirmedBy;
    qint32 eventType = 0;
    bool hasEventType = false; // event_type holds a whole number
};

// One page as the browser shows it.
struct TLogPage {
    int page = 1;
    int pageTotal = 1;
    QList<TLogRow> rows; // newest first
};

class TLogPageIndex {
public:
    static constexpr int PageSize = 100;
    // Columns of the browser's grid; the tenth, hidden, holds the event type identifier.
    static constexpr int ColumnCount = 10;

    // Range of stored dates, both ends included.
    bool IsBuiltFor(qint64 from, qint64 to) const { return FBuilt && from == FFrom && to == FTo; }
    qint64 RowCount() const { return FCount; }
    // The count divided by 100, rounded up, and at least 1.
    int getPageCount() const;

    // Counts the rows of the range anew. Raises EVantorError on a database failure.
    void Build(QSqlDatabase& db, qint64 from, qint64 to);
    // Takes in the rows journalled since the last Build or Update (rebuilds when the journal was
    // replaced meanwhile). Raises EVantorError on a database failure.
    void Update(QSqlDatabase& db);
    // The rows of page (from 1), newest first; none past the last page. Raises EVantorError on a
    // database failure; rows is then filled as far as the reading got.
    void ReadPage(QSqlDatabase& db, int page, QList<TLogRow>& rows) const;

    // The whole step of the browser in one read transaction, so that the page total and the rows agree:
    // builds the index when it is not built for this range or rebuild is asked, else updates it, then
    // reads the page. Raises EVantorError; out keeps the rows read so far.
    void Fill(QSqlDatabase& db, qint64 from, qint64 to, int page, bool rebuild, TLogPage& out);

    // The ten cells of a grid row: number, date, time, state, device, zone, panel, confirmed by,
    // confirmation date and time (empty when not confirmed), event type identifier.
    static QStringList Cells(const TLogRow& row, qint64 number, const QLocale& locale = QLocale());

private:
    qint64 FFrom = 0;
    qint64 FTo = -1;
    bool FBuilt = false;
    // A row of the range by its position in id order (from 0) and its id.
    struct TMark {
        qint64 position;
        qint64 id;
    };
    // Takes in the next row of the range (ids in growing order).
    void Count(qint64 id);

    qint64 FMaxId = 0; // the highest journal id taken into account
    qint64 FCount = 0; // rows of the range with an id up to FMaxId
    qint64 FLastId = 0; // id of the last row counted
    // The rows at positions 0, 100, 200, ..., and each row that follows a stretch of rows outside the
    // range; in position order.
    std::vector<TMark> FMarks;
};
