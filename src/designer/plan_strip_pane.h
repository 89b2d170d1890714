#pragma once
// The plan strip of plandesk's window, below the plan view: a grip along its top edge that gives the
// strip or the plan view more room, the scrolling row of plan cards, the add-plan button and the (hidden)
// camera list. Its widgets belong to the section they are made in.
#include <QObject>

#include <functional>

class QEvent;
class QFrame;
class QListWidget;
class QScrollArea;
class QToolButton;
class QWidget;

class TPlanStripPane : public QObject {
    Q_OBJECT

public:
    // Made in section; makeAddButton makes the add-plan button in the strip's frame. A drag of the grip
    // is measured against the central widget (below its header) and calls resized after each new height.
    TPlanStripPane(QWidget& section, const QWidget& central, const QWidget& header,
        const std::function<QToolButton*(QWidget*)>& makeAddButton, std::function<void()> resized);

    // The strip's grip: a press starts a drag, a move resizes the strip, a release ends it.
    bool StripGripEvent(QEvent& event);
    // The plan cards go (the plan desk makes them anew with the next site).
    void ClearPlanStrip();

    QFrame* Panel_virt_zones() const { return FPanelVirtZones; }
    QScrollArea* VirtZonesScrollBox() const { return FScroll; }
    QWidget* PlanStrip() const { return FPlanStrip; }
    QToolButton* addPlanButton() const { return FAddPlanButton; }
    QListWidget* CameraList() const { return FCameraList; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QWidget& FCentral;
    const QWidget& FHeader;
    std::function<void()> FResized;
    bool FResizingPlanStrip = false;

    QFrame* FPanelVirtZones = nullptr;
    QFrame* FStripGrip = nullptr;
    QScrollArea* FScroll = nullptr;
    QWidget* FPlanStrip = nullptr;
    QToolButton* FAddPlanButton = nullptr;
    QListWidget* FCameraList = nullptr;
};
