// The dust value window, offscreen: its rows and their order, the band colours, the refresh while it is
// shown, the HTML report byte for byte, printing to PDF and its keys.
#include "monitor/sens_values_form.h"

#include "model/fire/comm_params.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/plans/master_object.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStringDecoder>
#include <QTableWidget>
#include <QTimer>

#include <memory>
#include <ostream>

// Lets googletest print a QString in a failed expectation as quoted UTF-8 text instead of a byte
// dump.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// A site of fire detectors with their dust values.
class TDustSite {
public:
    // One panel and one zone under it, both named with HTML-special and non-Latin characters so
    // that the escaping and encoding of the report show up in its bytes.
    TDustSite()
    {
        auto panel = std::make_unique<TPanelObject>(TProgramMode::Monitor);
        panel->SetName("Panel <A> & \"B\"");
        panel->SetIP("10.0.0.7");
        // The master takes ownership and hands back a pointer; Panel must be set here because the
        // zone's SetPanelID below needs its ID.
        Panel = Master.AddPanel(std::move(panel));
        auto zone = std::make_unique<TzoneObject>(TProgramMode::Monitor);
        zone->SetName("Кухня");
        // Zone index 3 comes out as "[03]" in the zone column.
        zone->SetxmlZoneIndex(3);
        zone->SetPanelID(Panel->ID());
        Zone = Panel->AddZone(std::move(zone));
    }
    // A device of the type code with its dust value.
    TsensorObject* Add(const QString& type, const QString& number, int dust, const QString& name)
    {
        auto s = std::make_unique<TsensorObject>(TProgramMode::Monitor);
        s->SetsensType(type);
        s->setSensorType(); // no register plan: the window needs none
        // The loop index shows after the slash of the device cell, as in "[003/2]".
        s->SetloopIndex("2");
        // The device number is zero-padded to three digits: "1" gives "[001/2]", "12" gives
        // "[012/2]", an empty number gives "[000/2]" and the non-numeric "x9" gives "[-001/2]".
        s->SetNumberinTview(number);
        s->SetCustomName(name);
        s->SetName(name);
        s->SetPanelID(Panel->ID());
        s->SetZoneID(Zone->ID());
        s->SetDustValue(static_cast<std::uint16_t>(dust));
        // The zone owns the detector; the raw pointer lets a test change its dust value or zone
        // afterwards.
        return Zone->AddSensor(std::move(s));
    }

    TMasterObject Master { TProgramMode::Monitor };
    // Panel and Zone point into Master's tree and stay valid as long as the site does.
    TPanelObject* Panel = nullptr;
    TzoneObject* Zone = nullptr;
};

// Texts of column c from top to bottom; a row without an item adds an empty string, so a hole
// compares as "" instead of crashing.
QStringList column(const QTableWidget& grid, int c)
{
    QStringList texts;
    for (int row = 0; row < grid.rowCount(); ++row)
        texts << (grid.item(row, c) ? grid.item(row, c)->text() : QString());
    return texts;
}

