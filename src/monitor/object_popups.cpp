/*
 * Builds one popup for each kind of supervised object around a single shared context, sends a
 * click on a plan item or object to the popup of its kind, and hides every popup when the timer
 * fires. The constructor fills the context with the hooks, the timer and wrappers that call this
 * object's CodePrompt and SendMail at call time, so functions swapped in later still reach every
 * popup. A popup calls the context's Opening before it shows, which hides other frames with the
 * same object name. MouseDown writes the mouse position and anchor into the context before it
 * hands the click on, so the popup reads them from there.
 */
#include "monitor/object_popups.h"

#include "model/fire/sensor_object.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/services/log_file.h"
#include "model/services/thread_base.h"
#include "model/services/vantor_log.h"
#include "model/ui/image_sensor.h"
#include "model/ui/plan_item_graphic.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"
#include "monitor/fire_device_popup.h"
#include "monitor/fire_panel_popup.h"
#include "monitor/fire_zone_popup.h"
#include "monitor/kelto_area_popup.h"
#include "monitor/kelto_siren_popup.h"
#include "monitor/kelto_zone_popup.h"
#include "monitor/vostrel_area_popup.h"
#include "monitor/vostrel_panel_popup.h"
#include "monitor/vostrel_pgm_popup.h"
#include "monitor/vostrel_zone_popup.h"
#include "records/email_sender.h"

#include <QFrame>
#include <QGraphicsItem>
#include <QTimer>

TObjectPopups::TObjectPopups(TPopupHooks hooks, QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("ObjectPopups"));
    // Copied before the hooks are moved into the context below, because the moved-from hooks may
    // be empty after the move.
    CodePrompt = hooks.CodePrompt;
    SendMail
        = [](const TEmailSettings& receiver, const QString& body) { TEmailSender::Post(receiver, body); };

    timer_popups = new QTimer(this);
    timer_popups->setObjectName(QStringLiteral("timer_popups"));
    // The timer goes to every popup through the context, and the popups start it.
    timer_popups->setInterval(5000);
    connect(timer_popups, &QTimer::timeout, this, &TObjectPopups::timer_popupsTimer);

    FContext.Hooks = std::move(hooks);
    FContext.Timer = timer_popups;
    // The popups ask and mail through this object's functions, which tests and the window may replace.
    FContext.CodePrompt = [this] { return CodePrompt ? CodePrompt() : QStringLiteral("CANCELED"); };
    // If SendMail is empty the mail is dropped without notice. If CodePrompt is empty, the prompt
    // above answers "CANCELED" as though the operator had cancelled.
    FContext.SendMail = [this](const TEmailSettings& receiver, const QString& body) {
        if (SendMail)
            SendMail(receiver, body);
    };
    FContext.Opening = [this](QFrame* popup) { HideLookalikes(popup); };

    // All ten popups are built on the same context and get this object.
    FFireDevice = new TFireDevicePopup(FContext, this);
    FFireZone = new TFireZonePopup(FContext, this);
    FFirePanel = new TFirePanelPopup(FContext, this);
    FVostrelArea = new TVostrelAreaPopup(FContext, this);
    FKeltoArea = new TKeltoAreaPopup(FContext, this);
    FVostrelZone = new TVostrelZonePopup(FContext, this);
    FKeltoZone = new TKeltoZonePopup(FContext, this);
    FKeltoSiren = new TKeltoSirenPopup(FContext, this);
    FVostrelPGM = new TVostrelPGMPopup(FContext, this);
    FVostrelPanel = new TVostrelPanelPopup(FContext, this);
}

TObjectPopups::~TObjectPopups() = default;

TPopupTarget TObjectPopups::TargetOfPlanItem(const QGraphicsItem* graphic)
{
    // A click may land on a part of the item (its caption, its overlay): the item is the top one.
    for (const QGraphicsItem* item = graphic; item; item = item->parentItem()) {
        // A device icon with no Sensor does not stop the walk, so its parent is checked next. For
        // example, a click on a caption inside a device icon resolves to the icon's device.
        if (const auto* device = dynamic_cast<const TimageSensor*>(item); device && device->Sensor)
            return TPopupTarget(device->Sensor);
        // The first plan item view ends the walk even when its presentation is of no popup kind,
        // and then the target is empty.
        if (const auto* view = dynamic_cast<const TPlanItemGraphic*>(item))
            return TargetOfPresentation(view->Presentation());
    }
    return {};
}

TPopupTarget TObjectPopups::TargetOfPresentation(TPlanItemPresentation* item)
{
    // Only the four intruder kinds below give a target. Any other presentation gives an empty
    // target, and so does null, because dynamic_cast of null yields null.
    if (auto* zone = dynamic_cast<TVostrelZone*>(item))
        return TPopupTarget(zone);
    if (auto* pgm = dynamic_cast<TVostrelPGM*>(item))
        return TPopupTarget(pgm);
    if (auto* zone = dynamic_cast<TKeltoZone*>(item))
        return TPopupTarget(zone);
    if (auto* siren = dynamic_cast<TKeltoSiren*>(item))
        return TPopupTarget(siren);
    return {};
}

