#pragma once
// The popups of the monitor's supervised objects and the commands they give. A right click on a fire
// panel, zone or device, or on an intruder panel, area, zone, output or siren, opens the popup of its
// kind next to the item, with its caption, its present state and the commands the logged-in operator
// may give. Each kind has its popup class (src/monitor/popups); TObjectPopups builds them, picks the
// one of the item clicked and closes them all when the popup timer runs out. A command is checked
// against the operator's rights again when it runs, is built by TOperatorJobs and goes to the executor
// of the item's panel; intruder commands first ask for the panel user code.
#include "monitor/fire_device_popup.h"
#include "monitor/fire_panel_popup.h"
#include "monitor/fire_zone_popup.h"
#include "monitor/kelto_area_popup.h"
#include "monitor/kelto_siren_popup.h"
#include "monitor/kelto_zone_popup.h"
#include "monitor/object_popup.h"
#include "monitor/popup_hooks.h"
#include "monitor/popup_target.h"
#include "monitor/vostrel_area_popup.h"
#include "monitor/vostrel_panel_popup.h"
#include "monitor/vostrel_pgm_popup.h"
#include "monitor/vostrel_zone_popup.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

class QFrame;
class QGraphicsItem;
class QTimer;
class TEmailSettings;
class TKeltoPanel;
class TPlanItemPresentation;

class TObjectPopups : public QObject {
    Q_OBJECT

public:
    static constexpr int IntruderPopupMs = TObjectPopup::IntruderPopupMs;
    static constexpr int FirePopupMs = TObjectPopup::FirePopupMs;

    // The popups lie in hooks.Window and reach the window through the hooks only.
    explicit TObjectPopups(TPopupHooks hooks, QObject* parent = nullptr);
    ~TObjectPopups() override;

    // A click on an item: the right button opens the item's popup when the operator may use it; any
    // button remembers the fire item clicked. globalPos: where the mouse was; anchor: the item's
    // rectangle on screen (the panel popup opens to its right; empty: at the mouse).
    void MouseDown(const TPopupTarget& target, Qt::MouseButton button, const QPoint& globalPos,
        const QRect& anchor = QRect());

    // The plan item views: a fire device's icon holds its device; an intruder item's view holds the item.
    static TPopupTarget TargetOfPlanItem(const QGraphicsItem* graphic);
    static TPopupTarget TargetOfPresentation(TPlanItemPresentation* item);

    // The code prompt: the code typed, or "CANCELED". The default is the hooks' prompt.
    std::function<QString()> CodePrompt;
    // Starts one alarm mail (default: the records' mail sender).
    std::function<void(const TEmailSettings& receiver, const QString& body)> SendMail;

    // ---- the popup of each kind ----
    TFirePanelPopup& FirePanelPopup() const { return *FFirePanel; }
    TFireZonePopup& FireZonePopup() const { return *FFireZone; }
    TFireDevicePopup& FireDevicePopup() const { return *FFireDevice; }
    TVostrelPanelPopup& VostrelPanelPopup() const { return *FVostrelPanel; }
    TVostrelAreaPopup& VostrelAreaPopup() const { return *FVostrelArea; }
    TVostrelZonePopup& VostrelZonePopup() const { return *FVostrelZone; }
    TVostrelPGMPopup& VostrelPGMPopup() const { return *FVostrelPGM; }
    TKeltoAreaPopup& KeltoAreaPopup() const { return *FKeltoArea; }
    TKeltoZonePopup& KeltoZonePopup() const { return *FKeltoZone; }
    TKeltoSirenPopup& KeltoSirenPopup() const { return *FKeltoSiren; }
    // The popup of the item's kind; none for no item and for a Kelto panel (it offers no popup).
    TObjectPopup* PopupOf(const TPopupTarget& target) const;
    // Every popup frame.
    QList<QFrame*> Popups() const;

    // Hides every popup when it runs out.
    QTimer* timer_popups = nullptr;
    // The Kelto panel of the last right click (remembered only).
    TKeltoPanel* GlobalKeltoPanel = nullptr;

    // Hides every popup and stops the timer.
    void timer_popupsTimer();
    // Forgets every item (the site is going away).
    void ForgetItems();

private:
    // The popups of every kind, in the order their frames are listed.
    QList<TObjectPopup*> Kinds() const;
    // A right click on an intruder item: only its item is remembered from then on.
    void ForgetIntruderItems();
    // The kinds that share a look share their frame's name: one of them is shown at a time.
    void HideLookalikes(QFrame* popup);

    TPopupContext FContext;
    TFireDevicePopup* FFireDevice = nullptr;
    TFireZonePopup* FFireZone = nullptr;
    TFirePanelPopup* FFirePanel = nullptr;
    TVostrelAreaPopup* FVostrelArea = nullptr;
    TKeltoAreaPopup* FKeltoArea = nullptr;
    TVostrelZonePopup* FVostrelZone = nullptr;
    TKeltoZonePopup* FKeltoZone = nullptr;
    TKeltoSirenPopup* FKeltoSiren = nullptr;
    TVostrelPGMPopup* FVostrelPGM = nullptr;
    TVostrelPanelPopup* FVostrelPanel = nullptr;
};