// Types "26" and "28" are listed while "24" and "1B" are not, and rows are sorted by dust from
// highest down, with the two 40s kept in the order they were added.
TEST(SensValuesForm, ListsFireDetectorsDirtiestFirst)
{
    TDustSite site;
    site.Add("26", "1", 40, "Optical 40a");
    site.Add("24", "2", 99, "Thermal 99"); // thermal detectors are never listed
    site.Add("28", "3", 90, "Optical-thermal 90");
    site.Add("26", "", 40, "Optical 40b");
    site.Add("26", "x9", 80, "Optical 80");
    site.Add("1B", "5", 70, "Module"); // not a fire detector
    TsensorObject* lost = site.Add("26", "12", 50, "Elsewhere");
    // A zone ID that matches no zone: the detector is still listed with its panel.
    lost->SetZoneID(QUuid::createUuid());

    TSensValuesForm form(&site.Master);
    // Fills the grid once, directly, without showing the window or waiting for the timer.
    form.FillValuesTimer();
    const QTableWidget& grid = *form.SensorGridValues_StrGrid;
    EXPECT_EQ(column(grid, 0), QStringList({ "1", "2", "3", "4", "5" }));
    EXPECT_EQ(column(grid, 2),
        QStringList({ "[003/2] Optical-thermal 90", "[-001/2] Optical 80", "[012/2] Elsewhere",
            "[001/2] Optical 40a", "[000/2] Optical 40b" }));
    EXPECT_EQ(column(grid, 5), QStringList({ "90 %", "80 %", "50 %", "40 %", "40 %" }));
    // The grid holds the raw panel name with its IP in brackets; escaping happens only in the
    // report.
    EXPECT_EQ(column(grid, 3).value(0), "Panel <A> & \"B\" [10.0.0.7]");
    EXPECT_EQ(column(grid, 4).value(0), "[03] Кухня");
    // A detector whose zone cannot be found is listed without its zone.
    EXPECT_EQ(column(grid, 3).value(2), "Panel <A> & \"B\" [10.0.0.7]");
    EXPECT_EQ(column(grid, 4).value(2), "");
    // The date/time column depends on the clock, so only its presence is checked.
    EXPECT_FALSE(column(grid, 1).value(0).isEmpty());
    EXPECT_EQ(form.windowTitle(), "Dust Level");

    // A panel and zone with no detectors give an empty grid rather than an error.
    TDustSite empty;
    TSensValuesForm none(&empty.Master);
    none.FillValuesTimer();
    EXPECT_EQ(none.SensorGridValues_StrGrid->rowCount(), 0);
}

TEST(SensValuesForm, CellsAreDrawnInTheirBandsColours)
{
    // Each boundary is checked on both sides (49/50 and 79/80), and text that is not a number gets
    // the same colour as the lowest band.
    const std::pair<const char*, QRgb> bands[]
        = { { "0 %", 0xFF006400 }, { "49 %", 0xFF006400 }, { "50 %", 0xFFFFA500 }, { "79 %", 0xFFFFA500 },
              { "80 %", 0xFF8B0000 }, { "100 %", 0xFF8B0000 }, { "dusty %", 0xFF006400 } };
    for (const auto& [text, colour] : bands)
        EXPECT_EQ(TSensValuesForm::BandColor(text).rgba(), colour) << text;

    TDustSite site;
    site.Add("26", "1", 90, "Ninety");
    site.Add("26", "2", 40, "Forty");
    TSensValuesForm form(&site.Master);
    // Showing the window starts the refresh; waitUntil spins the event loop until both rows are
    // in.
    form.show();
    ASSERT_TRUE(vantor::test::waitUntil([&] { return form.SensorGridValues_StrGrid->rowCount() == 2; }));
    // The value cells keep their band colours in either style, while the device cell's background
    // follows the style.
    for (const bool dark : { false, true }) {
        form.SetDarkStyle(dark);
        QTableWidget* grid = form.SensorGridValues_StrGrid;
        const QImage image = grid->viewport()->grab().toImage();
        // Sample inside each cell, clear of text and border.
        auto at = [&](int row, int col) {
            const QRect r = grid->visualRect(grid->model()->index(row, col));
            // Forcing the alpha bits opaque makes the comparison independent of the grabbed
            // image's alpha.
            return image.pixel(r.right() - 3, r.center().y()) | 0xFF000000;
        };
        // Row 0 holds the 90 and row 1 the 40, since the dirtiest comes first.
        EXPECT_EQ(at(0, TSensValuesForm::ColValue), 0xFF8B0000u);
        EXPECT_EQ(at(1, TSensValuesForm::ColValue), 0xFF006400u);
        EXPECT_EQ(at(0, TSensValuesForm::ColDevice), dark ? 0xFFADD8E6u : 0xFFA9A9A9u);
    }
}

