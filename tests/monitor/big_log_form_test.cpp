// The journal browser: paging with wrap-around, the range's edges, keys and the wheel, the report and
// printing, and page requests that overtake each other.
#include "monitor/big_log_form.h"

#include "form_test_support.h"
#include "records/stored_date.h"
#include "test_support.h"

#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolTip>
#include <QWheelEvent>

using namespace vantor::test;

namespace {

const QDate Day(2021, 3, 4);

class BigLogFormTest : public TMonitorFixture {
protected:
    void SetUp() override
    {
        TMonitorFixture::SetUp();
        Form = std::make_unique<TBigLogForm>(Host);
        Form->SetUrlOpener([this](const QUrl& url) {
            Opened << url;
            return true;
        });
    }
    void TearDown() override { Form.reset(); }

    void AddRow(const QDateTime& when, const QString& state, const QString& eventType = "7")
    {
        QSqlQuery q(Connection.Database());
        TVantorDatabase::Exec(q,
            "INSERT INTO logs (create_date, confirm_date, lastchange_date, panel_name, zone_name, "
            "sensor_name, "
            "state, confirmed_by, event_type) VALUES (?, 0, 0, 'Panel', 'Zone', 'Device', ?, 'op', ?)",
            { TStoredDate::FromDateTime(when), state, eventType });
    }
    // 250 rows through the day, numbered in the order journalled, and rows just outside it.
    void AddDay()
    {
        AddRow(QDateTime(Day.addDays(-1), QTime(23, 59, 59)), "day before");
        for (int i = 0; i < 250; ++i) {
            const QTime t
                = i == 0 ? QTime(0, 0) : (i == 249 ? QTime(23, 59, 30) : QTime(0, 0).addSecs(300 * i));
            AddRow(QDateTime(Day, t), QStringLiteral("row %1").arg(i));
        }
        AddRow(QDateTime(Day.addDays(1), QTime(0, 0)), "day after");
    }
    // Shows the form on the test day with the default times, and waits for the first page.
    void ShowDay()
    {
        Form->show();
        ASSERT_TRUE(Form->WaitForFill());
        Form->DateFrom_dateEdit->setDate(Day);
        Form->DateTo_dateEdit->setDate(Day);
        Form->RefreshBtnClick();
        ASSERT_TRUE(Form->WaitForFill());
    }
    QString Cell(int row, int column) const
    {
        const QTableWidgetItem* item = Form->stringGrid_log->item(row, column);
        return item ? item->text() : QString();
    }
    QString Label() const { return Form->PageLabel_lbl->text(); }
    // Where a control stands in the form.
    QRect Place(const QWidget* w) const { return QRect(w->mapTo(Form.get(), QPoint(0, 0)), w->size()); }
    // A left click at a point of the form, on whatever stands there; what it landed on.
    QWidget* ClickAt(QPoint at)
    {
        QWidget* hit = Form->childAt(at);
        QWidget* target = hit ? hit : Form.get();
        const QPointF local = target->mapFrom(Form.get(), QPointF(at));
        for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            QMouseEvent event(type, local, target->mapToGlobal(local), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        }
        return hit;
    }

    std::unique_ptr<TBigLogForm> Form;
    QList<QUrl> Opened;
};

} // namespace

