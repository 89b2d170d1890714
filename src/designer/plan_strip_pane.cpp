/*
 * Builds the strip pane below the plan view: a grip along the top edge, then a row holding the
 * scrolling plan strip, the add-plan button and a hidden camera list. The pane's fixed height fits
 * the grip, the margins, one card and the horizontal scroll bar. The pane filters the grip's mouse
 * events. A press on the grip starts a drag, each move asks TPlanViewMath for a new height and
 * reports it through FResized, and a release ends the drag.
 */
#include "designer/plan_strip_pane.h"

#include "designer/plan_view_math.h"
#include "shell/pane_frame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The room around the cards.
constexpr int StripMargin = 4;
// These room sizes also feed the pane's fixed height, so changing any of them changes the strip's
// height.
constexpr int CardsTop = 6;
constexpr int CardsBottom = 6;
constexpr int CardSpacing = 8;

} // namespace

TPlanStripPane::TPlanStripPane(QWidget& section, const QWidget& central, const QWidget& header,
    const std::function<QToolButton*(QWidget*)>& makeAddButton, std::function<void()> resized)
    : FCentral(central)
    , FHeader(header)
    , FResized(std::move(resized))
{
    FPanelVirtZones
        = TPaneFrame::Panel(QStringLiteral("Panel_virt_zones"), &section, QStringLiteral("PanelMini"));
    auto* stripColumn = new QVBoxLayout(FPanelVirtZones);
    stripColumn->setContentsMargins(0, 0, 0, 0);
    stripColumn->setSpacing(0);
    // The grip along the strip's top edge: dragging it gives the strip or the plan view more room.
    FStripGrip = TPaneFrame::Panel(
        QStringLiteral("Panel_resize_right"), FPanelVirtZones, QStringLiteral("ResizePanelTop"));
    FStripGrip->setFixedHeight(TPlanViewMath::StripGripHeight);
    FStripGrip->setCursor(Qt::SizeVerCursor);
    FStripGrip->installEventFilter(this);
    stripColumn->addWidget(FStripGrip);
    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(StripMargin, StripMargin, StripMargin, StripMargin);
    stripColumn->addLayout(strip, 1);
    FScroll = new QScrollArea(FPanelVirtZones);
    FScroll->setObjectName(QStringLiteral("VirtZonesScrollBox"));
    FScroll->setWidgetResizable(true);
    FScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FPlanStrip = new QWidget(FScroll);
    FPlanStrip->setObjectName(QStringLiteral("PlanStrip"));
    // A TPlanStrip given this widget keeps this layout and its trailing stretch, since it only
    // makes a layout when the widget has none.
    auto* cards = new QHBoxLayout(FPlanStrip);
    cards->setContentsMargins(CardSpacing, CardsTop, CardSpacing, CardsBottom);
    cards->setSpacing(CardSpacing);
    cards->addStretch(1);
    FScroll->setWidget(FPlanStrip);
    strip->addWidget(FScroll, 1);
    FAddPlanButton = makeAddButton(FPanelVirtZones);
    strip->addWidget(FAddPlanButton);
    FCameraList = new QListWidget(FPanelVirtZones);
    FCameraList->setObjectName(QStringLiteral("CameraList"));
    FCameraList->setFixedWidth(260);
    // The camera group is kept out of sight: the camera editor lists the cameras.
    FCameraList->hide();
    strip->addWidget(FCameraList);
    // Tall enough for a whole card above the strip's scroll bar.
    FPanelVirtZones->setFixedHeight(TPlanViewMath::StripGripHeight + 2 * StripMargin
        + 2 * FScroll->frameWidth() + CardsTop + TPlanViewMath::CardHeight + CardsBottom
        + FScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FScroll));
}

bool TPlanStripPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FStripGrip && StripGripEvent(*event))
        return true;
    // Events the grip does not consume, and events of other watched objects, go on as usual.
    return QObject::eventFilter(watched, event);
}

bool TPlanStripPane::StripGripEvent(QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        FResizingPlanStrip = true;
        return true;
    case QEvent::MouseButtonRelease:
        FResizingPlanStrip = false;
        return true;
    case QEvent::MouseMove: {
        // A move without a prior press on the grip is passed on.
        if (!FResizingPlanStrip)
            return false;
        const QPointF inGrip = static_cast<QMouseEvent&>(event).position();
        // dy is the pointer's offset from the pane's top, and pointerY is the pointer's height
        // within the central widget.
        const int dy = FStripGrip->mapTo(FPanelVirtZones, inGrip.toPoint()).y();
        const int pointerY = FStripGrip->mapTo(&FCentral, inGrip.toPoint()).y();
        // When no height comes back, the strip keeps its height and FResized is not called.
        if (const std::optional<int> height = TPlanViewMath::StripHeightAfterDrag(
                FPanelVirtZones->height(), dy, pointerY, FCentral.height(), FHeader.height())) {
            FPanelVirtZones->setFixedHeight(*height);
            if (FResized)
                FResized();
        }
        // A move during a drag is consumed even when the height stays.
        return true;
    }
    default:
        return false;
    }
}

void TPlanStripPane::ClearPlanStrip()
{
    // Only direct QToolButton children are deleted. The layout's stretch is not a widget, so it
    // stays in place.
    for (QToolButton* card : FPlanStrip->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        delete card;
}
