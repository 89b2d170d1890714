/*
 * Shows the dust levels of the site's fire detectors in a table, highest first, refilled from the
 * model on a timer while the dialog is shown and on Refresh. A cell delegate colours each value by
 * its band, with the other cells following the dark or light style. Print writes the table as a
 * windows-1251 HTML report and opens it; Ctrl+P prints it on a printer instead, scaled to the page
 * width. Both exports read the table's cells as they stand, not the model.
 */
#include "monitor/sens_values_form.h"

#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/plans/master_object.h"
#include "model/services/vantor_log.h"
#include "monitor/dust_sensor.h"
#include "shell/caption_translator.h"
#include "shell/language_store.h"

#include <QDate>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Column titles, also used as their own translation keys and fallbacks; indexed by the Col
// constants, so their order is the columns' order.
const QString Headers[TSensValuesForm::ColumnCount] = { QStringLiteral("№"), QStringLiteral("Date / Time"),
    QStringLiteral("Device"), QStringLiteral("Panel"), QStringLiteral("Zone"), QStringLiteral("Value") };
// Starting widths in pixels; the value column's entry is also the least width FitLastColumn gives
// it.
constexpr int Widths[TSensValuesForm::ColumnCount] = { 81, 200, 210, 210, 210, 100 };
// Appended to each value and stripped again by BandColor before it reads the number.
const QString Percent = QStringLiteral(" %");
// Detectors with this description are left out of the table.
const QString ThermalSensor = QStringLiteral("Thermal sensor");

// Round halves to even.
int rounded(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

// windows-1251 for U+0080 and up: the Cyrillic letters are a run, the rest a table of 0x80 to 0xBF.
int windows1251(char16_t c)
{
    // ASCII passes through unchanged, so a plain report line comes out byte for byte.
    if (c < 0x80)
        return c;
    // The 64 letters U+0410 to U+044F map in order onto 0xC0 to 0xFF: U+0410 gives 0xC0, U+044F
    // gives 0xFF.
    if (c >= 0x0410 && c <= 0x044F)
        return 0xC0 + (c - 0x0410);
    static const char16_t high[64] = { 0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC,
        0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D,
        0x2022, 0x2013, 0x2014, 0xFFFF, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
        0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC,
        0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451,
        0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457 };
    // Linear search where the table position is the byte less 0x80; -1 means the code page has no
    // byte for the character.
    for (int i = 0; i < 64; ++i)
        if (high[i] == c && c != 0xFFFF) // 0x98 is no character
            return 0x80 + i;
    return -1;
}

// The text in windows-1251; a character the code page lacks becomes a numeric character reference, so
// the browser still shows it.
QByteArray toWindows1251(const QString& text)
{
    QByteArray bytes;
    // A lower bound on the length: each character gives one byte or more.
    bytes.reserve(text.size());
    for (const char32_t code : text.toUcs4()) {
        // Characters beyond U+FFFF never map; a missing one is written as its decimal code, e.g.
        // U+4E2D as &#20013;.
        const int b = code <= 0xFFFF ? windows1251(static_cast<char16_t>(code)) : -1;
        if (b >= 0)
            bytes.append(static_cast<char>(b));
        else
            bytes.append("&#" + QByteArray::number(static_cast<quint32>(code)) + ';');
    }
    return bytes;
}

// Draws the cells: value cells in the colour of their band, the others in the style's colour.
class TDustCellDelegate : public QStyledItemDelegate {
public:
    explicit TDustCellDelegate(TSensValuesForm* form)
        : QStyledItemDelegate(form)
        , FForm(form)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString text = index.data().toString();
        const bool value = index.column() == TSensValuesForm::ColValue;
        // Value cells take the band of their own text; as the base paint is never called,
        // selection and alternating-row shading are not drawn over any cell.
        const QColor fill = value ? TSensValuesForm::BandColor(text)
            : FForm->DarkStyle()  ? QColor::fromRgba(0xFFADD8E6) // light blue
                                  : QColor::fromRgba(0xFFA9A9A9); // dark grey
        painter->save();
        painter->fillRect(option.rect, fill);
        painter->setPen(QPen(Qt::black, 0.2));
        // Shrinking the rectangle by the pen width keeps the right and bottom edges inside the
        // cell.
        painter->drawRect(QRectF(option.rect).adjusted(0, 0, -0.2, -0.2));
        QFont font = option.font;
        // Values at 16 points, the rest at 12, whatever font the grid itself has.
        font.setPointSizeF(value ? 16 : 12);
        painter->setFont(font);
        painter->setPen(value ? Qt::white : Qt::black);
        painter->drawText(option.rect.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->restore();
    }

private:
    TSensValuesForm* FForm;
};

} // namespace

