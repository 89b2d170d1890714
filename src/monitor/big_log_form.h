#pragma once
// The journal browser: the journal's rows between two moments, newest first, 100 to a page, coloured
// by event type; the page as an HTML report opened in the browser, and printed. Pages are read off the
// GUI thread on a connection of the browser's own (TLogPageThread); a new page request waits for a
// reading under way. The page shown and the page total last for the whole run.
#include "records/log_page_index.h"

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QDateEdit;
class QLabel;
class QPrinter;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimeEdit;
class TFormHost;
class TLogPageThread;

class TBigLogForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int FormWidth = 1119;
    static constexpr int FormHeight = 668;

    explicit TBigLogForm(TFormHost& host, QWidget* parent = nullptr);
    ~TBigLogForm() override;

    // The database file the browser reads; empty: the program's database in the working folder.
    void SetDatabaseFile(const QString& file) { FDatabaseFile = file; }
    // How the report is opened; QDesktopServices::openUrl unless set (tests record it instead).
    void SetUrlOpener(std::function<bool(const QUrl&)> opener) { FOpenUrl = std::move(opener); }

    // The next showing opens on this range (both whole minutes included) instead of today, on the page
    // of its oldest rows (the last); later showings open on today again.
    void ShowRangeOnce(const QDateTime& from, const QDateTime& to);
    // The next showing shows exactly these journal rows (the waiting events the event list holds back),
    // newest first, 100 to a page, on the page of the oldest, with the range set from the oldest to the
    // newest; Refresh reads the journal on the range again.
    void ShowRowsOnce(QList<TLogRow> rows);
    // True while the browser shows rows it was handed instead of the journal's.
    bool ShowsGivenRows() const { return FGivenRows; }

    int Page() const { return FPage; }
    int PageTotal() const { return FPageTotal; }
    // The range as stored dates: from the first second of the from minute to the last second of the to
    // minute, so the whole minute the range ends in belongs to it.
    qint64 FromMoment() const;
    qint64 ToMoment() const;

    // True while a page is being read.
    bool Filling() const;
    // Waits (serving the GUI thread's queued calls) until no page is being read and the last one is
    // shown; false when the time ran out.
    bool WaitForFill(int timeoutMs = 30000);

    void RefreshBtnClick();
    void RightPage_buttonClick();
    void LeftPage_buttonClick();
    // Reads the current page (recounting the range from scratch when rebuild) and shows it.
    void FillPages(bool rebuild);
    // Writes the HTML report of the page on screen (border 2) and opens it.
    void PrintBtnClick();
    // The report text of the grid.
    QString SGridToHtml(int BorderSize) const;
    // Asks for a printer and prints the page on screen under the title (Ctrl+P).
    void FinalPrintGrind(const QString& sTitle);
    // Prints the page on screen to that printer: one page at 600 dpi, portrait, the title with the page
    // number above the grid scaled to the page width; rows that do not fit are left out. False when the
    // printer cannot be painted on.
    bool PrintGrid(QPrinter& printer, const QString& sTitle);
    // The title Ctrl+P prints under: the from date, " - ", the to date.
    QString PrintTitle() const;

    QDateEdit* DateFrom_dateEdit = nullptr;
    QTimeEdit* TimeFrom_Edit = nullptr;
    QDateEdit* DateTo_dateEdit = nullptr;
    QTimeEdit* TimeTo_Edit = nullptr;
    QPushButton* RefreshBtn = nullptr;
    QTableWidget* stringGrid_log = nullptr;
    QPushButton* LeftPage_button = nullptr;
    QPushButton* RightPage_button = nullptr;
    QLabel* PageLabel_lbl = nullptr;
    QPushButton* PrintBtn = nullptr;
    QPushButton* CloseBtn = nullptr;
    QProgressBar* ProgressBar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Translate();
    // Waits for a reading under way and takes the page index back from it; its page is not shown.
    void StopFill();
    void PageFilled(quint64 generation);
    void ShowRows(const TLogPage& page);
    // The page of the rows handed in by ShowRowsOnce.
    void ShowGivenPage();

    TFormHost& FHost;
    QString FDatabaseFile;
    std::function<bool(const QUrl&)> FOpenUrl;
    int FPage = 1;
    int FPageTotal = 1;
    TLogPageIndex FIndex;
    std::unique_ptr<TLogPageThread> FThread;
    quint64 FGeneration = 0;
    QDateTime FShowFrom;
    QDateTime FShowTo;
    bool FToOldestPage = false;
    // Rows handed in, newest first, and whether they are what the browser shows.
    QList<TLogRow> FGiven;
    bool FGivenRows = false;
};