TEST_F(BigLogFormTest, PagesThroughTheDayNewestFirstAndWrapsAround)
{
    AddDay();
    Form->show();
    ASSERT_TRUE(Form->WaitForFill());
    EXPECT_EQ(Form->TimeFrom_Edit->time(), QTime(0, 0));
    EXPECT_EQ(Form->TimeTo_Edit->time(), QTime(23, 59));
    EXPECT_EQ(Label(), "1/1") << "today holds nothing";
    EXPECT_EQ(Form->stringGrid_log->rowCount(), 0);

    Form->DateFrom_dateEdit->setDate(Day);
    Form->DateTo_dateEdit->setDate(Day);
    Form->RefreshBtnClick();
    ASSERT_TRUE(Form->WaitForFill());
    EXPECT_EQ(Label(), "1/3");
    EXPECT_TRUE(Form->stringGrid_log->isVisible());
    EXPECT_TRUE(Form->stringGrid_log->isColumnHidden(9));
    ASSERT_EQ(Form->stringGrid_log->rowCount(), 100);
    EXPECT_EQ(Cell(0, 0), "1");
    EXPECT_EQ(Cell(0, 3), "row 249") << "the last minute of the day belongs to the range";
    EXPECT_EQ(Cell(0, 9), "7");
    EXPECT_EQ(Cell(99, 3), "row 150");

    const struct {
        void (TBigLogForm::*turn)();
        const char* label;
        int rows;
        const char* firstNumber;
        const char* firstState;
    } steps[] = {
        { &TBigLogForm::RightPage_buttonClick, "2/3", 100, "101", "row 149" },
        { &TBigLogForm::RightPage_buttonClick, "3/3", 50, "201", "row 49" },
        { &TBigLogForm::RightPage_buttonClick, "1/3", 100, "1", "row 249" },
        { &TBigLogForm::LeftPage_buttonClick, "3/3", 50, "201", "row 49" },
        { &TBigLogForm::LeftPage_buttonClick, "2/3", 100, "101", "row 149" },
    };
    for (const auto& s : steps) {
        (Form.get()->*s.turn)();
        ASSERT_TRUE(Form->WaitForFill());
        EXPECT_EQ(Label(), s.label);
        ASSERT_EQ(Form->stringGrid_log->rowCount(), s.rows) << s.label;
        EXPECT_EQ(Cell(0, 0), s.firstNumber) << s.label;
        EXPECT_EQ(Cell(0, 3), s.firstState) << s.label;
    }
    EXPECT_EQ(Cell(99, 0), "200");
    EXPECT_EQ(Cell(99, 3), "row 50");

    // The journal grows while the page is shown: the next turn counts the new row in.
    AddRow(QDateTime(Day, QTime(23, 59, 59)), "latest");
    Form->LeftPage_buttonClick();
    ASSERT_TRUE(Form->WaitForFill());
    EXPECT_EQ(Label(), "1/3");
    EXPECT_EQ(Cell(0, 3), "latest");
}

TEST_F(BigLogFormTest, OpensOnceOnTheRangeItIsGivenAtItsOldestRowsThenOnTodayAgain)
{
    AddDay();
    // The events of 01:40 to 02:05 (rows 20 to 25), the minutes at both ends included.
    Form->ShowRangeOnce(QDateTime(Day, QTime(1, 40, 12)), QDateTime(Day, QTime(2, 5, 0)));
    Form->show();
    ASSERT_TRUE(Form->WaitForFill());
    EXPECT_EQ(Form->DateFrom_dateEdit->date(), Day);
    EXPECT_EQ(Form->TimeFrom_Edit->time(), QTime(1, 40));
    EXPECT_EQ(Form->TimeTo_Edit->time(), QTime(2, 5));
    EXPECT_EQ(Label(), "1/1");
    ASSERT_EQ(Form->stringGrid_log->rowCount(), 6);
    EXPECT_EQ(Cell(0, 3), "row 25");
    EXPECT_EQ(Cell(5, 3), "row 20");

    // A range of several pages opens on its oldest rows, the last page.
    Form->hide();
    Form->ShowRangeOnce(QDateTime(Day, QTime(1, 40)), QDateTime(Day, QTime(23, 59)));
    Form->show();
    ASSERT_TRUE(Form->WaitForFill());
    EXPECT_EQ(Label(), "3/3");
    EXPECT_EQ(Cell(0, 3), "row 49");
    EXPECT_EQ(Cell(Form->stringGrid_log->rowCount() - 1, 3), "row 20");

    Form->hide();
    Form->show();
    ASSERT_TRUE(Form->WaitForFill());
    EXPECT_EQ(Form->DateFrom_dateEdit->date(), QDate::currentDate());
    EXPECT_EQ(Form->TimeFrom_Edit->time(), QTime(0, 0));
}

