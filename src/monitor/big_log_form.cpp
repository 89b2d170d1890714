/*
 * A modal dialog that shows the event journal one page at a time for a date-and-time range. Either
 * each page is read on a TLogPageThread while the grid is hidden behind a busy bar, or the form
 * pages through rows handed in by ShowRowsOnce. FillPages stops any running read and starts a new
 * thread tagged with a generation number. PageFilled accepts only the notice of the current
 * generation, takes back the page index the thread used and shows the rows. The index thus passes
 * from form to thread and back on every read. The shown page can be exported as an HTML report or
 * printed on one sheet.
 */
#include "monitor/big_log_form.h"

#include "model/services/thread_base.h"
#include "model/services/vantor_log.h"
#include "model/ui/whole_text_tip_delegate.h"
#include "monitor/form_host.h"
#include "records/date_texts.h"
#include "records/event_log_item.h"
#include "records/event_type_manager.h"
#include "records/log_page_thread.h"
#include "records/log_report.h"
#include "records/stored_date.h"

#include <QColor>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Column headers (language keys); the tenth, hidden, holds the event type identifier.
const char* const Headers[TLogPageIndex::ColumnCount] = { "\u2116", "Date", "Time", "State / Event Type",
    "Device / Event", "Zone", "Panel", "Confirmed by User", "Confirmation Date / Time", "" };
// The last column is the hidden event type column. PrintGrid skips it because it is hidden, but
// the HTML report includes it.
constexpr int EventTypeColumn = TLogPageIndex::ColumnCount - 1;

// The printed page, in printer dots at 600 dpi.
constexpr int PrintDpi = 600;
// At 600 dpi these are quarter-inch steps: the title starts 150 dots down and each printed row is
// 150 dots tall.
constexpr int TitleTop = 150;
constexpr int RowHeight = 150;
constexpr int PrintMargin = 50;
constexpr double PrintFontPoints = 7.0;

// Wheel steps of one notch; a fine-grained wheel still moves one step per notch's worth.
int wheelSteps(const QWheelEvent* wheel)
{
    const int delta = wheel->angleDelta().y();
    if (delta == 0)
        return 0;
    // One notch is 120 units. A delta of 240 gives 2 and -360 gives -3, while a fine-grained delta
    // of 40 gives 0 and is raised to 1.
    const int steps = delta / 120;
    return steps != 0 ? steps : (delta > 0 ? 1 : -1);
}

// The page number and total, as wide from the start as the widest count of a journal of fewer than a
// million pages (100 million rows): ">>" beside it stays where it is as the count appears, grows and shrinks.
class TPageCountLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override { return Widest(QLabel::sizeHint()); }
    QSize minimumSizeHint() const override { return Widest(QLabel::minimumSizeHint()); }

private:
    // Twelve of the widest digit plus the slash fit "999999/999999", and the height is at least
    // one text line. The label therefore never narrows below that.
    QSize Widest(QSize size) const
    {
        const QFontMetrics metrics = fontMetrics();
        int digit = 0;
        for (char c = '0'; c <= '9'; ++c)
            digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
        const QMargins margins = contentsMargins();
        const int width = 12 * digit + metrics.horizontalAdvance(QLatin1Char('/')) + margins.left()
            + margins.right() + 2 * margin();
        size.setWidth(std::max(size.width(), width));
        size.setHeight(std::max(size.height(), metrics.height() + margins.top() + margins.bottom()));
        return size;
    }
};

} // namespace

