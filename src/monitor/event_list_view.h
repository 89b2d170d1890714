#pragma once
// The event column of watchdesk: the rows that wait for an operator, stacked in the order they came
// inside the event scroll box, and the "Confirm all" button. A right click on a row asks and confirms
// it, a click on an alarm row brings its plan back; what the list does with its rows is
// TEventListModel's. Rows that need no confirmation are journalled but get no face here.
// The column is one widget that draws the faces of the rows in view and nothing else: a row that comes
// or goes costs a repaint of what moved, never a layout pass over the whole column.
// A press acts on the row that was under the pointer when the press was made: while the pointer is over
// the list, a left button is down on it, or input that a wait held back is still to be delivered, the
// list keeps its place. The newest row is brought into view once that is over, and rows that come back
// into the list, leave it or grow above the row under the pointer (or above the view) move the view
// with them, so that the row under the pointer stays where it is on the screen; what the view cannot
// move by (no rows left above it), and the first row leaving from under the pointer on its own, stay a
// blank band above the rows until the list may catch up.
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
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
    // Whether rows on the screen must stay where they are (see above); the window system is asked where
    // the pointer is, as its motions may be held back by a wait.
    bool KeepsItsPlace() const;
    bool KeepsItsPlace(const QPoint& pointer) const;
    // Whether the list is on the screen at all, so that it could keep its place.
    bool MayKeepItsPlace() const;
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
    // A burst of rows scrolls the list once, on the next turn of the event loop.
    bool FScrollQueued = false;
    // The newest row waits to be brought into view; the timer looks again while the list keeps its place.
    bool FScrollPending = false;
    QTimer FCatchUp;
    // A blank band above the first row, kept while the list keeps its place for rows that left from
    // above the view when it had no rows above it to move into.
    int FTopGap = 0;
    // The operator's own confirmation takes its row out (the rows below move up under the pointer).
    bool FConfirming = false;
};
