/*
 * Turns an operator's fire command that failed into what the operator sees. FromClient maps the
 * Modbus client's failure onto a TFireCommandFailure, and Key and Fallback give that reason's
 * language key and English text. Report builds one error row from the job's panel, command text,
 * zone and detector, hands it to the sink's log, and then posts the command error callout. Report
 * uses Key twice: the translated reason fills the row, while the raw key follows the panel's GUID
 * and "|" in the MsgError text.
 */
#include "fire_link/fire_command_errors.h"

#include "fire_link/bulk_command.h"
#include "fire_link/fire_event_row.h"
#include "fire_link/fire_link_sink.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/services/value_text.h"
#include "records/event_log_item.h"

namespace {

// The error row's text colour, as ARGB with full alpha; the panel states' error and fire rows use
// the same value.
constexpr quint32 Firebrick = 0xFFB22222;

} // namespace

// Only four client failures have a reason of their own.
TFireCommandFailure TFireCommandErrors::FromClient(TModbusClient::TFailure failure)
{
    switch (failure) {
    case TModbusClient::TFailure::Refused:
        return TFireCommandFailure::Refused;
    case TModbusClient::TFailure::ConnectionRefused:
        return TFireCommandFailure::ConnectionRefused;
    case TModbusClient::TFailure::NoDescriptor:
        return TFireCommandFailure::NoDescriptor;
    case TModbusClient::TFailure::Unreachable:
        return TFireCommandFailure::Unreachable;
    // Every other client failure becomes NotAnswered, the reason that says the command was sent
    // but got no answer.
    default:
        return TFireCommandFailure::NotAnswered;
    }
}

// NotAnswered breaks out to the return after the switch. That return also catches any value
// outside the enumeration, so the function always yields a key.
QString TFireCommandErrors::Key(TFireCommandFailure why)
{
    switch (why) {
    case TFireCommandFailure::Refused:
        return QStringLiteral("log_event_command_refused");
    case TFireCommandFailure::ConnectionRefused:
        return QStringLiteral("log_event_command_connection_refused");
    case TFireCommandFailure::NoDescriptor:
        return QStringLiteral("log_event_command_no_connection_left");
    case TFireCommandFailure::Unreachable:
        return QStringLiteral("log_event_command_not_reached");
    case TFireCommandFailure::Offline:
        return QStringLiteral("log_event_command_offline");
    case TFireCommandFailure::NotAnswered:
        break;
    }
    return QStringLiteral("log_event_command_not_answered");
}

// Laid out like Key, so a reason and its English text always pair up, with NotAnswered's text as
// the last resort.
QString TFireCommandErrors::Fallback(TFireCommandFailure why)
{
    switch (why) {
    case TFireCommandFailure::Refused:
        return QStringLiteral("The panel refused the command");
    case TFireCommandFailure::ConnectionRefused:
        return QStringLiteral("The panel refused the connection: the command was not sent");
    case TFireCommandFailure::NoDescriptor:
        return QStringLiteral(
            "No further connection can be opened (open-files limit): the command was not sent");
    case TFireCommandFailure::Unreachable:
        return QStringLiteral("The panel cannot be reached: the command was not sent");
    case TFireCommandFailure::Offline:
        return QStringLiteral("The panel is offline: the command was not sent");
    case TFireCommandFailure::NotAnswered:
        break;
    }
    return QStringLiteral("The panel did not answer the command");
}

void TFireCommandErrors::Report(TFireLinkSink& sink, const TBulkCommand& job, TFireCommandFailure why)
{
    const TPanelObject* panel = job.Panel;
    // Only an operator's command that names a panel gets a row: the row needs the panel's name and
    // the callout needs its GUID.
    if (!job.IsOperatorCommand() || !panel)
        return;
    const QString reason = sink.Translate(Key(why), Fallback(why));
    // A job without a language key shows its CommandName as it is; otherwise CommandName is only
    // the fallback of the translation.
    QString command
        = job.CommandKey.isEmpty() ? job.CommandName : sink.Translate(job.CommandKey, job.CommandName);
    QString zoneText;
    // The zone text fills the row's zone field even when a detector is named. For example, zone
    // index 3 named "Hall" gives "[3] Hall".
    if (job.Zone)
        zoneText = QStringLiteral("[%1] %2").arg(job.Zone->xmlZoneIndex()).arg(job.Zone->CustomName());
    // The command value names the detector if the job has one, else the zone. For example, command
    // "X" on zone 3 "Hall" with no detector becomes "X - [3] Hall".
    if (job.Sensor)
        command += QStringLiteral(" - ") + job.Sensor->CustomName();
    else if (job.Zone)
        command += QStringLiteral(" - ") + zoneText;

    TFireEventRow row;
    row.Labels = { sink.Translate(QStringLiteral("log_message_label_panel"), QStringLiteral("Panel")),
        sink.Translate(QStringLiteral("log_event_command"), QStringLiteral("Command")),
        sink.Translate(QStringLiteral("log_message_label_error"), QStringLiteral("Error")) };
    row.Values = { panel->Name(), command, reason };
    row.TextColor = Firebrick;
    row.EventState = reason;
    // The device field is the detector as "[number] name" when the job names one, otherwise the
    // whole command text.
    row.EventDevice = job.Sensor
        ? QStringLiteral("[%1] %2").arg(job.Sensor->NumberinTview(), job.Sensor->CustomName())
        : command;
    row.EventZone = zoneText;
    row.EventPanel = panel->Name();
    // A command that failed waits for the operator, as every error row does.
    row.BothLogs = true;
    row.EventKey = QStringLiteral("error");
    sink.AddToLog(row.Make());
    // The callout text is the panel's GUID text, "|" and the untranslated key, for example the
    // GUID followed by "|log_event_command_offline".
    sink.MsgError(TValueText::GuidToText(panel->ID()) + QLatin1Char('|') + Key(why));
}