// FOpener, by default the desktop's handler for a URL, opens the report Print writes.
TSensValuesForm::TSensValuesForm(TMasterObject* master, QWidget* parent, int refreshMs)
    : QDialog(parent)
    , FMaster(master)
    , FOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("SensValuesForm"));
    setWindowTitle(QStringLiteral("Dust Level"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(1067, 632);

    SensorGridValues_StrGrid = new QTableWidget(0, ColumnCount, this);
    SensorGridValues_StrGrid->setObjectName(QStringLiteral("SensorGridValues_StrGrid"));
    SensorGridValues_StrGrid->setAlternatingRowColors(true);
    SensorGridValues_StrGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    SensorGridValues_StrGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SensorGridValues_StrGrid->setShowGrid(true);
    SensorGridValues_StrGrid->setTabKeyNavigation(true);
    SensorGridValues_StrGrid->verticalHeader()->setVisible(false);
    SensorGridValues_StrGrid->verticalHeader()->setDefaultSectionSize(23);
    SensorGridValues_StrGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    QFont gridFont = SensorGridValues_StrGrid->font();
    gridFont.setPointSize(16);
    SensorGridValues_StrGrid->setFont(gridFont);
    for (int column = 0; column < ColumnCount; ++column) {
        SensorGridValues_StrGrid->setHorizontalHeaderItem(
            column, new QTableWidgetItem(TranslateOr(Headers[column], Headers[column])));
        SensorGridValues_StrGrid->setColumnWidth(column, Widths[column]);
    }
    // The delegate reads DarkStyle from the form on every paint, so SetDarkStyle needs only a
    // repaint.
    SensorGridValues_StrGrid->setItemDelegate(new TDustCellDelegate(this));

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ButtonBar"));
    bar->setProperty("styleLookup", QStringLiteral("PanelBackgroundDarkBlue"));
    bar->setFixedHeight(56);
    refresh_btn = new QPushButton(bar);
    TCaptionTranslator::SetKey(refresh_btn, QStringLiteral("Refresh"));
    refresh_btn->setObjectName(QStringLiteral("refresh_btn"));
    refresh_btn->setFixedSize(80, 22);
    PrintBtn = new QPushButton(bar);
    TCaptionTranslator::SetKey(PrintBtn, QStringLiteral("Print"));
    PrintBtn->setObjectName(QStringLiteral("PrintBtn"));
    PrintBtn->setFixedSize(93, 22);
    CloseBtn = new QPushButton(bar);
    TCaptionTranslator::SetKey(CloseBtn, QStringLiteral("Close"));
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    CloseBtn->setProperty("styleLookup", QStringLiteral("buttonstylered"));
    CloseBtn->setFixedSize(80, 22);
    // Without auto-default, Enter in the dialog presses none of the three buttons.
    for (QPushButton* button : { refresh_btn, PrintBtn, CloseBtn })
        button->setAutoDefault(false);
    auto* buttons = new QHBoxLayout(bar);
    buttons->addWidget(refresh_btn);
    buttons->addStretch();
    buttons->addWidget(PrintBtn);
    buttons->addStretch();
    buttons->addWidget(CloseBtn);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* gridHolder = new QVBoxLayout;
    gridHolder->setContentsMargins(10, 10, 10, 10);
    gridHolder->addWidget(SensorGridValues_StrGrid);
    layout->addLayout(gridHolder, 1);
    layout->addWidget(bar);

    // Started only in showEvent and stopped in hideEvent, so a hidden form does not refill.
    FillValues = new QTimer(this);
    FillValues->setObjectName(QStringLiteral("FillValues"));
    FillValues->setInterval(refreshMs);
    connect(FillValues, &QTimer::timeout, this, &TSensValuesForm::FillValuesTimer);
    connect(refresh_btn, &QPushButton::clicked, this, &TSensValuesForm::refresh_btnClick);
    connect(PrintBtn, &QPushButton::clicked, this, &TSensValuesForm::PrintBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &TSensValuesForm::CloseBtnClick);

    if (parent)
        move(parent->geometry().center() - rect().center());
}

void TSensValuesForm::SetDarkStyle(bool dark)
{
    FDarkStyle = dark;
    SensorGridValues_StrGrid->viewport()->update();
}

// Bands: below 50 the first colour, 50 to 79 the second, 80 and up the third; e.g. "79 %" gives
// the second and "80 %" the third. Text that is no whole number, such as "12.5 %", counts as 0.
QColor TSensValuesForm::BandColor(const QString& cellText)
{
    QString number = cellText;
    if (number.endsWith(Percent))
        number.chop(Percent.size());
    bool ok = false;
    int level = number.toInt(&ok);
    if (!ok)
        level = 0;
    if (level < 50)
        return QColor::fromRgba(0xFF006400);
    if (level < 80)
        return QColor::fromRgba(0xFFFFA500);
    return QColor::fromRgba(0xFF8B0000);
}

// Sorts a copy by dust value, highest first; equal values keep their order from the selection.
QList<TsensorObject*> TSensValuesForm::BubbleSort(QList<TsensorObject*> list)
{
    // What repeated passes that swap only a strictly smaller first value give: a stable order.
    std::stable_sort(list.begin(), list.end(),
        [](const TsensorObject* a, const TsensorObject* b) { return a->DustValue() > b->DustValue(); });
    return list;
}

void TSensValuesForm::FillValuesTimer()
{
    QTableWidget* grid = SensorGridValues_StrGrid;
    try {
        const TDustSensor selection(FMaster);
        const QList<TsensorObject*> sorted = BubbleSort(selection.DustSensors);
        // The table is emptied and written again on each fill, so a selected row is not kept
        // across fills.
        grid->setRowCount(0);
        const QLocale locale;
        // k numbers only the rows written, so skipped thermal sensors leave no gaps in the №
        // column.
        int k = 0;
        for (TsensorObject* sensor : sorted) {
            if (sensor->Description() == ThermalSensor)
                continue;
            TPanelObject* panel = nullptr;
            // Looks the zone up by panel and zone ID and hands back its panel through panel; a
            // null panel or zone leaves its cell empty.
            const TzoneObject* zone = selection.findZoneByID(sensor->PanelID(), sensor->ZoneID(), panel);
            const int row = grid->rowCount();
            grid->insertRow(row);
            // Each row is stamped with the time of the fill, not of a reading. The device index is
            // padded to three digits and the zone index to two, e.g. 7 as "007" and 3 as "03".
            const QString cells[ColumnCount] = {
                QString::number(k + 1),
                locale.toString(QDateTime::currentDateTime(), QLocale::ShortFormat),
                QStringLiteral("[%1/%2] %3")
                    .arg(QString::asprintf("%.*d", 3, sensor->sensIndex_real()), sensor->loopIndex(),
                        sensor->CustomName()),
                panel ? panel->Name() + QStringLiteral(" [") + panel->IP() + QStringLiteral("]") : QString(),
                zone ? QStringLiteral("[%1] %2").arg(
                    QString::asprintf("%.*d", 2, zone->xmlZoneIndex()), zone->Name())
                     : QString(),
                QString::number(sensor->DustValue()) + Percent,
            };
            for (int column = 0; column < ColumnCount; ++column)
                grid->setItem(row, column, new QTableWidgetItem(cells[column]));
            ++k;
        }
    } catch (...) {
        // The rows filled so far stay.
        TVantorLog::Caught("TSensValuesForm::FillValuesTimer");
    }
    // Run even after a failure, so the value column is fitted whatever was filled.
    FitLastColumn();
}

void TSensValuesForm::refresh_btnClick()
{
    FillValuesTimer();
}

void TSensValuesForm::CloseBtnClick()
{
    close();
}

void TSensValuesForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Filled at once too, so the table is not empty for the first interval.
    FillValues->start();
    FillValuesTimer();
}

