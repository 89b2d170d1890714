#pragma once
// The dust value window: every fire detector of the site with its panel, zone and dust level, the
// dirtiest first, each level coloured by its band; refreshed every 10 s while it is shown; printed, or
// written as an HTML report that the browser opens.
#include <QDialog>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

class QPrinter;
class QPushButton;
class QTableWidget;
class QTimer;
class TMasterObject;
class TsensorObject;

class TSensValuesForm : public QDialog {
    Q_OBJECT

public:
    // Columns of the grid.
    enum TColumn { ColNumber, ColDateTime, ColDevice, ColPanel, ColZone, ColValue, ColumnCount };

    // master: the site, not owned. refreshMs: the period of the refresh while shown.
    explicit TSensValuesForm(TMasterObject* master, QWidget* parent = nullptr, int refreshMs = 10000);

    QTableWidget* SensorGridValues_StrGrid = nullptr;
    QPushButton* refresh_btn = nullptr;
    QPushButton* PrintBtn = nullptr;
    QPushButton* CloseBtn = nullptr;
    QTimer* FillValues = nullptr;

    // The style book the cells are drawn for (the main window's dark or light style).
    void SetDarkStyle(bool dark);
    bool DarkStyle() const { return FDarkStyle; }

    // How the report is handed to the browser; QDesktopServices::openUrl unless replaced (tests).
    using TOpener = std::function<bool(const QUrl&)>;
    void SetReportOpener(TOpener opener) { FOpener = std::move(opener); }
    // The user's own folder of the report "log.html" (made owner-only).
    static QString ReportFolder();
    QString ReportFile() const;

    // The fill colour of a value cell: below 50 dark green, up to 79 orange, from 80 dark red; a text
    // that is no number counts as 0.
    static QColor BandColor(const QString& cellText);
    // Highest dust value first; detectors of equal value keep their order.
    static QList<TsensorObject*> BubbleSort(QList<TsensorObject*> list);
    // The HTML report of the grid as written to the file: its lines ended by CR LF, in windows-1251
    // (characters it lacks as character references); names are HTML-escaped.
    static QByteArray SGridToHtml(const QTableWidget& grid, int borderSize);

    // Shows the print dialog and prints the grid on the printer chosen.
    void FinalPrintGrind(QTableWidget* grid, const QString& dateText);
    // Prints the grid on that printer, titled with the date text; false when printing could not start.
    bool PrintGrid(const QTableWidget& grid, QPrinter& printer, const QString& dateText);

public Q_SLOTS:
    void FillValuesTimer();
    void refresh_btnClick();
    void PrintBtnClick();
    void CloseBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The value column takes the width the other columns leave.
    void FitLastColumn();

    TMasterObject* FMaster;
    bool FDarkStyle = false;
    TOpener FOpener;
};
