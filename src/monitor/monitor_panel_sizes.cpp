/*
 * Keeps the widths of the two side columns and the height of the panels list. It reads them from
 * registry strings and checks them against the screen and window. Restore runs first: it fills the
 * three fields from stored text, or stores the current field values when a key is absent. Apply
 * then gives those fields to the two splitters. Save replaces them with the dragged sizes and
 * writes all three keys back.
 */
#include "monitor/monitor_panel_sizes.h"

#include "shell/registry_strings.h"

#include <QLocale>
#include <QSplitter>

#include <algorithm>

const QString TMonitorPanelSizes::RegEventPnl = QStringLiteral("EventPnl");
const QString TMonitorPanelSizes::RegTreeviewPnl = QStringLiteral("TreeviewPnl");
const QString TMonitorPanelSizes::RegMiniPnlHeight = QStringLiteral("MiniPnlHeight");

namespace {

// Tries the user's locale first and then the C locale, so both "325,5" written under a
// comma-decimal locale and "325.5" parse. When the first attempt fails, ok reports the result of
// the second.
double readNumber(const QString& text, bool* ok)
{
    // Written in the user's number format; read in it or with a point.
    double value = QLocale().toDouble(text, ok);
    if (!*ok)
        value = QLocale::c().toDouble(text, ok);
    return value;
}

} // namespace

void TMonitorPanelSizes::Restore(const QRect& area, int windowLeft, int windowWidth, int columnHeight)
{
    bool ok = false;
    // The side columns are still hidden here: their widths are the ones they will be shown with.
    // 1. The event column, at the window's left edge.
    if (!TRegistryStrings::Exists(RegEventPnl)) {
        // A missing key is seeded with the current field value, which is still the in-class
        // default at this point.
        TRegistryStrings::WriteRegistryString(RegEventPnl, QLocale().toString(FEventWidth));
    } else {
        const double w = readNumber(TRegistryStrings::ReadRegistryString(RegEventPnl), &ok);
        // An unreadable, non-positive or screen-wide stored width falls back to DefaultPanelWidth.
        // For example, on an area 1920 wide a stored 2000 gives 265, and a stored 300.7 gives 300
        // after truncation.
        FEventWidth = !ok || w >= area.width() || windowLeft + FEventWidth >= area.right() + 1 || w <= 0
            ? DefaultPanelWidth
            : static_cast<int>(w);
    }
    // 2. The sites tree, at the window's right edge.
    if (!TRegistryStrings::Exists(RegTreeviewPnl)) {
        TRegistryStrings::WriteRegistryString(RegTreeviewPnl, QLocale().toString(FTreeWidth));
    } else {
        const double w = readNumber(TRegistryStrings::ReadRegistryString(RegTreeviewPnl), &ok);
        const int left = windowLeft + windowWidth - FTreeWidth;
        // The stored width gives way to DefaultPanelWidth when it is unreadable or at least the
        // screen width. It also does when the tree's left edge, computed from the window and the
        // current tree width, does not lie right of the area's left edge.
        FTreeWidth
            = !ok || w >= area.width() || area.left() >= left ? DefaultPanelWidth : static_cast<int>(w);
    }
    // 3. The panels list under the events.
    FPanelsListHeight = MinPanelsListHeight;
    if (TRegistryStrings::Exists(RegMiniPnlHeight)) {
        const double stored = readNumber(TRegistryStrings::ReadRegistryString(RegMiniPnlHeight), &ok);
        // A readable stored height below MinPanelsListHeight is raised to it. An unreadable one
        // leaves the minimum.
        if (ok)
            FPanelsListHeight = std::max(static_cast<int>(stored), MinPanelsListHeight);
        // Half the column height then caps the result, even below the minimum. With columnHeight
        // 300, a stored 250 first stays 250 and then becomes 150. A zero or negative column height
        // skips the cap.
        const int half = columnHeight / 2;
        if (half > 0)
            FPanelsListHeight = std::min(FPanelsListHeight, half);
    }
}

void TMonitorPanelSizes::Apply(QSplitter* holder, QSplitter* eventColumn, int height) const
{
    // The middle column gets whatever width remains, and total is at least both side widths plus
    // 200. With both sides at 265 and a holder 500 wide, the sizes passed are 265, 200 and 265.
    const int total = std::max(holder->width(), FEventWidth + FTreeWidth + 200);
    holder->setSizes({ FEventWidth, total - FEventWidth - FTreeWidth, FTreeWidth });
    height = std::max(eventColumn->height(), height);
    // The events pane is given at least 100 pixels, and the panels list sits below it with its
    // stored height.
    eventColumn->setSizes({ std::max(height - FPanelsListHeight, 100), FPanelsListHeight });
}

void TMonitorPanelSizes::Save(int eventWidth, int treeWidth, int panelsListHeight)
{
    FEventWidth = eventWidth;
    FTreeWidth = treeWidth;
    FPanelsListHeight = panelsListHeight;
    // All three sizes are written in the user's locale, the format readNumber tries first.
    TRegistryStrings::WriteRegistryString(RegEventPnl, QLocale().toString(FEventWidth));
    TRegistryStrings::WriteRegistryString(RegMiniPnlHeight, QLocale().toString(FPanelsListHeight));
    TRegistryStrings::WriteRegistryString(RegTreeviewPnl, QLocale().toString(FTreeWidth));
}
