#pragma once
// The face of one event row in the event list: a frame 80 pixels high with the date and time on its
// first line and a left and a right text on each of the three lines below, in the row's colours. The
// texts are painted as plain text: panel, zone and device names come from the project and are never
// read as markup. The row tells it to repaint; the widget never owns the row and forgets it when the
// list lets the row go. Painting its own texts keeps a burst of rows cheap on the GUI thread.
#include "records/event_log_item.h"

#include <QFrame>

#include <functional>

class TEventRowWidget : public QFrame, public TEventLogItemView {
    Q_OBJECT
public:
    static constexpr int RowHeight = 80;
    static constexpr int LineHeight = 18;
    static constexpr quint32 StrokeColour = 0xFF808080;

    TEventRowWidget(TeventLogItem* row, QWidget* parent = nullptr);
    ~TEventRowWidget() override;

    TeventLogItem* Row() const { return FRow; }
    // The list let the row go: the widget shows nothing more of it.
    void Detach();

    // Left click and right button press (GUI thread).
    std::function<void(TEventRowWidget*)> OnClick;
    std::function<void(TEventRowWidget*)> OnRightDown;

    // TEventLogItemView
    void Repaint() override;

    // The eight texts shown: date, time, then lines 2 to 4 left and right (empty once detached).
    QString Text(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TeventLogItem* FRow;
    bool FPressed = false;
};
