/*
 * Lays out and paints one event row inside the band the list gives it. Layout turns the row's
 * eight texts into screen lines with their tops, and Height, ShownLines and Paint all read that
 * same layout, so what is measured is what is drawn at any width. The face makes itself the row's
 * view when built and lets go when destroyed or detached. Once detached, its texts are empty,
 * Paint draws nothing and Repaint calls nothing. Contrast and ReadableOn keep the text readable on
 * an opaque fill.
 */
#include "monitor/event_row_face.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// RightPadding only narrows the room a line may take; BottomPadding is added below the last line.
constexpr int LeftPadding = 10;
constexpr int RightPadding = 10;
constexpr int TopPadding = 5;
constexpr int BottomPadding = 3;
// Pixels between the end of the date and the start of the time on the first line.
constexpr int TimeGap = 20;

// The font of lines 2 to 4.
QFont LineFont(const QFont& base, float textSize)
{
    // A text size below 1 is raised to 1 point, so the font never gets a size of zero or less.
    QFont bold = base;
    bold.setPointSizeF(std::max(1.0f, textSize));
    bold.setBold(true);
    return bold;
}

} // namespace

TEventRowFace::TEventRowFace(TeventLogItem* row, std::function<void(const TEventRowFace*)> repaint)
    : FRow(row)
    , FRepaint(std::move(repaint))
{
    // With a null row the face is never attached and stays empty.
    if (FRow)
        FRow->SetView(this);
}

TEventRowFace::~TEventRowFace()
{
    Detach();
}

void TEventRowFace::Detach()
{
    // Clears the row's view only while it still points at this face, so a face that took the row
    // over is left in place.
    if (FRow && FRow->View() == this)
        FRow->SetView(nullptr);
    FRow = nullptr;
}

void TEventRowFace::Repaint()
{
    if (FRow && FRepaint)
        FRepaint(this);
}

QString TEventRowFace::Text(int index) const
{
    if (!FRow)
        return QString();
    // Layout reads line n of 1 to 3 as indices 2n and 2n+1; any index outside 0 to 7 gives an
    // empty text.
    switch (index) {
    case 0:
        return FRow->DateLabelText();
    case 1:
        return FRow->TimeLabelText();
    case 2:
        return FRow->Line2L();
    case 3:
        return FRow->Line2R();
    case 4:
        return FRow->Line3L();
    case 5:
        return FRow->Line3R();
    case 6:
        return FRow->Line4L();
    case 7:
        return FRow->Line4R();
    default:
        return QString();
    }
}

std::vector<TEventRowFace::TLine> TEventRowFace::Layout(int width, const QFont& base, int* height) const
{
    std::vector<TLine> lines;
    // top runs down the band as lines are placed. With nothing wrapped it ends at 5 + 4 * 18 = 77,
    // and 77 + 3 = 80 is exactly RowHeight.
    int top = TopPadding;
    if (!FRow) {
        if (height)
            *height = RowHeight;
        return lines;
    }
    lines.push_back({ Text(0), Text(1), top, true });
    top += LineHeight;
    const QFont font = LineFont(base, FRow->TextSize());
    const QFontMetrics metrics(font);
    // Wrapped parts step by at least the font's own height, so a large text size cannot overlap;
    // unwrapped lines step by LineHeight only.
    const int lineHeight = std::max(LineHeight, metrics.height());
    // Kept at 1 or more so a band narrower than the paddings still gives a positive line width; a
    // 300 pixel band gives 280.
    const int room = std::max(1, width - LeftPadding - RightPadding);
    for (int line = 1; line < 4; ++line) {
        // The right text follows the left one.
        const QString text = Text(line * 2) + Text(line * 2 + 1);
        // A line that fits becomes one entry, with the left and right texts joined and nothing
        // between them.
        if (metrics.horizontalAdvance(text) <= room) {
            lines.push_back({ text, QString(), top, false });
            top += LineHeight;
            continue;
        }
        // Too long for one line: wrapped at word boundaries, a word wider than the band anywhere.
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        // Each part is laid out to room and kept as its slice of the joined text.
        for (QTextLine part = layout.createLine(); part.isValid(); part = layout.createLine()) {
            part.setLineWidth(room);
            lines.push_back({ text.mid(part.textStart(), part.textLength()), QString(), top, false });
            top += lineHeight;
        }
        layout.endLayout();
    }
    if (height)
        *height = std::max(RowHeight, top + BottomPadding);
    return lines;
}