TEST(SensValuesForm, RefreshesOnlyWhileShown)
{
    TDustSite site;
    TsensorObject* detector = site.Add("26", "1", 10, "Smoke");
    // A throwaway form is built only to read the default refresh interval of 10000 ms.
    EXPECT_EQ(TSensValuesForm(&site.Master).FillValues->interval(), 10000);

    // The third argument sets a 100 ms interval so that a refresh is seen well within the
    // two-second wait.
    TSensValuesForm form(&site.Master, nullptr, 100);
    EXPECT_FALSE(form.FillValues->isActive());
    form.show();
    EXPECT_TRUE(form.FillValues->isActive());
    // The grid is already filled right after show, before the first timer tick.
    EXPECT_EQ(column(*form.SensorGridValues_StrGrid, 5), QStringList { "10 %" });
    // The model changes; only the next timer tick brings it into the grid.
    detector->SetDustValue(55);
    EXPECT_TRUE(vantor::test::waitUntil(
        [&] { return column(*form.SensorGridValues_StrGrid, 5) == QStringList { "55 %" }; },
        std::chrono::seconds(2)));

    // Esc closes the window and the refresh stops with it.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key synchronously, so the window is already closed on the next line.
    QApplication::sendEvent(&form, &escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.FillValues->isActive());
    detector->SetDustValue(66);
    // A predicate that is never true just runs the event loop for 300 ms, three intervals, giving
    // a timer still running the chance to fire.
    vantor::test::waitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(column(*form.SensorGridValues_StrGrid, 5), QStringList { "55 %" });
}

TEST(SensValuesForm, ReportIsExactEscapedAndPrivate)
{
    TDustSite site;
    site.Add("26", "7", 85, "Дым <1> & \"Ü\" 日");
    TSensValuesForm form(&site.Master);
    // The opener replaces the browser launch; returning true reports the file as opened.
    QList<QUrl> opened;
    form.SetReportOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    form.FillValuesTimer();
    // The date/time text depends on the clock, so it is read back and spliced into the expected
    // bytes.
    const QString when = form.SensorGridValues_StrGrid->item(0, 1)->text();

    // The header declares windows-1251, lines end in CRLF, and special characters are escaped;
    // text the code page holds is written as its own bytes, and characters it lacks become decimal
    // character references.
    QByteArray expected = "<html> <HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                          "charset=windows-1251\"></HEAD>\r\n"
                          "<body>\r\n"
                          "<TABLE border=\"2\" width=\"100%\" height=\"100%\">\r\n"
                          "  <tr>\r\n"
                          "  <TH>\xB9</TH>\r\n"
                          "  <TH>Date / Time</TH>\r\n"
                          "  <TH>Device</TH>\r\n"
                          "  <TH>Panel</TH>\r\n"
                          "  <TH>Zone</TH>\r\n"
                          "  <TH>Value</TH>\r\n"
                          "  </tr>\r\n"
                          "  <tr>\r\n"
                          "    <td><font color=\"#000000\">1</font></td>\r\n";
    expected += "    <td><font color=\"#000000\">" + when.toLatin1() + "</font></td>\r\n";
    expected
        += "    <td><font color=\"#000000\">[007/2] \xC4\xFB\xEC &lt;1&gt; &amp; &quot;&#220;&quot; "
           "&#26085;</font></td>\r\n"
           "    <td><font color=\"#000000\">Panel &lt;A&gt; &amp; &quot;B&quot; [10.0.0.7]</font></td>\r\n"
           "    <td><font color=\"#000000\">[03] \xCA\xF3\xF5\xED\xFF</font></td>\r\n"
           "    <td><font color=\"#000000\">85 %</font></td>\r\n"
           "  </tr>\r\n"
           "  </table><HR>\r\n"
           "</body>\r\n"
           "</html>\r\n";
    // The second argument is the table border: 2 here gives border="2", and 1 below gives
    // border="1".
    const QByteArray report = TSensValuesForm::SGridToHtml(*form.SensorGridValues_StrGrid, 2);
    EXPECT_EQ(report, expected);
    // What the header declares is what the bytes are.
    QStringDecoder decode("windows-1251");
    // The decoding check is skipped where Qt has no decoder for that code page.
    if (decode.isValid()) {
        EXPECT_TRUE(QString(decode(report)).contains("Дым &lt;1&gt;"));
    }

    // An empty cell is a non-breaking space.
    form.SensorGridValues_StrGrid->item(0, 3)->setText(QString());
    EXPECT_TRUE(TSensValuesForm::SGridToHtml(*form.SensorGridValues_StrGrid, 1)
                    .contains("    <td><font color=\"#000000\">&nbsp;</font></td>\r\n"));
    EXPECT_TRUE(
        TSensValuesForm::SGridToHtml(*form.SensorGridValues_StrGrid, 1).contains("<TABLE border=\"1\""));

    // The Print button writes the report and hands it to the browser; it does not print.
    form.PrintBtn->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(form.ReportFile()));
    QFile file(form.ReportFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file written by the button matches the report built with border 2.
    EXPECT_EQ(file.readAll(), TSensValuesForm::SGridToHtml(*form.SensorGridValues_StrGrid, 2));
    // Only its user may read the report or look into its folder.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(form.ReportFile()).permissions() & others, QFileDevice::Permissions());
    EXPECT_EQ(QFileInfo(TSensValuesForm::ReportFolder()).permissions() & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFileInfo(form.ReportFile()).permissions().testFlag(QFileDevice::ReadOwner));
}

