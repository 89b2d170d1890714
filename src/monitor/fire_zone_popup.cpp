/*
 * Builds the zone popup with its one enable switch. The popup opens on a right click at a zone
 * whose panel is manually online, for users holding the zone right, and the switch's state goes to
 * the panel as a zone job. ZoneMouseDown stores every non-null zone in GlblZoneObject, and
 * ZoneCommand reads it back when the switch is clicked.
 */
#include "monitor/fire_zone_popup.h"

#include "fire_link/bulk_command.h"
#include "model/fire/panel_object.h"
#include "model/fire/zone_object.h"
#include "monitor/operator_jobs.h"
#include "shell/user_access.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>

TFireZonePopup::TFireZonePopup(TPopupContext& context, QObject* parent)
    : TObjectPopup(context, parent)
{
    PopUp_Enable_disable_zone = NewPopup(
        QStringLiteral("PopUp_Enable_disable_zone"), zonePop_label, QStringLiteral("zonePop_label"));
    zone_disable_switch = NewSwitch(
        PopUp_Enable_disable_zone, QStringLiteral("zone_disable_switch"), QStringLiteral("Enable / Disable"));
    connect(zone_disable_switch, &QCheckBox::clicked, this, &TFireZonePopup::zone_disable_switchClick);
}

void TFireZonePopup::MouseDown(const TPopupTarget& target, Qt::MouseButton button)
{
    ZoneMouseDown(target.As<TzoneObject>(), button);
}

void TFireZonePopup::ZoneMouseDown(TzoneObject* zone, Qt::MouseButton button)
{
    if (!zone)
        return;
    // The zone is stored before the panel lookup, so a zone without a panel still becomes the
    // target of the switch.
    GlblZoneObject = zone;
    TPanelObject* panel = FirePanel(zone->PanelID());
    if (!panel) {
        if (FContext.Hooks.DebugMode())
            Log(QStringLiteral("ERROR Panel is null"));
        return;
    }
    if (button != Qt::RightButton || !panel->ManualOnlineStatus()
        || !CheckUserAccess(int(TUserAction::FireZonePopup)))
        return;
    // Example: zone index 5 and name Lobby give "[05] Lobby", with the index zero-padded to two
    // digits.
    zonePop_label->setText(
        QStringLiteral("[%1] ").arg(zone->xmlZoneIndex(), 2, 10, QLatin1Char('0')) + zone->CustomName());
    FireWidth(PopUp_Enable_disable_zone, zonePop_label);
    // The switch shows the state the panel reported for the zone (its copies on the plans carry no
    // state of their own); the project's setting only until the panel has reported one.
    const TzoneObject* reported = panel->getZoneByID(zone->ID());
    // The panel's copy is found by the zone's ID, and a missing copy counts the same as no report.
    const std::int32_t word = reported ? reported->isDisabled() : TzoneObject::NoDisablement;
    SetChecked(zone_disable_switch,
        word == TzoneObject::NoDisablement ? zone->IsEnabled() : !TzoneObject::IsDisabledWord(word));
    Open(PopUp_Enable_disable_zone, FirePopupMs, false);
}

void TFireZonePopup::zone_disable_switchClick()
{
    try {
        ZoneCommand();
    } catch (...) {
        ReportError(QStringLiteral("Error in zone command: "));
    }
}

void TFireZonePopup::ZoneCommand()
{
    TzoneObject* zone = GlblZoneObject;
    if (!zone
        || !MayRun(
            int(TUserAction::FireZonePopup), QStringLiteral("zone enable/disable"), zone_disable_switch))
        return;
    TPanelObject* panel = FirePanel(zone->PanelID());
    if (!panel)
        return;
    // The switch's state after the click is the requested state; checked means enabled, matching
    // how it was set on opening.
    RouteFireJob(TOperatorJobs::ZoneCommand(
        *panel, *zone, zone_disable_switch->isChecked(), FContext.Hooks.OperationLog()));
    FadePopupOf(zone_disable_switch);
}