TBigLogForm::TBigLogForm(TFormHost& host, QWidget* parent)
    : QDialog(parent)
    , FHost(host)
{
    setObjectName(QStringLiteral("TBigLogForm"));
    setModal(true);
    resize(FormWidth, FormHeight);
    auto* layout = new QVBoxLayout(this);

    auto* range = new QHBoxLayout;
    // The time fields use the locale's own separator between hours and minutes.
    const QString timeFormat
        = QStringLiteral("HH") + TeventLogItem::TimeSeparator(QLocale()) + QStringLiteral("mm");
    DateFrom_dateEdit = new QDateEdit(this);
    DateFrom_dateEdit->setObjectName(QStringLiteral("DateFrom_dateEdit"));
    TimeFrom_Edit = new QTimeEdit(this);
    TimeFrom_Edit->setObjectName(QStringLiteral("TimeFrom_Edit"));
    DateTo_dateEdit = new QDateEdit(this);
    DateTo_dateEdit->setObjectName(QStringLiteral("DateTo_dateEdit"));
    TimeTo_Edit = new QTimeEdit(this);
    TimeTo_Edit->setObjectName(QStringLiteral("TimeTo_Edit"));
    for (QDateEdit* d : { DateFrom_dateEdit, DateTo_dateEdit })
        d->setCalendarPopup(true);
    for (QTimeEdit* t : { TimeFrom_Edit, TimeTo_Edit })
        t->setDisplayFormat(timeFormat);
    auto* fromLabel = new QLabel(this);
    fromLabel->setObjectName(QStringLiteral("FromLabel"));
    auto* toLabel = new QLabel(this);
    toLabel->setObjectName(QStringLiteral("ToLabel"));
    RefreshBtn = new QPushButton(this);
    RefreshBtn->setObjectName(QStringLiteral("RefreshBtn"));
    range->addWidget(fromLabel);
    range->addWidget(DateFrom_dateEdit);
    range->addWidget(TimeFrom_Edit);
    range->addSpacing(20);
    range->addWidget(toLabel);
    range->addWidget(DateTo_dateEdit);
    range->addWidget(TimeTo_Edit);
    range->addSpacing(20);
    range->addWidget(RefreshBtn);
    range->addStretch();
    layout->addLayout(range);

    stringGrid_log = new QTableWidget(0, TLogPageIndex::ColumnCount, this);
    stringGrid_log->setObjectName(QStringLiteral("stringGrid_log"));
    QFont gridFont = stringGrid_log->font();
    gridFont.setPixelSize(16);
    stringGrid_log->setFont(gridFont);
    stringGrid_log->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stringGrid_log->setSelectionBehavior(QAbstractItemView::SelectRows);
    stringGrid_log->setSelectionMode(QAbstractItemView::SingleSelection);
    stringGrid_log->verticalHeader()->hide();
    // A cell cut off (a folded error's count at the end of a long text) shows its whole text as a tip.
    stringGrid_log->setItemDelegate(new TWholeTextTipDelegate(stringGrid_log));
    // Columns can be moved, so PrintGrid reads them in visual order through logicalIndex.
    stringGrid_log->horizontalHeader()->setSectionsMovable(true);
    stringGrid_log->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The last column's colour runs on to the grid's right edge.
    stringGrid_log->horizontalHeader()->setStretchLastSection(true);
    // Each column at least as wide as its header's text, in every language.
    connect(stringGrid_log->model(), &QAbstractItemModel::headerDataChanged, this, [this] {
        QHeaderView* header = stringGrid_log->horizontalHeader();
        for (int c = 0; c < header->count(); ++c)
            if (!header->isSectionHidden(c))
                header->resizeSection(c, std::max(header->sectionSize(c), header->sectionSizeHint(c)));
    });
    stringGrid_log->setColumnHidden(EventTypeColumn, true);
    stringGrid_log->setStyleSheet(QStringLiteral("QTableWidget { gridline-color: white; }"));
    stringGrid_log->installEventFilter(this);
    // While a page is read the grid is hidden and the progress shows across the middle of its place:
    // the grid keeps its place, so no button moves and a second click lands where the first did.
    QSizePolicy gridPolicy = stringGrid_log->sizePolicy();
    // Without this, hiding the grid would collapse its row, and the buttons below it would jump up
    // while a page loads.
    gridPolicy.setRetainSizeWhenHidden(true);
    stringGrid_log->setSizePolicy(gridPolicy);
    auto* content = new QGridLayout;
    content->addWidget(stringGrid_log, 0, 0);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setFixedHeight(25);
    // A range of 0 to 0 makes the bar a busy indicator with no percentage.
    ProgressBar->setRange(0, 0);
    ProgressBar->hide();
    // Both widgets share cell 0,0, so the bar sits over the grid's place.
    content->addWidget(ProgressBar, 0, 0, Qt::AlignVCenter);
    layout->addLayout(content, 1);

    auto* bar = new QHBoxLayout;
    LeftPage_button = new QPushButton(QStringLiteral("<<"), this);
    LeftPage_button->setObjectName(QStringLiteral("LeftPage_button"));
    RightPage_button = new QPushButton(QStringLiteral(">>"), this);
    RightPage_button->setObjectName(QStringLiteral("RightPage_button"));
    auto* pagesLabel = new QLabel(this);
    pagesLabel->setObjectName(QStringLiteral("PagesLabel"));
    PageLabel_lbl = new TPageCountLabel(this);
    PageLabel_lbl->setObjectName(QStringLiteral("PageLabel_lbl"));
    PageLabel_lbl->setTextFormat(Qt::PlainText);
    PageLabel_lbl->setAlignment(Qt::AlignCenter);
    PrintBtn = new QPushButton(this);
    PrintBtn->setObjectName(QStringLiteral("PrintBtn"));
    CloseBtn = new QPushButton(this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    bar->addWidget(LeftPage_button);
    bar->addWidget(pagesLabel);
    bar->addWidget(PageLabel_lbl);
    bar->addWidget(RightPage_button);
    bar->addStretch();
    bar->addWidget(PrintBtn);
    bar->addWidget(CloseBtn);
    layout->addLayout(bar);

    // Enter anywhere in the form refreshes.
    for (QPushButton* b : { LeftPage_button, RightPage_button, PrintBtn, CloseBtn })
        b->setAutoDefault(false);
    // The other buttons' autoDefault is off so that focusing one does not make it the default and
    // take Enter away from Refresh.
    RefreshBtn->setDefault(true);
    Translate();

    for (QWidget* w :
        std::initializer_list<QWidget*> { DateFrom_dateEdit, TimeFrom_Edit, DateTo_dateEdit, TimeTo_Edit })
        w->installEventFilter(this);
    connect(RefreshBtn, &QPushButton::clicked, this, &TBigLogForm::RefreshBtnClick);
    connect(LeftPage_button, &QPushButton::clicked, this, &TBigLogForm::LeftPage_buttonClick);
    connect(RightPage_button, &QPushButton::clicked, this, &TBigLogForm::RightPage_buttonClick);
    connect(PrintBtn, &QPushButton::clicked, this, &TBigLogForm::PrintBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    auto* print = new QShortcut(QKeySequence::Print, this);
    // The Print key goes straight to the printer dialog, while the Print button exports an HTML
    // report instead.
    connect(print, &QShortcut::activated, this, [this] { FinalPrintGrind(PrintTitle()); });
}

TBigLogForm::~TBigLogForm()
{
    // Stopping here waits for a running read, so the thread never outlives the form and its index.
    StopFill();
}

void TBigLogForm::Translate()
{
    // The labels are found by the object names set in the constructor, so renaming one there
    // leaves a null pointer here.
    findChild<QLabel*>(QStringLiteral("FromLabel"))->setText(FHost.Caption(QStringLiteral("From date:")));
    findChild<QLabel*>(QStringLiteral("ToLabel"))->setText(FHost.Caption(QStringLiteral("To date:")));
    findChild<QLabel*>(QStringLiteral("PagesLabel"))->setText(FHost.Caption(QStringLiteral("Pages")));
    RefreshBtn->setText(FHost.Caption(QStringLiteral("Refresh")));
    PrintBtn->setText(FHost.Caption(QStringLiteral("Print")));
    CloseBtn->setText(FHost.Caption(QStringLiteral("Close")));
    QStringList headers;
    for (const char* h : Headers)
        headers << (*h ? FHost.Caption(QString::fromUtf8(h)) : QString());
    stringGrid_log->setHorizontalHeaderLabels(headers);
}

// Held only until the next showEvent, which clears both after setting the fields.
void TBigLogForm::ShowRangeOnce(const QDateTime& from, const QDateTime& to)
{
    FShowFrom = from;
    FShowTo = to;
}

void TBigLogForm::ShowRowsOnce(QList<TLogRow> rows)
{
    // Newest first, as the journal's pages list them.
    std::stable_sort(rows.begin(), rows.end(),
        [](const TLogRow& a, const TLogRow& b) { return a.createDate > b.createDate; });
    FGiven = std::move(rows);
    // An empty list leaves any range set earlier by ShowRangeOnce.
    if (FGiven.isEmpty())
        return;
    FShowFrom = TStoredDate::ToDateTime(FGiven.last().createDate);
    FShowTo = TStoredDate::ToDateTime(FGiven.first().createDate);
}

void TBigLogForm::showEvent(QShowEvent* event)
{
    // Given rows are used only when some were handed in. ShowRangeOnce alone shows that range from
    // the journal.
    FGivenRows = !FGiven.isEmpty() && FShowFrom.isValid();
    if (FShowFrom.isValid() && FShowTo.isValid()) {
        DateFrom_dateEdit->setDate(FShowFrom.date());
        TimeFrom_Edit->setTime(QTime(FShowFrom.time().hour(), FShowFrom.time().minute()));
        DateTo_dateEdit->setDate(FShowTo.date());
        TimeTo_Edit->setTime(QTime(FShowTo.time().hour(), FShowTo.time().minute()));
        // Opening a given range starts at page 1 and then turns to the oldest page, once the page
        // count is known.
        FPage = 1;
        FToOldestPage = true;
        FShowFrom = FShowTo = QDateTime();
    } else {
        // Without a given range, the range is the whole of today, 00:00 to 23:59.
        const QDate today = QDate::currentDate();
        DateFrom_dateEdit->setDate(today);
        DateTo_dateEdit->setDate(today);
        TimeFrom_Edit->setTime(QTime(0, 0));
        TimeTo_Edit->setTime(QTime(23, 59));
    }
    FHost.ApplyStyle(this);
    Translate();
    QDialog::showEvent(event);
    // true asks the thread to rebuild the page index for the range just set.
    FillPages(true);
}

qint64 TBigLogForm::FromMoment() const
{
    const QTime t = TimeFrom_Edit->time();
    // The from moment starts at second 0 and the to moment ends at second 59, so 10:15 to 10:20
    // covers 10:15:00 through 10:20:59.
    return TStoredDate::FromDateTime(QDateTime(DateFrom_dateEdit->date(), QTime(t.hour(), t.minute(), 0)));
}

qint64 TBigLogForm::ToMoment() const
{
    const QTime t = TimeTo_Edit->time();
    return TStoredDate::FromDateTime(QDateTime(DateTo_dateEdit->date(), QTime(t.hour(), t.minute(), 59)));
}

bool TBigLogForm::Filling() const
{
    // FThread is non-null only from FillPages until PageFilled or StopFill takes it.
    return FThread != nullptr;
}

bool TBigLogForm::WaitForFill(int timeoutMs)
{
    return TVantorThreadBase::WaitUntil([this] { return !Filling(); }, timeoutMs);
}

void TBigLogForm::RefreshBtnClick()
{
    // The journal itself again, on the range shown.
    FGivenRows = false;
    FGiven.clear();
    FPage = 1;
    FillPages(true);
}

void TBigLogForm::RightPage_buttonClick()
{
    ++FPage;
    // Paging wraps around: with 5 pages, >> on page 5 goes to 1 and << on page 1 goes to 5.
    if (FPage > FPageTotal)
        FPage = 1;
    // false reuses the index the last read built, since only the page changed.
    FillPages(false);
}

void TBigLogForm::LeftPage_buttonClick()
{
    --FPage;
    if (FPage <= 0)
        FPage = FPageTotal;
    FillPages(false);
}

void TBigLogForm::StopFill()
{
    if (!FThread)
        return;
    // Taken out first: the wait serves queued calls, and the thread's own end notice may be one of
    // them; with the generation moved on it shows nothing.
    std::unique_ptr<TLogPageThread> thread = std::move(FThread);
    ++FGeneration;
    thread->Terminate();
    thread->WaitFor();
    // The index comes back even from a stopped read, ready for the next FillPages.
    FIndex = thread->TakeIndex();
}

void TBigLogForm::FillPages(bool rebuild)
{
    StopFill();
    if (FGivenRows) {
        ShowGivenPage();
        return;
    }
    stringGrid_log->hide();
    ProgressBar->show();
    // The lambda captures this number, so a notice from a thread that StopFill has since replaced
    // is told apart from the current one.
    const quint64 generation = ++FGeneration;
    FThread = std::make_unique<TLogPageThread>(
        std::move(FIndex), FromMoment(), ToMoment(), FPage, rebuild, FDatabaseFile);
    // The thread emits finished from its own thread, so the call is queued and PageFilled runs on
    // the form's thread.
    connect(FThread.get(), &QThread::finished, this, [this, generation] { PageFilled(generation); });
    FThread->start();
}

void TBigLogForm::PageFilled(quint64 generation)
{
    // A stale notice is ignored: it comes from a stopped read, or it arrives after this read was
    // already taken.
    if (generation != FGeneration || !FThread)
        return;
    std::unique_ptr<TLogPageThread> thread = std::move(FThread);
    // Waiting after finished makes sure the thread has fully ended before its index and page are
    // read.
    thread->WaitFor();
    FIndex = thread->TakeIndex();
    const TLogPage& page = thread->Page();
    // A range that could not be counted leaves the page empty and the total as it was.
    if (page.pageTotal >= 1)
        FPageTotal = page.pageTotal;
    ShowRows(page);
    ProgressBar->hide();
    stringGrid_log->show();
    PageLabel_lbl->setText(QStringLiteral("%1/%2").arg(FPage).arg(FPageTotal));
    // A range opened for its oldest rows turns to them once its pages are counted.
    if (FToOldestPage) {
        FToOldestPage = false;
        // With 4 pages and page 1 shown, this reads page 4 next. FToOldestPage is already false,
        // so that second read does not repeat the turn.
        if (FPageTotal > 1 && FPage != FPageTotal) {
            FPage = FPageTotal;
            FillPages(false);
        }
    }
}

void TBigLogForm::ShowGivenPage()
{
    const int size = TLogPageIndex::PageSize;
    // Ceiling division with at least one page. If PageSize were 100, 250 rows would give 3 pages,
    // the third holding rows 200 to 249, and no rows would give one empty page.
    FPageTotal = std::max(1, static_cast<int>((FGiven.size() + size - 1) / size));
    if (FToOldestPage) {
        FToOldestPage = false;
        FPage = FPageTotal;
    }
    // FPage may still hold a page number from earlier journal paging, so it is kept within the
    // given rows' pages.
    FPage = std::clamp(FPage, 1, FPageTotal);
    TLogPage page;
    page.page = FPage;
    page.pageTotal = FPageTotal;
    page.rows = FGiven.mid(qsizetype(FPage - 1) * size, size);
    ShowRows(page);
    ProgressBar->hide();
    stringGrid_log->show();
    PageLabel_lbl->setText(QStringLiteral("%1/%2").arg(FPage).arg(FPageTotal));
}

void TBigLogForm::ShowRows(const TLogPage& page)
{
    stringGrid_log->clearContents();
    // Setting the row count to 0 drops the old rows before the new count is set.
    stringGrid_log->setRowCount(0);
    stringGrid_log->setRowCount(static_cast<int>(page.rows.size()));
    // Numbering runs across pages: row r of page p is numbered (p-1)*PageSize + r + 1.
    const qint64 first = qint64(page.page - 1) * TLogPageIndex::PageSize;
    for (int r = 0; r < page.rows.size(); ++r) {
        const TLogRow& row = page.rows[r];
        const QStringList cells = TLogPageIndex::Cells(row, first + r + 1);
        // The defaults are opaque white on opaque black text, replaced when the row's event type
        // has colours.
        quint32 background = 0xFFFFFFFF;
        quint32 text = 0xFF000000;
        if (row.hasEventType)
            TEventTypeManager::FillAppropriateColors(row.eventType, background, text);
        for (int c = 0; c < cells.size(); ++c) {
            // Cell texts are plain text, whatever the journal holds.
            auto* item = new QTableWidgetItem(cells[c]);
            item->setBackground(QColor::fromRgba(background));
            item->setForeground(QColor::fromRgba(text));
            stringGrid_log->setItem(r, c, item);
        }
    }
}

// Copies every column, including the hidden event type, in logical order rather than moved order.
// A missing item gives an empty text.
QString TBigLogForm::SGridToHtml(int BorderSize) const
{
    QStringList headers;
    for (int c = 0; c < stringGrid_log->columnCount(); ++c) {
        const QTableWidgetItem* h = stringGrid_log->horizontalHeaderItem(c);
        headers << (h ? h->text() : QString());
    }
    QList<QStringList> rows;
    for (int r = 0; r < stringGrid_log->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < stringGrid_log->columnCount(); ++c) {
            const QTableWidgetItem* item = stringGrid_log->item(r, c);
            cells << (item ? item->text() : QString());
        }
        rows << cells;
    }
    return TLogReport::SGridToHtml(headers, rows, BorderSize);
}

void TBigLogForm::PrintBtnClick()
{
    try {
        const QString path = TLogReport::Write(SGridToHtml(2));
        const QUrl url = QUrl::fromLocalFile(path);
        // FOpenUrl, when set, replaces the desktop's opener for the written report.
        if (FOpenUrl)
            FOpenUrl(url);
        else
            QDesktopServices::openUrl(url);
    } catch (const std::exception&) {
        // The export ends without a message; the log says why.
        TVantorLog::Caught("TBigLogForm: report");
    }
}

QString TBigLogForm::PrintTitle() const
{
    return TDateTexts::ShortDate(DateFrom_dateEdit->date()) + QStringLiteral(" - ")
        + TDateTexts::ShortDate(DateTo_dateEdit->date());
}

void TBigLogForm::FinalPrintGrind(const QString& sTitle)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintGrid(printer, sTitle);
}

