/*
 * Shows a failed panel command's error as a tool tip at the panel's row in the tree. Show finds
 * the row through the rowOf function, selects and scrolls to it, places the tip there and restarts
 * the single-shot timer whose timeout calls Close. Follow places the tip again after each scroll,
 * fold and geometry change the filter catches. It hides the tip while its row is out of sight,
 * closes it once the row is gone, and then lets StandClear move it off open popups. A null FPanel
 * means no error is shown.
 */
#include "monitor/panel_error_callout.h"

#include "shell/custom_tool_tip.h"

#include <QEvent>
#include <QRect>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>

TPanelErrorCallout::TPanelErrorCallout(
    QWidget* owner, QTreeWidget* tree, std::function<QTreeWidgetItem*(const QUuid&)> rowOf)
    : QObject(owner)
    , FOwner(owner)
    , FTree(tree)
    , FRowOf(std::move(rowOf))
{
    FTimer.setSingleShot(true);
    FTimer.setInterval(ShowMs);
    // Each Show restarts the timer, so the callout stays ShowMs after the last error.
    connect(&FTimer, &QTimer::timeout, this, &TPanelErrorCallout::Close);
    if (!tree)
        return;
    // The row moves when the tree scrolls, folds, unfolds or changes its size.
    tree->installEventFilter(this);
    // Resizes of the viewport reach only filters on the viewport itself, not those on the tree.
    tree->viewport()->installEventFilter(this);
    connect(tree->verticalScrollBar(), &QScrollBar::valueChanged, this, &TPanelErrorCallout::Follow);
    connect(tree->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TPanelErrorCallout::Follow);
    connect(tree, &QTreeWidget::itemExpanded, this, &TPanelErrorCallout::Follow);
    connect(tree, &QTreeWidget::itemCollapsed, this, &TPanelErrorCallout::Follow);
}

TPanelErrorCallout::~TPanelErrorCallout()
{
    // FTree is a QPointer: a tree destroyed first reads null here and is not touched.
    if (FTree) {
        FTree->removeEventFilter(this);
        FTree->viewport()->removeEventFilter(this);
    }
}

void TPanelErrorCallout::Show(const QUuid& panel, const QString& text)
{
    QTreeWidgetItem* row = FTree && FRowOf ? FRowOf(panel) : nullptr;
    if (!row)
        return;
    if (!FTip)
        FTip = new TCustomToolTip(FOwner, TCustomToolTip::TPlacement::InOwner);
    FPanel = panel;
    FText = text;
    FTree->setCurrentItem(row);
    // Scroll first: visualItemRect gives the row's place in the viewport as it is after scrolling.
    FTree->scrollToItem(row);
    FTip->ShowAt(FTree->viewport(), FTree->visualItemRect(row), text);
    // Follow applies the in-sight check and StandClear to the first showing too.
    Follow();
    FTimer.start();
}

void TPanelErrorCallout::CommandGiven(const QUuid& panel)
{
    // With nothing shown FPanel is null, so even a null panel id closes nothing.
    if (!FPanel.isNull() && panel == FPanel)
        Close();
}

void TPanelErrorCallout::Close()
{
    FTimer.stop();
    FPanel = QUuid();
    FText.clear();
    if (FTip)
        FTip->hide();
}

bool TPanelErrorCallout::IsShown() const
{
    return FTip && FTip->isVisible();
}

void TPanelErrorCallout::Follow()
{
    // After Close, FPanel is null, so later scrolls never bring back a closed callout.
    if (!FTip || FPanel.isNull())
        return;
    QTreeWidgetItem* row = FTree && FRowOf ? FRowOf(FPanel) : nullptr;
    if (!row) {
        // The panel's row is gone (the site went away): so is its error.
        Close();
        return;
    }
    const QRect rect = FTree->visualItemRect(row);
    // A row under a folded parent gives an invalid rect, and a row scrolled away lies outside the
    // viewport.
    const bool inSight = FTree->isVisible() && rect.isValid() && FTree->viewport()->rect().intersects(rect);
    if (!inSight) {
        // Only hidden, with FPanel kept: scrolling back before the timer ends shows it again.
        FTip->hide();
        return;
    }
    FTip->MoveTo(FTree->viewport(), rect);
    FTip->setVisible(true);
    FTip->raise();
    StandClear();
}

void TPanelErrorCallout::StandClear()
{
    QList<QWidget*> open;
    // The popup list is read anew each time, and a popup seen for the first time is filtered once
    // from then on.
    for (QWidget* popup : FPopups ? FPopups() : QList<QWidget*>()) {
        if (!popup)
            continue;
        if (!FWatched.contains(popup)) {
            FWatched << popup;
            popup->installEventFilter(this);
        }
        if (popup->isVisible())
            open << popup;
    }
    const auto placeOf = [this](const QWidget* popup) {
        // A popup's place in the owner's coordinates, from its global top-left, so popups of any
        // parent compare alike.
        return QRect(FOwner->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->size());
    };
    const auto covers = [&](const QRect& at) {
        return std::any_of(
            open.begin(), open.end(), [&](const QWidget* popup) { return placeOf(popup).intersects(at); });
    };
    // Follow has just moved the tip to its row, so a closed popup leaves it back there.
    const QRect at = FTip->geometry();
    if (!covers(at))
        return;
    // Beside the popup first, at the height of the row: the point then shows the popup of the panel.
    QList<QPoint> places;
    for (const QWidget* popup : open) {
        const QRect taken = placeOf(popup);
        // Candidates per popup are right of it, then below, then above. For a popup at x 100..299,
        // y 50..149 and a 120×40 tip at (150,80), they are (300,80), (150,150) and (150,10).
        places << QPoint(taken.right() + 1, at.top()) << QPoint(at.left(), taken.bottom() + 1)
               << QPoint(at.left(), taken.top() - at.height());
    }
    for (const QPoint& place : places) {
        const QRect candidate(place, at.size());
        // The first candidate fully inside the owner and over no open popup wins.
        if (FOwner->rect().contains(candidate) && !covers(candidate)) {
            FTip->move(place);
            return;
        }
    }
    // stackUnder works only among siblings, so only popups sharing the tip's parent go above it.
    for (QWidget* popup : open)
        if (popup->parentWidget() == FTip->parentWidget() && placeOf(popup).intersects(at))
            FTip->stackUnder(popup);
}

void TPanelErrorCallout::Raise()
{
    // A tip hidden because its row is out of sight is not shown here; the next scroll does that.
    if (IsShown())
        Follow();
}

bool TPanelErrorCallout::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
        if ((FTree && (watched == FTree.data() || watched == FTree->viewport()))
            || (watched->isWidgetType() && FWatched.contains(static_cast<QWidget*>(watched))))
            Follow();
        break;
    default:
        break;
    }
    // The event is never consumed: the tree and popups still get it.
    return QObject::eventFilter(watched, event);
}