TEST(SensValuesForm, PrintsToPdf)
{
    TDustSite site;
    // Forty detectors with dust 1 to 40, so the PDF has real content to exceed 2000 bytes.
    for (int i = 1; i <= 40; ++i)
        site.Add("26", QString::number(i), i, QStringLiteral("Smoke %1").arg(i));
    TSensValuesForm form(&site.Master);
    form.FillValuesTimer();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = QDir::current().filePath("dust.pdf");
    printer.setOutputFileName(pdf);
    // The date string goes into the document name as "Values LOG " followed by the date.
    ASSERT_TRUE(form.PrintGrid(*form.SensorGridValues_StrGrid, printer, "2024-05-06"));
    EXPECT_EQ(printer.docName(), "Values LOG 2024-05-06");
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Every PDF file starts with the "%PDF" marker.
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_GT(bytes.size(), 2000);
}

TEST(SensValuesForm, ControlPOpensThePrintDialogAndControlShiftPDoesNot)
{
    TDustSite site;
    site.Add("26", "1", 20, "Smoke");
    TSensValuesForm form(&site.Master);
    form.show();
    // Schedules a check 200 ms later that finds a modal print dialog and rejects it; since a shown
    // dialog runs its own event loop, the timer fires inside it and sendEvent returns only after
    // the reject.
    auto press = [&](Qt::KeyboardModifiers modifiers) {
        bool dialog = false;
        QTimer::singleShot(200, [&] {
            if (auto* shown = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                dialog = true;
                shown->reject();
            }
        });
        QKeyEvent key(QEvent::KeyPress, Qt::Key_P, modifiers);
        QApplication::sendEvent(&form, &key);
        // Runs the event loop for 400 ms so the scheduled check fires even when no dialog opened.
        vantor::test::waitUntil([] { return false; }, std::chrono::milliseconds(400));
        return dialog;
    };
    // Ctrl+Shift+P must not open the dialog, while plain Ctrl+P must.
    EXPECT_FALSE(press(Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_TRUE(press(Qt::ControlModifier));
    // Rejecting the print dialog leaves the window open.
    EXPECT_TRUE(form.isVisible());
}

} // namespace