void TSensValuesForm::hideEvent(QHideEvent* event)
{
    // Stopped while hidden; showEvent starts it again and refills.
    FillValues->stop();
    QDialog::hideEvent(event);
}

void TSensValuesForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The value column takes up any width the dialog gains.
    FitLastColumn();
}

void TSensValuesForm::FitLastColumn()
{
    QTableWidget* grid = SensorGridValues_StrGrid;
    int others = 0;
    for (int column = 0; column < ColValue; ++column)
        others += grid->columnWidth(column);
    // The value column takes what the other five leave, less 5 pixels, but never under its
    // starting 100: with the others at 911 pixels, a grid 1047 wide gives it 131.
    grid->setColumnWidth(ColValue, std::max(Widths[ColValue], grid->width() - others - 5));
}

void TSensValuesForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape goes through the Close button, so the same slot runs as for a click.
        CloseBtn->click();
        return;
    }
    // Only Ctrl alone: Ctrl+Shift+P and other combinations fall through to the dialog.
    if (event->key() == Qt::Key_P && event->modifiers() == Qt::ControlModifier) {
        FinalPrintGrind(
            SensorGridValues_StrGrid, QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- the HTML report ----

QString TSensValuesForm::ReportFolder()
{
    // A reports folder under the per-user cache location; made by PrintBtnClick when missing.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("reports"));
}

QString TSensValuesForm::ReportFile() const
{
    // One fixed name, so each Print replaces the last report.
    return QDir(ReportFolder()).filePath(QStringLiteral("log.html"));
}

// Writes every header and cell, escaped, with one table row per grid row; an empty cell becomes
// &nbsp; so its border is still drawn. Each line is encoded on its own and ends in CRLF, in the
// charset the META tag declares.
QByteArray TSensValuesForm::SGridToHtml(const QTableWidget& grid, int borderSize)
{
    QStringList lines;
    lines << QStringLiteral("<html> <HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                            "charset=windows-1251\"></HEAD>")
          << QStringLiteral("<body>")
          << QStringLiteral("<TABLE border=\"%1\" width=\"100%\" height=\"100%\">").arg(borderSize)
          << QStringLiteral("  <tr>");
    for (int column = 0; column < grid.columnCount(); ++column) {
        const QTableWidgetItem* header = grid.horizontalHeaderItem(column);
        lines << QStringLiteral("  <TH>") + (header ? header->text().toHtmlEscaped() : QString())
                + QStringLiteral("</TH>");
    }
    lines << QStringLiteral("  </tr>");
    for (int row = 0; row < grid.rowCount(); ++row) {
        lines << QStringLiteral("  <tr>");
        for (int column = 0; column < grid.columnCount(); ++column) {
            const QTableWidgetItem* cell = grid.item(row, column);
            const QString text = cell ? cell->text() : QString();
            lines << QStringLiteral("    <td><font color=\"#000000\">")
                    + (text.isEmpty() ? QStringLiteral("&nbsp;") : text.toHtmlEscaped())
                    + QStringLiteral("</font></td>");
        }
        lines << QStringLiteral("  </tr>");
    }
    lines << QStringLiteral("  </table><HR>") << QStringLiteral("</body>") << QStringLiteral("</html>");
    QByteArray bytes;
    for (const QString& line : std::as_const(lines))
        bytes += toWindows1251(line) + "\r\n";
    return bytes;
}

void TSensValuesForm::PrintBtnClick()
{
    const QString folder = ReportFolder();
    // mkpath succeeds too when the folder already exists.
    if (!QDir().mkpath(folder)) {
        TVantorLog::Warning("TSensValuesForm::PrintBtnClick", QStringLiteral("cannot create %1").arg(folder));
        return;
    }
    // The report names the site's panels and detectors: only its user may read it.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // QSaveFile writes to a temporary file and replaces log.html only on commit, so a failed write
    // leaves the last report whole.
    QSaveFile file(ReportFile());
    if (!file.open(QIODevice::WriteOnly) || file.write(SGridToHtml(*SensorGridValues_StrGrid, 2)) < 0) {
        TVantorLog::Warning("TSensValuesForm::PrintBtnClick", file.errorString());
        file.cancelWriting();
        return;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!file.commit()) {
        TVantorLog::Warning("TSensValuesForm::PrintBtnClick", file.errorString());
        return;
    }
    // The report opens only once written and committed; any failure before that logs a warning and
    // returns.
    if (FOpener)
        FOpener(QUrl::fromLocalFile(ReportFile()));
}

// ---- printing ----

void TSensValuesForm::FinalPrintGrind(QTableWidget* grid, const QString& dateText)
{
    if (!grid)
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // A cancelled print dialog prints nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintGrid(*grid, printer, dateText);
}

bool TSensValuesForm::PrintGrid(const QTableWidget& grid, QPrinter& printer, const QString& dateText)
{
    // sum is the columns' total width in screen pixels, the base the page is scaled from.
    int sum = 0;
    for (int column = 0; column < grid.columnCount(); ++column)
        sum += grid.columnWidth(column);
    printer.setDocName(QStringLiteral("Values LOG ") + dateText);
    printer.setPageOrientation(QPageLayout::Portrait);
    // At 600 dots per inch the fixed coordinates below are in dots: a row 150 high is a quarter
    // inch.
    printer.setResolution(600);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double pageWidth = printer.pageRect(QPrinter::DevicePixel).width();
    const double pageHeight = printer.pageRect(QPrinter::DevicePixel).height();
    const QString heading = QStringLiteral("Sensor values - Date: ") + dateText;
    // The heading is centred across the page, 150 dots from the top.
    const int headingWidth = painter.fontMetrics().horizontalAdvance(heading);
    painter.drawText(
        QRectF((pageWidth - headingWidth) / 2, 150, headingWidth, 150), Qt::AlignCenter, heading);

    // A grid never laid out (a window not shown yet) is as wide as its columns.
    const double gridWidth = std::max({ 1, grid.width(), sum });
    // l maps a screen pixel to dots: a page 4800 dots wide over a grid 1047 wide gives about 4.58.
    const double l = pageWidth / gridWidth;
    // Half of the grid's width not taken by columns, scaled, plus 50 dots; with the columns
    // filling the grid it is 50.
    const int margin = rounded((gridWidth - sum) * l / 2) + 50;
    QList<int> lefts;
    QList<int> rights;
    int before = 0;
    for (int column = 0; column < grid.columnCount(); ++column) {
        const int width = rounded(grid.columnWidth(column) * l);
        // Edges accumulate from the scaled widths; only the first column's left edge is the
        // margin.
        lefts << (column == 0 ? margin : before);
        rights << before + width;
        before += width;
    }
    // Draws one row of bordered cells, text centred, at the edges worked out above.
    auto drawRow = [&](int top, int height, const QStringList& texts) {
        for (int column = 0; column < texts.size(); ++column) {
            const QRectF cell(lefts[column], top, rights[column] - lefts[column], height);
            painter.setPen(QPen(Qt::black, 0.2));
            painter.drawRect(cell);
            painter.drawText(cell, Qt::AlignCenter, texts[column]);
        }
    };
    QFont font = painter.font();
    font.setPointSize(7);
    font.setBold(true);
    painter.setFont(font);
    QStringList headers;
    for (int column = 0; column < grid.columnCount(); ++column) {
        const QTableWidgetItem* header = grid.horizontalHeaderItem(column);
        headers << (header ? header->text() : QString());
    }
    // The header row is drawn once, at 300 dots, on the first page only.
    drawRow(300, 150, headers);
    font.setBold(false);
    painter.setFont(font);
    int top = 450;
    for (int row = 0; row < grid.rowCount(); ++row) {
        // A row that would pass the page's bottom starts a new page, 150 dots from its top, with
        // no header repeated.
        if (top + 150 > pageHeight) {
            // A long list goes on over further pages.
            printer.newPage();
            top = 150;
        }
        QStringList texts;
        for (int column = 0; column < grid.columnCount(); ++column) {
            const QTableWidgetItem* cell = grid.item(row, column);
            texts << (cell ? cell->text() : QString());
        }
        drawRow(top, 150, texts);
        top += 150;
    }
    // False when the painter could not start or finish on the printer.
    return painter.end();
}