QList<TObjectPopup*> TObjectPopups::Kinds() const
{
    // The order here sets the order of the frames that Popups returns.
    return { FFireDevice, FFireZone, FFirePanel, FVostrelArea, FKeltoArea, FVostrelZone, FKeltoZone,
        FKeltoSiren, FVostrelPGM, FVostrelPanel };
}

TObjectPopup* TObjectPopups::PopupOf(const TPopupTarget& target) const
{
    // Fire kinds are tried first and the first match wins. A Kelto panel matches no kind, so it
    // falls through to null.
    if (target.As<TPanelObject>())
        return FFirePanel;
    if (target.As<TzoneObject>())
        return FFireZone;
    if (target.As<TsensorObject>())
        return FFireDevice;
    if (target.As<TVostrelPanel>())
        return FVostrelPanel;
    if (target.As<TVostrelArea>())
        return FVostrelArea;
    if (target.As<TVostrelZone>())
        return FVostrelZone;
    if (target.As<TVostrelPGM>())
        return FVostrelPGM;
    if (target.As<TKeltoArea>())
        return FKeltoArea;
    if (target.As<TKeltoZone>())
        return FKeltoZone;
    if (target.As<TKeltoSiren>())
        return FKeltoSiren;
    return nullptr;
}

QList<QFrame*> TObjectPopups::Popups() const
{
    QList<QFrame*> frames;
    // Frames are appended kind by kind, and one kind may add several frames.
    for (const TObjectPopup* kind : Kinds())
        frames += kind->Frames();
    return frames;
}

void TObjectPopups::MouseDown(
    const TPopupTarget& target, Qt::MouseButton button, const QPoint& globalPos, const QRect& anchor)
{
    // These are stored even when the click is ignored below, so they always hold the last click.
    FContext.Mouse = globalPos;
    FContext.Anchor = anchor;
    try {
        const bool fire = target.As<TPanelObject>() || target.As<TzoneObject>() || target.As<TsensorObject>();
        // Fire items are remembered on any click; intruder items on the right button only, and then the
        // one clicked is the only intruder item remembered.
        if (!fire) {
            // An empty target or any other button on an intruder item does nothing, and it also
            // forgets nothing.
            if (target.IsEmpty() || button != Qt::RightButton)
                return;
            // Earlier intruder items are forgotten first, including when the new target is a Kelto
            // panel. A Kelto panel is only remembered and opens no popup.
            ForgetIntruderItems();
            if (auto* panel = target.As<TKeltoPanel>()) {
                GlobalKeltoPanel = panel;
                return;
            }
        }
        // A fire target reaches this line on any button, and the popup's own MouseDown decides
        // what that button does.
        if (TObjectPopup* popup = PopupOf(target))
            popup->MouseDown(target, button);
    } catch (...) {
        // No error from choosing or opening a popup reaches the caller. It goes to the hooks' log
        // when Log is set and returns one, and otherwise it is written as a warning.
        const QString line = QStringLiteral("Error in showing popup: ")
            + TVantorThreadBase::FormatError(std::current_exception());
        if (TLogFile* log = FContext.Hooks.Log ? FContext.Hooks.Log() : nullptr)
            log->SetMsg(line);
        else
            TVantorLog::Warning("TObjectPopups", line);
    }
}

void TObjectPopups::HideLookalikes(QFrame* popup)
{
    // Lookalikes are found by object name, and the popup that is opening is skipped.
    for (QFrame* other : Popups())
        if (other != popup && other->objectName() == popup->objectName())
            other->hide();
}

void TObjectPopups::timer_popupsTimer()
{
    // ForgetItems also calls this, so forgetting items hides every popup as well.
    for (QFrame* popup : Popups())
        popup->hide();
    timer_popups->stop();
}

void TObjectPopups::ForgetIntruderItems()
{
    // The three fire kinds are left out, so remembered fire items survive a right click on an
    // intruder item.
    for (TObjectPopup* kind : { static_cast<TObjectPopup*>(FVostrelArea),
             static_cast<TObjectPopup*>(FKeltoArea), static_cast<TObjectPopup*>(FVostrelZone),
             static_cast<TObjectPopup*>(FKeltoZone), static_cast<TObjectPopup*>(FKeltoSiren),
             static_cast<TObjectPopup*>(FVostrelPGM), static_cast<TObjectPopup*>(FVostrelPanel) })
        kind->ForgetItem();
    GlobalKeltoPanel = nullptr;
}

void TObjectPopups::ForgetItems()
{
    // Popups are hidden before their items are forgotten, so no popup stays on screen after its
    // item is gone.
    timer_popupsTimer();
    for (TObjectPopup* kind : Kinds())
        kind->ForgetItem();
    GlobalKeltoPanel = nullptr;
}