bool TBigLogForm::PrintGrid(QPrinter& printer, const QString& sTitle)
{
    // The title carries the current page number, because only that page is printed.
    const QString title = sTitle + QStringLiteral(" Page ") + QString::number(FPage);
    printer.setDocName(title);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setResolution(PrintDpi);
    printer.setFromTo(1, 1);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const int pageWidth = painter.device()->width();
    const int pageHeight = painter.device()->height();
    const int gridWidth = std::max(1, stringGrid_log->width());
    // Maps screen pixels to printer dots. A grid 1200 px wide on a page 4800 dots wide gives a
    // scale of 4.0.
    const double scale = double(pageWidth) / gridWidth;

    // The columns as they stand on screen (moved ones where they were moved to), hidden ones left out.
    const QHeaderView* header = stringGrid_log->horizontalHeader();
    QList<int> columns;
    QList<int> widths;
    int sum = 0;
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (header->isSectionHidden(c))
            continue;
        columns << c;
        // Each printed width is rounded on its own, while sum adds the unscaled screen widths used
        // for centring.
        widths << static_cast<int>(std::nearbyint(scale * stringGrid_log->columnWidth(c)));
        sum += stringGrid_log->columnWidth(c);
    }
    // Half the unused grid width, scaled, plus a fixed margin centres the columns. With a grid of
    // 1200, a column sum of 1000 and a scale of 4, the margin is 400 + 50 = 450.
    const int margin = static_cast<int>(std::nearbyint((gridWidth - sum) * scale / 2)) + PrintMargin;

    QFont font = painter.font();
    font.setPointSizeF(PrintFontPoints);
    painter.setFont(font);
    painter.drawText(QRect(0, TitleTop, pageWidth, RowHeight), Qt::AlignCenter, title);

    painter.setPen(QPen(Qt::black, 0.2));
    auto drawRow = [&](int top, const std::function<QString(int)>& textOf) {
        int x = margin;
        for (int i = 0; i < columns.size(); ++i) {
            const QRect box(x, top, widths[i], RowHeight);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, textOf(columns[i]));
            x += widths[i];
        }
    };
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    // The header row sits one row below the title. Only the header cells get boxes, and the data
    // rows are text only.
    const int headerTop = TitleTop + RowHeight;
    {
        int x = margin;
        for (int i = 0; i < columns.size(); ++i) {
            painter.drawRect(QRect(x, headerTop, widths[i], RowHeight));
            x += widths[i];
        }
    }
    drawRow(headerTop, [this](int c) {
        const QTableWidgetItem* h = stringGrid_log->horizontalHeaderItem(c);
        return h ? h->text() : QString();
    });
    painter.setFont(font);
    // No page breaks: the rows that do not fit on the one page are not printed.
    for (int r = 0, top = headerTop + RowHeight;
         r < stringGrid_log->rowCount() && top + RowHeight <= pageHeight; ++r, top += RowHeight)
        drawRow(top, [this, r](int c) {
            const QTableWidgetItem* item = stringGrid_log->item(r, c);
            return item ? item->text() : QString();
        });
    // end reports whether the printer finished the page.
    return painter.end();
}