int TEventRowFace::Height(int width, const QFont& base) const
{
    int height = RowHeight;
    Layout(width, base, &height);
    return height;
}

QStringList TEventRowFace::ShownLines(int width, const QFont& base) const
{
    QStringList shown;
    for (const TLine& line : Layout(width, base, nullptr))
        shown << (line.Date ? line.Text + line.Right : line.Text);
    return shown;
}

double TEventRowFace::Contrast(const QColor& a, const QColor& b)
{
    // Relative luminance from linearised sRGB channels; black against white gives (1 + 0.05) / (0
    // + 0.05) = 21.
    const auto luminance = [](const QColor& c) {
        const auto channel
            = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor TEventRowFace::ReadableOn(const QColor& text, const QColor& fill)
{
    if (Contrast(text, fill) >= MinContrast)
        return text;
    // Towards black on a fill that black reads better on, else towards white.
    const bool darker = Contrast(Qt::black, fill) >= Contrast(Qt::white, fill);
    const float hue = text.hslHueF();
    const float saturation = text.hslSaturationF();
    float lightness = text.lightnessF();
    // Moves in steps of 0.01 lightness, clamped to 0 to 1, and returns the first colour that
    // reaches MinContrast; if none does, pure black or white is used.
    for (int step = 0; step < 100; ++step) {
        lightness = std::clamp(lightness + (darker ? -0.01f : 0.01f), 0.0f, 1.0f);
        const QColor candidate = QColor::fromHslF(hue, saturation, lightness);
        if (Contrast(candidate, fill) >= MinContrast)
            return candidate;
    }
    return darker ? QColor(Qt::black) : QColor(Qt::white);
}

void TEventRowFace::Paint(QPainter& painter, const QRect& band, const QFont& base) const
{
    if (!FRow)
        return;
    painter.save();
    painter.setPen(QColor::fromRgba(StrokeColour));
    const QColor fill = QColor::fromRgba(FRow->FillColor());
    painter.setBrush(fill);
    // The outline is pulled in by one pixel so it stays inside the band and does not overlap the
    // next row.
    painter.drawRect(band.adjusted(0, 0, -1, -1));
    painter.setClipRect(band);

    const QColor text = QColor::fromRgba(FRow->TextColor());
    // Only an opaque fill is checked, since Contrast is meant for opaque colours; a translucent
    // fill keeps the row's text colour.
    painter.setPen(fill.alpha() == 255 ? ReadableOn(text, fill) : text);
    QFont small = base;
    small.setPointSizeF(std::max(1.0f, FRow->TextSize() - 1));
    small.setBold(false);
    const QFont bold = LineFont(base, FRow->TextSize());
    // Laid out at the band's width, as Height was, so each line lands where it was measured.
    for (const TLine& line : Layout(band.width(), base, nullptr)) {
        painter.setFont(line.Date ? small : bold);
        const QFontMetrics metrics(painter.font());
        const int top = band.top() + line.Top;
        const int x = band.left() + LeftPadding;
        // Single lines, centred on the line's height: drawn at their baseline, which spares the painter
        // the layout of a text box for each of them.
        const int baseline
            = top + (std::max(LineHeight, metrics.height()) - metrics.height()) / 2 + metrics.ascent();
        painter.drawText(QPoint(x, baseline), line.Text);
        // The time keeps its gap after the date.
        if (line.Date)
            painter.drawText(
                QPoint(x + metrics.horizontalAdvance(line.Text) + TimeGap, baseline), line.Right);
    }
    painter.restore();
}
