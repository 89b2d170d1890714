#pragma once
// The face of one event row in the event list: a band at least 80 pixels high with the date and time on
// its first line and a left and a right text on each of the three lines below, in the row's colours. A
// line too long for the band is wrapped and the band grows to show all of it: no text is ever cut. The
// text keeps a contrast of at least 4.5:1 with the band's fill (a text colour too close to the fill is
// darkened or lightened, its hue kept). The event list draws every face itself, only those in view, so
// a burst of rows costs no widget, no style polish and no layout pass on the GUI thread. The texts are
// painted as plain text: panel, zone and device names come from the project and are never read as
// markup. The face never owns its row; the row tells it to repaint, and it forgets the row when the list
// lets the row go.
#include "records/event_log_item.h"

#include <QColor>
#include <QRect>
#include <QStringList>

#include <functional>
#include <vector>

class QFont;
class QPainter;

class TEventRowFace : public TEventLogItemView {
public:
    static constexpr int RowHeight = 80;
    static constexpr int LineHeight = 18;
    static constexpr quint32 StrokeColour = 0xFF808080;
    // The least contrast between a row's text and its fill (the ratio of their relative luminances).
    static constexpr double MinContrast = 4.5;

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

    // The height the face needs in a band of that width with base as the list's font: RowHeight, or
    // more when a line has to be wrapped.
    int Height(int width, const QFont& base) const;
    // The lines as drawn in a band of that width: the date line, then each of lines 2 to 4 (left and
    // right text together) as it is wrapped, one entry per line on the screen.
    QStringList ShownLines(int width, const QFont& base) const;
    // Draws the face into band (the row's place in the list), with base as the list's font.
    void Paint(QPainter& painter, const QRect& band, const QFont& base) const;

    // The text colour shown on a fill: the colour itself when it keeps MinContrast with the fill, else
    // the same hue made darker (or, on a dark fill, lighter) until it does.
    static QColor ReadableOn(const QColor& text, const QColor& fill);
    // The contrast ratio of two opaque colours (1 to 21).
    static double Contrast(const QColor& a, const QColor& b);

private:
    struct TLine {
        QString Text; // the line's text (the date on the date line)
        QString Right; // the time on the date line
        int Top = 0; // from the band's top
        bool Date = false;
    };
    // The lines laid out in a band of that width, and the band's height.
    std::vector<TLine> Layout(int width, const QFont& base, int* height) const;

    TeventLogItem* FRow;
    std::function<void(const TEventRowFace*)> FRepaint;
};