// The rows it is handed (the waiting events the event list holds back) and none of the journal's other
// rows of those minutes, paged as the journal's; Refresh reads the journal on the range again.
TEST_F(BigLogFormTest, ShowsExactlyTheRowsItIsHandedThenTheJournalOnRefresh)
{
    AddDay();
    QList<TLogRow> given;
    for (int i = 0; i < 150; ++i) {
        TLogRow row;
        row.createDate = TStoredDate::FromDateTime(QDateTime(Day, QTime(1, 40, 0).addSecs(i)));
        row.panel = "Panel";
        row.sensor = QStringLiteral("held %1").arg(i);
        row.state = "Burglary alarm";
        row.eventType = 7;
        row.hasEventType = true;
        given << row;
    }
    Form->ShowRowsOnce(given);
    Form->show();
    ASSERT_TRUE(Form->WaitForFill());
    EXPECT_TRUE(Form->ShowsGivenRows());
    EXPECT_EQ(Form->TimeFrom_Edit->time(), QTime(1, 40));
    EXPECT_EQ(Form->TimeTo_Edit->time(), QTime(1, 42));
    // Opened on the oldest rows, the last page; newest first.
    EXPECT_EQ(Label(), "2/2");
    ASSERT_EQ(Form->stringGrid_log->rowCount(), 50);
    EXPECT_EQ(Cell(0, 4), "held 49");
    EXPECT_EQ(Cell(49, 4), "held 0");
    EXPECT_EQ(Cell(0, 7), "");
    Form->LeftPage_buttonClick();
    ASSERT_TRUE(Form->WaitForFill());
    EXPECT_EQ(Label(), "1/2");
    EXPECT_EQ(Cell(0, 4), "held 149");

    // The journal itself holds one row of those minutes, row 20 (01:40).
    Form->RefreshBtnClick();
    ASSERT_TRUE(Form->WaitForFill());
    EXPECT_FALSE(Form->ShowsGivenRows());
    ASSERT_EQ(Form->stringGrid_log->rowCount(), 1);
    EXPECT_EQ(Cell(0, 3), "row 20");
}

TEST_F(BigLogFormTest, KeysAndTheWheel)
{
    AddDay();
    ShowDay();
    PressKey(Form->stringGrid_log, Qt::Key_Right);
    ASSERT_TRUE(Form->WaitForFill());
    EXPECT_EQ(Label(), "2/3");
    PressKey(Form->stringGrid_log, Qt::Key_Left);
    PressKey(Form->stringGrid_log, Qt::Key_Left);
    ASSERT_TRUE(Form->WaitForFill());
    EXPECT_EQ(Label(), "3/3");
    PressKey(Form->PrintBtn, Qt::Key_Return);
    ASSERT_TRUE(Form->WaitForFill());
    EXPECT_EQ(Label(), "1/3") << "Enter anywhere refreshes";
    EXPECT_TRUE(Opened.isEmpty());

    auto wheel = [](QWidget* w, int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
            modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    };
    wheel(Form->TimeFrom_Edit, 120, Qt::NoModifier);
    EXPECT_EQ(Form->TimeFrom_Edit->time(), QTime(0, 1));
    wheel(Form->TimeFrom_Edit, 120, Qt::ControlModifier);
    EXPECT_EQ(Form->TimeFrom_Edit->time(), QTime(1, 1));
    wheel(Form->TimeTo_Edit, -120, Qt::NoModifier);
    EXPECT_EQ(Form->TimeTo_Edit->time(), QTime(23, 58));
    wheel(Form->DateFrom_dateEdit, -120, Qt::NoModifier);
    EXPECT_EQ(Form->DateFrom_dateEdit->date(), Day.addDays(-1));
    wheel(Form->DateTo_dateEdit, 120, Qt::ControlModifier);
    EXPECT_EQ(Form->DateTo_dateEdit->date(), Day.addMonths(1));
}

// Every column is at least as wide as its header's text, in English and in German.
TEST_F(BigLogFormTest, EveryHeaderShowsItsWholeText)
{
    for (const bool german : { false, true }) {
        SCOPED_TRACE(german ? "Deutsch" : "English");
        if (german)
            Host.Texts = { { "Date", "Datum" }, { "Time", "Uhrzeit" },
                { "State / Event Type", "Zustand / Ereignistyp" }, { "Device / Event", "Gerät / Ereignis" },
                { "Zone", "Zone" }, { "Panel", "Zentrale" },
                { "Confirmed by User", "Bestätigt von Benutzer" },
                { "Confirmation Date / Time", "Bestätigungsdatum / -uhrzeit" } };
        Form = std::make_unique<TBigLogForm>(Host);
        Form->show();
        ASSERT_TRUE(Form->WaitForFill());
        const QHeaderView* header = Form->stringGrid_log->horizontalHeader();
        for (int c = 0; c < header->count(); ++c) {
            if (!header->isSectionHidden(c)) {
                EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
                    << Form->stringGrid_log->horizontalHeaderItem(c)->text().toStdString();
            }
        }
    }
}

