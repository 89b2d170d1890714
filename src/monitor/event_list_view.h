#pragma once
// The event column of watchdesk: the rows that wait for an operator, stacked in the order they came
// inside the event scroll box, and the "Confirm all" button. A right click on a row asks and confirms
// it, a click on an alarm row brings its plan back; what the list does with its rows is
// TEventListModel's. Rows that need no confirmation are journalled but get no face here.
// The column is one widget that draws the faces of the rows in view and nothing else: a row that comes
// or goes costs a repaint of what moved, never a layout pass over the whole column.
// The newest row is brought into view as it comes, except while the operator aims or presses: a left
// button down on a row or the scroll bar's handle held, input that a wait held back still to be
// delivered, or the pointer moved over the list less than AimHoldMs ago. Then the list keeps its place:
// the newest row waits below until that is over, and rows that come back into the list, leave it or grow
// above the row under the pointer (or above the view) move the view with them, so that the row under the
// pointer stays where it is on the screen as far as there are rows to move the view by. The list knows
// where the pointer is from the events it is sent (a wait's held events included), never by asking the
// window system. A press acts on the row the screen showed under the pointer: it is looked up in the
// rows as they were last drawn, so a move of the list that has not reached the screen moves no press.
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPushButton;
class QScrollArea;
class TEventListModel;
class TEventRowFace;
class TeventLogItem;

// What the view asks of the window.
struct TEventListViewHost {
    // The question box; true on Yes.
    std::function<bool(const QString& text)> Ask;
    // The user name of the operator logged in.
    std::function<QString()> UserName;
    // Shows the plan of the row's device or intruder item and selects its tree row (a right click on a
    // row that names one).
    std::function<void(TeventLogItem*)> ShowRowSensor;
    // The text of a language key; empty when missing.
    std::function<QString(const QString&)> Translate;
};

class TEventListView : public QWidget {
    Q_OBJECT
public:
    // How often a list that keeps its place looks whether it may bring the newest row into view.
    static constexpr int CatchUpIntervalMs = 100;
    // How long after the pointer last moved over the list (or entered it, or turned its wheel) the list
    // keeps its place for the operator's aim.
    static constexpr int AimHoldMs = 1000;

    // Takes over scroll's contents and drives confirmAll; the model outlives the view.
    TEventListView(
        TEventListModel& model, QScrollArea* scroll, QPushButton* confirmAll, TEventListViewHost host);
    ~TEventListView() override;

    // The face of a listed row; none for a row that needs no confirmation or is no longer listed.
    const TEventRowFace* FaceOf(const TeventLogItem* row) const;
    int ShownRows() const;
    // Where a listed row is drawn in the column; empty when it has no face.
    QRect RowRect(const TeventLogItem* row) const;
    // The row drawn at a point of the column; none below the last row.
    TeventLogItem* RowAt(const QPoint& at) const;
    // The row the screen shows at a point of the screen: the rows as they were last drawn (the column
    // as it stands before it was ever drawn); none where no row was drawn or the row left the list since.
    TeventLogItem* RowShownAt(const QPoint& global) const;
    // Whether the list keeps its place now (see above).
    bool KeepsItsPlace() const;
    // Sets how long an aim keeps the list's place (AimHoldMs unless set).
    void SetAimHold(int ms) { FAimHoldMs = ms; }

    // The mouse actions of a row and the button (public for the window's wiring and the tests).
    void RowClick(TeventLogItem* row);
    void RowRightDown(TeventLogItem* row);
    void ConfirmAll_BtnClick();

    // Told each time a row got its face (measurements follow rows to the screen with it).
    std::function<void(TeventLogItem*)> OnRowShown;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // A row as tall as its wrapped texts need: the column's height depends on its width.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RowAdded(TeventLogItem* row);
    void RowRemoved(TeventLogItem* row);
    // The model replaced its rows at once: a face for each row listed now.
    void RowsReset();
    std::unique_ptr<TEventRowFace> MakeFace(TeventLogItem* row);
    // Where the face of a listed row goes among the faces.
    int PlaceOf(const TeventLogItem* row) const;
    void QueueScrollToNewest();
    // Brings the newest row into view, unless the list keeps its place: then once it no longer does.
    void CatchUp();
    // Whether the list is on the screen at all, so that it could keep its place.
    bool MayKeepItsPlace() const;
    // The pointer is over the list at global, moved, entered or turned the wheel just now.
    void Aimed(const QPoint& global);
    // Where the pointer is as far as the list was told: held back by a wait, or over the list.
    std::optional<QPoint> Pointer() const;
    // The face whose place on the screen is kept: the one under the pointer, or the first in view when
    // the pointer is elsewhere (ShownRows() below the last row); -1 when the list need not keep its place.
    int AnchorIndex() const;
    // Moves the view by delta pixels at once, the column's new height taken first.
    void ShiftView(int delta);
    // Gives the column its height now instead of on the scroll box's next pass.
    void TakeNewHeight();
    int IndexOf(const TeventLogItem* row) const;
    // Where face index starts in the column.
    int TopOf(int index) const;
    // Measures every face again at the column's width.
    void Remeasure();
    // Notes which rows the paint about to be made puts where on the screen.
    void NotePainted();
    void RepaintFrom(int index);
    void ColumnChanged();
    QString ConfirmQuestion() const;
    // The question before a row's confirmation: ConfirmQuestion() and the row's texts as its face shows them.
    QString ConfirmQuestion(const TeventLogItem& row) const;

    TEventListModel& FModel;
    QPointer<QScrollArea> FScroll;
    QPointer<QPushButton> FConfirmAll;
    TEventListViewHost FHost;
    // The faces in the order their rows came, drawn one below the other, and each face's height at the
    // column's width.
    std::vector<std::unique_ptr<TEventRowFace>> FFaces;
    std::vector<int> FHeights;
    // The row a left button went down on (a click needs the release on the same row).
    const TeventLogItem* FPressed = nullptr;
    bool FConfirmingAll = false;
    // A burst of rows scrolls the list once, on a later turn of the event loop.
    bool FScrollQueued = false;
    // The newest row waits to be brought into view; the timer looks again while the list keeps its place.
    bool FScrollPending = false;
    QTimer FCatchUp;
    // Where the pointer was last seen over the list (on the screen), and since when it rests there.
    std::optional<QPoint> FPointer;
    QElapsedTimer FAimed;
    int FAimHoldMs = AimHoldMs;
    // The rows the screen shows: each row drawn in view, by ID, and its band in the view's coordinates,
    // as of the last paint; FPaintedOnce once there was one.
    struct TPaintedRow {
        QUuid Id;
        int Top = 0;
        int Height = 0;
    };
    std::vector<TPaintedRow> FPainted;
    bool FPaintedOnce = false;
};