void TBigLogForm::keyPressEvent(QKeyEvent* event)
{
    // Here only unmodified arrows turn pages. Inside the grid the filter turns pages on arrows
    // with any modifiers.
    if (event->key() == Qt::Key_Left && event->modifiers() == Qt::NoModifier) {
        LeftPage_buttonClick();
        return;
    }
    if (event->key() == Qt::Key_Right && event->modifiers() == Qt::NoModifier) {
        RightPage_buttonClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TBigLogForm::eventFilter(QObject* watched, QEvent* event)
{
    // Key presses reach the filter before the grid handles them, which is why returning true stops
    // the cell cursor.
    if (watched == stringGrid_log && event->type() == QEvent::KeyPress) {
        // The grid turns pages with the arrow keys and keeps them from moving its cell cursor.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Left) {
            LeftPage_buttonClick();
            return true;
        }
        if (key->key() == Qt::Key_Right) {
            RightPage_buttonClick();
            return true;
        }
    }
    // The wheel over the grid matches neither cast below, so it falls through and scrolls the grid
    // as usual.
    if (event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int steps = wheelSteps(wheel);
        const bool ctrl = wheel->modifiers().testFlag(Qt::ControlModifier);
        if (auto* time = qobject_cast<QTimeEdit*>(watched)) {
            // One notch up adds a minute, or an hour with Ctrl. QTime wraps past midnight without
            // changing the date field.
            time->setTime(time->time().addSecs(qint64(steps) * (ctrl ? 3600 : 60)));
            return true;
        }
        if (auto* date = qobject_cast<QDateEdit*>(watched)) {
            // With Ctrl a notch moves a month, otherwise a day.
            date->setDate(ctrl ? date->date().addMonths(steps) : date->date().addDays(steps));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