// A cell the grid cuts shows its whole text as the tip of the mouse over it: a folded error whose count
// stands at the end of a long text, on a narrow and a wide form; a cell that reads whole shows none.
TEST_F(BigLogFormTest, ACutCellShowsItsWholeTextAsATip)
{
    const QString folded = "Error ended: A request to the panel was not answered in time, the panel did not "
                           "take it (20\u00D7)";
    AddRow(QDateTime(Day, QTime(10, 0)), folded, "3");
    AddRow(QDateTime(Day, QTime(10, 1)), "Fire", "3");
    const auto tipOver = [this](int row, int column) {
        QToolTip::hideText();
        EXPECT_TRUE(waitUntil([] { return !QToolTip::isVisible(); }));
        QTableWidget* grid = Form->stringGrid_log;
        const QRect rect = grid->visualItemRect(grid->item(row, column));
        const QPoint at = rect.center();
        QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    for (const int width : { 900, 1600 }) {
        SCOPED_TRACE(width);
        Form->resize(width, 600);
        ShowDay();
        ASSERT_EQ(Form->stringGrid_log->rowCount(), 2);
        ASSERT_EQ(Cell(1, 3), folded);
        EXPECT_EQ(tipOver(1, 3), folded);
        EXPECT_EQ(tipOver(0, 3), QString());
    }
    QToolTip::hideText();
}

TEST_F(BigLogFormTest, RequestsThatOvertakeEachOtherEndOnTheLastOne)
{
    AddDay();
    ShowDay();
    for (int i = 0; i < 7; ++i)
        Form->RightPage_buttonClick();
    ASSERT_TRUE(Form->WaitForFill());
    EXPECT_EQ(Form->Page(), 2);
    EXPECT_EQ(Label(), "2/3");
    EXPECT_EQ(Cell(0, 0), "101");
    EXPECT_FALSE(Form->ProgressBar->isVisible());
}

// While a page is read the progress shows in the grid's place and every control keeps its own: a second
// click lands on the button the first one hit, which does what it does during a reading (the reading
// under way is dropped and the page asked for is read).
TEST_F(BigLogFormTest, ControlsKeepTheirPlacesWhileAPageIsRead)
{
    AddDay();
    ShowDay();
    ASSERT_EQ(Label(), "1/3");
    const QList<QWidget*> controls { Form->DateFrom_dateEdit, Form->TimeFrom_Edit, Form->DateTo_dateEdit,
        Form->TimeTo_Edit, Form->RefreshBtn, Form->LeftPage_button, Form->RightPage_button, Form->PrintBtn,
        Form->CloseBtn };
    QList<QRect> shown;
    for (const QWidget* w : controls)
        shown << Place(w);
    const QRect grid = Place(Form->stringGrid_log);

    ASSERT_EQ(ClickAt(shown[controls.indexOf(Form->RefreshBtn)].center()), Form->RefreshBtn);
    ASSERT_TRUE(Form->Filling());
    // The form lays itself out again as the event loop would; the reading's end is not taken yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_TRUE(Form->Filling());
    EXPECT_FALSE(Form->stringGrid_log->isVisible());
    ASSERT_TRUE(Form->ProgressBar->isVisible());
    const QRect progress = Place(Form->ProgressBar);
    EXPECT_TRUE(grid.contains(progress)) << "in the grid's place";
    EXPECT_EQ(progress.height(), 25);
    EXPECT_GE(progress.width(), Form->width() - 25);
    EXPECT_LE(std::abs(progress.center().y() - grid.center().y()), 1) << "across the middle of it";
    for (int i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(controls[i]->objectName().toStdString());
        EXPECT_EQ(Place(controls[i]), shown[i]);
        EXPECT_FALSE(progress.intersects(shown[i]));
        const QWidget* hit = Form->childAt(shown[i].center());
        EXPECT_TRUE(hit == controls[i] || controls[i]->isAncestorOf(hit)) << "a click there lands on it";
    }

    // The second click, where ">>" stood: the count under way is dropped and page 2 is read.
    ASSERT_EQ(ClickAt(shown[controls.indexOf(Form->RightPage_button)].center()), Form->RightPage_button);
    ASSERT_TRUE(Form->WaitForFill());
    EXPECT_EQ(Label(), "2/3");
    EXPECT_EQ(Cell(0, 0), "101");
    EXPECT_TRUE(Form->stringGrid_log->isVisible());
    EXPECT_FALSE(Form->ProgressBar->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(Place(Form->stringGrid_log), grid);
    for (int i = 0; i < controls.size(); ++i)
        EXPECT_EQ(Place(controls[i]), shown[i]) << controls[i]->objectName().toStdString();
}

// The page count appears once a big journal's first page is read, and grows and shrinks as pages turn: no
// button moves for it, so a click lands where the button was seen.
TEST_F(BigLogFormTest, NoButtonMovesAsThePageCountAppearsAndChanges)
{
    {
        QSqlQuery q(Connection.Database());
        TVantorDatabase::Exec(q, "BEGIN");
        for (int i = 0; i < 1050; ++i)
            AddRow(QDateTime(Day, QTime(0, 0).addSecs(60 * i)), QStringLiteral("row %1").arg(i));
        TVantorDatabase::Exec(q, "COMMIT");
    }
    const QList<QPushButton*> buttons = Form->findChildren<QPushButton*>();
    for (const QPushButton* b :
        { Form->RefreshBtn, Form->LeftPage_button, Form->RightPage_button, Form->PrintBtn, Form->CloseBtn })
        ASSERT_TRUE(buttons.contains(b));
    const auto places = [&] {
        // Laid out as the event loop would before the form is painted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QList<QRect> list;
        for (const QPushButton* b : buttons)
            list << Place(b);
        return list;
    };

    Form->ShowRangeOnce(QDateTime(Day, QTime(0, 0)), QDateTime(Day, QTime(23, 59)));
    Form->show();
    ASSERT_TRUE(Form->Filling());
    ASSERT_EQ(Label(), "") << "no count before the first page is read";
    const QList<QRect> before = places();

    // The count appears ("1/11", then the oldest page "11/11"), then turns round and back.
    const struct {
        void (TBigLogForm::*turn)();
        const char* label;
    } steps[] = {
        { nullptr, "11/11" },
        { &TBigLogForm::RightPage_buttonClick, "1/11" },
        { &TBigLogForm::LeftPage_buttonClick, "11/11" },
    };
    for (const auto& s : steps) {
        if (s.turn)
            (Form.get()->*s.turn)();
        ASSERT_TRUE(Form->WaitForFill());
        ASSERT_EQ(Label(), s.label);
        const QList<QRect> after = places();
        for (int i = 0; i < buttons.size(); ++i)
            EXPECT_EQ(after[i], before[i])
                << buttons[i]->objectName().toStdString() << " at " << s.label << ": left " << before[i].x()
                << " to " << after[i].x() << ", top " << before[i].y() << " to " << after[i].y();
    }
    const QLabel* count = Form->PageLabel_lbl;
    EXPECT_LE(count->fontMetrics().horizontalAdvance(count->text()), count->contentsRect().width())
        << "the count is shown whole";
}

TEST_F(BigLogFormTest, ReportAndPrintOfThePageOnScreen)
{
    qputenv("XDG_CACHE_HOME", QDir::current().filePath("cache").toUtf8());
    AddRow(QDateTime(Day, QTime(8, 0)), QString::fromUtf8("<script>alert(1)</script> \u0410"));
    ShowDay();
    ASSERT_EQ(Form->stringGrid_log->rowCount(), 1);
    EXPECT_EQ(Cell(0, 3), QString::fromUtf8("<script>alert(1)</script> \u0410")) << "plain text in the grid";

    Form->PrintBtn->click();
    ASSERT_EQ(Opened.size(), 1);
    ASSERT_TRUE(Opened[0].isLocalFile());
    QFile report(Opened[0].toLocalFile());
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray html = report.readAll();
    EXPECT_TRUE(html.startsWith("<html> <HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                                "charset=windows-1251\"></HEAD>\n<body>\n<TABLE border=\"2\" width=\"100%\" "
                                "height=\"100%\">\n"));
    EXPECT_TRUE(html.contains("    <td>&lt;script&gt;alert(1)&lt;/script&gt; &#1040;</font></td>\n"));
    EXPECT_TRUE(html.contains("  <TH>&#8470;</TH>\n"));
    EXPECT_FALSE(html.contains("<script>"));

    const QString pdf = QDir::current().filePath("page.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(Form->PrintGrid(printer, Form->PrintTitle()));
    EXPECT_EQ(printer.docName(), Form->PrintTitle() + " Page 1");
    EXPECT_EQ(printer.resolution(), 600);
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.read(5) == "%PDF-");
    EXPECT_GT(printed.size(), 1000);
    qunsetenv("XDG_CACHE_HOME");
}

TEST_F(BigLogFormTest, RowsAreColouredByEventType)
{
    if (!InOwnProcess())
        return; // the event types are read once per process
    {
        QSqlQuery q(Connection.Database());
        TVantorDatabase::Exec(q,
            "CREATE TABLE EventType (etId INTEGER, etDescription TEXT, etLogRowColor "
            "INTEGER, etLogRowTextColor INTEGER)");
        TVantorDatabase::Exec(
            q, "INSERT INTO EventType VALUES (7, 'fire', ?, ?)", { qint32(0xFFFF0000), qint32(0xFFFFFFFF) });
    }
    AddRow(QDateTime(Day, QTime(8, 0)), "typed", "7");
    AddRow(QDateTime(Day, QTime(9, 0)), "untyped", "fire");
    ShowDay();
    ASSERT_EQ(Form->stringGrid_log->rowCount(), 2);
    const auto colours = [&](int row, int column) {
        const QTableWidgetItem* item = Form->stringGrid_log->item(row, column);
        return std::make_pair(item->background().color().rgba(), item->foreground().color().rgba());
    };
    EXPECT_EQ(colours(0, 3), std::make_pair(0xFFFFFFFFu, 0xFF000000u)) << "no identifier: white and black";
    EXPECT_EQ(colours(1, 3), std::make_pair(0xFFFF0000u, 0xFFFFFFFFu));
    EXPECT_EQ(colours(1, 8), colours(1, 0)) << "every cell of the row";
}

TEST_F(BigLogFormTest, DISABLED_PageTurnBenchmark)
{
    constexpr int Rows = 1'000'000;
    const QDateTime start(QDate(2023, 1, 1), QTime(0, 0));
    {
        QSqlQuery q(Connection.Database());
        TVantorDatabase::Exec(q, "BEGIN");
        q.prepare("INSERT INTO logs (create_date, confirm_date, lastchange_date, panel_name, zone_name, "
                  "sensor_name, state, confirmed_by, event_type) VALUES (?, 0, 0, 'Panel 3', 'Zone 12', "
                  "'Detector 7', ?, 'operator', '7')");
        const qint64 base = TStoredDate::FromDateTime(start);
        for (int i = 0; i < Rows; ++i) {
            q.addBindValue(base + qint64(i) * 30);
            q.addBindValue(QStringLiteral("state %1").arg(i % 17));
            ASSERT_TRUE(q.exec());
        }
        TVantorDatabase::Exec(q, "COMMIT");
    }
    Form->show();
    ASSERT_TRUE(Form->WaitForFill());
    // The whole journal in range: 10000 pages.
    Form->DateFrom_dateEdit->setDate(start.date());
    Form->DateTo_dateEdit->setDate(start.date().addYears(1));
    QElapsedTimer t;
    t.start();
    Form->RefreshBtnClick();
    ASSERT_TRUE(Form->WaitForFill(120000));
    const double refreshMs = t.nsecsElapsed() / 1e6;
    ASSERT_EQ(Form->PageTotal(), Rows / 100);

    constexpr int Turns = 60;
    double worst = 0;
    double sum = 0;
    for (int i = 0; i < Turns; ++i) {
        t.restart();
        // Forward and back over the wrap-around, and long jumps in between.
        if (i % 3 == 2)
            Form->LeftPage_buttonClick();
        else
            Form->RightPage_buttonClick();
        ASSERT_TRUE(Form->WaitForFill());
        const double ms = t.nsecsElapsed() / 1e6;
        worst = std::max(worst, ms);
        sum += ms;
        ASSERT_EQ(Form->stringGrid_log->rowCount(), 100);
    }
    std::printf(
        "BENCH journal browser form, %d journal rows all in range: refresh (count) %.0f ms, page turn "
        "shown in %.1f ms mean, %.1f ms worst over %d turns (goal < 50 ms)\n",
        Rows, refreshMs, sum / Turns, worst, Turns);
    EXPECT_LT(sum / Turns, 50.0);
}
