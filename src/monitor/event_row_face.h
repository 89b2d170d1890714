#pragma once
// The face of one event row in the event list: a band 80 pixels high with the date and time on its
// first line and a left and a right text on each of the three lines below, in the row's colours. The
// event list draws every face itself, only those in view, so a burst of rows costs no widget, no style
// polish and no layout pass on the GUI thread. The texts are painted as plain text: panel, zone and
// device names come from the project and are never read as markup. The face never owns its row; the
// row tells it to repaint, and it forgets the row when the list lets the row go.
#include "records/event_log_item.h"

#include <QRect>

#include <functional>

class QFont;
class QPainter;

class TEventRowFace : public TEventLogItemView {
public:
    static constexpr int RowHeight = 80;
    static constexpr int LineHeight = 18;
    static constexpr quint32 StrokeColour = 0xFF808080;

    // repaint: asks the list to draw this face again.
    TEventRowFace(TeventLogItem* row, std::function<void(const TEventRowFace*)> repaint);
    ~TEventRowFace() override;
    TEventRowFace(const TEventRowFace&) = delete;
    TEventRowFace& operator=(const TEventRowFace&) = delete;

    TeventLogItem* Row() const { return FRow; }
    // The list let the row go: the face shows nothing more of it.
    void Detach();

    // TEventLogItemView
    void Repaint() override;

    // The eight texts shown: date, time, then lines 2 to 4 left and right (empty once detached).
    QString Text(int index) const;

    // Draws the face into band (the row's place in the list), with base as the list's font.
    void Paint(QPainter& painter, const QRect& band, const QFont& base) const;

private:
    TeventLogItem* FRow;
    std::function<void(const TEventRowFace*)> FRepaint;
};
