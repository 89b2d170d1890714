/*
 * Builds the jobs for the operator's popup commands as owned objects for the caller to hand on.
 * Nothing is sent from here. A fire command is a TBulkCommand of register operations over the
 * panel's connection parameters. A device command adds a normal-priority read-back of the device
 * after its priority write. An intruder command is a bulk-command object for its panel type that
 * carries the command type, the target item, and for areas the arm mode byte, the 32-bit area mask
 * (low byte first) and the operator's code. Name lookups map popup widget names to panel values,
 * area commands or output channels, and an unknown name gives none or 0.
 */
#include "monitor/operator_jobs.h"

#include "fire_link/bulk_command.h"
#include "fire_link/fire_register_map.h"
#include "intruder_link/kelto_bulk_commands.h"
#include "intruder_link/vostrel_bulk_commands.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/kelto/kelto_area.h"
#include "model/vostrel/vostrel_area.h"

namespace {

std::unique_ptr<ToperationParams> registerWrite(std::uint16_t reg, std::uint16_t value)
{
    auto params = std::make_unique<ToperationParams>();
    // The register goes in WordCommand and the value to write goes in Address, with RegType 0.
    params->CommandType = ToperationParams::Write;
    params->RegType = 0;
    params->WordCommand = reg;
    params->Address = value;
    return params;
}

std::unique_ptr<TOperation> operation(std::int32_t type, TOperationsEnum name, TLogFile* log,
    TsensorObject* sensor, const std::shared_ptr<TcommParams>& comm, std::unique_ptr<ToperationParams> params)
{
    // sensor is null for panel and zone writes and is the device for device commands. type sets
    // priority or normal.
    auto op = std::make_unique<TOperation>(type, name, log, sensor);
    op->SetCommParams(comm);
    op->SetOperationParams(std::move(params));
    return op;
}

// The read-back of a device's general state (module word: channels) where the poller reads it, by the
// panel type's own register map; the device's own plan only where its loop or number is no number.
std::unique_ptr<ToperationParams> readBack(
    const TPanelObject& panel, const TsensorObject& sensor, bool channels)
{
    bool loopOk = false;
    bool numberOk = false;
    // Both texts are trimmed before parsing, so " 2" parses as 2 and "2a" fails.
    const int loop = sensor.loopIndex().trimmed().toInt(&loopOk);
    const int number = sensor.NumberinTview().trimmed().toInt(&numberOk);
    const TFireRegisterMap map(panel.PanelType());
    // Falls back to the device's own prepared read when either text is not a number, when the loop
    // is outside 1..LoopCount of the map, or when the number is below 1. For example, loop "3" on
    // a two-loop map takes the fallback.
    if (!loopOk || !numberOk || loop < 1 || loop > map.LoopCount() || number < 1)
        return channels ? sensor.PrepareChannelRead() : sensor.PrepareGeneralRead();
    auto params = std::make_unique<ToperationParams>();
    params->CommandType = ToperationParams::Read;
    params->RegType = ToperationParams::InputRegister;
    // The channels read uses the module register. Otherwise a system sensor uses the static system
    // register, and any other device uses the map's general register.
    const int reg = channels      ? map.ModuleRegister(loop, number)
        : sensor.IsSystemSensor() ? TFireRegisterMap::SystemRegister(loop, number)
                                  : map.GeneralRegister(loop, number);
    // The register number is cast to 16 bits for Address, and it is read as an input register.
    params->Address = std::uint16_t(reg);
    return params;
}

// What the operator sees of the command when it is not carried out.
void setName(TBulkCommand& job, const QString& key, const QString& name)
{
    job.CommandKey = key;
    job.CommandName = name;
}

template <class Job>
void setArea(Job& job, TOperatorJobs::TAreaCommand command, const std::array<std::uint8_t, 4>& mask,
    const QString& code)
{
    // Vostrel and Kelto jobs are different types that share these three fields, so one template
    // fills both.
    job.GuardByte = TOperatorJobs::ArmMode(command);
    job.GuardGroup = mask;
    job.TainaMainaField = code;
}

std::int32_t areaType(TOperatorJobs::TAreaCommand command)
{
    // Full, Stay and Sleep share the AreaSet type and differ only in the arm mode byte. Disarm is
    // the only command that becomes AreaReset.
    return command == TOperatorJobs::TAreaCommand::Disarm ? TUDLBulkCommands::AreaReset
                                                          : TUDLBulkCommands::AreaSet;
}

} // namespace

namespace {

const std::array<TOperatorJobs::TPanelButton, 9>& panelButtons()
{
    using TPanelButton = TOperatorJobs::TPanelButton;
    // The table is built once, on the first call. Values run 1 to 9 in row order. DelayOverride
    // has no key or fallback, so its job keeps the generic name. Only Reset and Evacuate carry a
    // mail class.
    static const std::array<TPanelButton, 9> buttons { {
        { QStringLiteral("ResetPnlBtn"), 1, QStringLiteral("log_event_command_reset"),
            QStringLiteral("Reset"), TEventType::Reset },
        { QStringLiteral("EvacuateBtn"), 2, QStringLiteral("log_event_command_evacuate"),
            QStringLiteral("Evacuate"), TEventType::Evacuate },
        { QStringLiteral("SilenceBuzzerBtn"), 3, QStringLiteral("log_event_command_silence_buzzer"),
            QStringLiteral("Silence Buzzer"), TEventType::None },
        { QStringLiteral("SounderSilenceBtn"), 4, QStringLiteral("log_event_command_silence_sounder"),
            QStringLiteral("Silence Sounder"), TEventType::None },
        { QStringLiteral("DelayOverrideBtn"), 5, QString(), QString(), TEventType::None },
        { QStringLiteral("ResetAllBtn"), 6, QStringLiteral("log_event_command_reset_all"),
            QStringLiteral("Reset All"), TEventType::None },
        { QStringLiteral("EvacuateAllBtn"), 7, QStringLiteral("log_event_command_evacuate_all"),
            QStringLiteral("Evacuate All"), TEventType::None },
        { QStringLiteral("SilenceBuzzerAllBtn"), 8, QStringLiteral("log_event_command_silence_buzzer_all"),
            QStringLiteral("Silence Buzzer All"), TEventType::None },
        { QStringLiteral("SounderSilenceAllBtn"), 9, QStringLiteral("log_event_command_silence_sounder_all"),
            QStringLiteral("Silence Sounder All"), TEventType::None },
    } };
    return buttons;
}

} // namespace

std::optional<TOperatorJobs::TPanelButton> TOperatorJobs::PanelButton(const QString& name)
{
    // Linear search for an exact, case-sensitive name match, returning the first hit.
    for (const TPanelButton& button : panelButtons())
        if (button.Name == name)
            return button;
    return std::nullopt;
}

std::unique_ptr<TBulkCommand> TOperatorJobs::PanelCommand(TPanelObject& panel, int value, TLogFile* log)
{
    auto job = std::make_unique<TBulkCommand>();
    // PANEL_WRITE of the raw value to register 500, with no device attached. Any int is accepted
    // and cast to 16 bits.
    job->Add(operation(TOperation::Priority, TOperationsEnum::PANEL_WRITE, log, nullptr, panel.CommParams(),
        registerWrite(PanelCommandRegister, std::uint16_t(value))));
    job->Panel = &panel;
    // Named as its row names it; a value without a name of its own is a command all the same.
    setName(*job, QStringLiteral("log_event_command"), QStringLiteral("Command"));
    // The row name replaces the generic one only when it has a key. For example, value 2 gives
    // log_event_command_evacuate, while 5 or 42 stay "Command".
    for (const TPanelButton& button : panelButtons())
        if (button.Value == value && !button.Key.isEmpty())
            setName(*job, button.Key, button.Fallback);
    return job;
}

std::unique_ptr<TBulkCommand> TOperatorJobs::ZoneCommand(
    TPanelObject& panel, TzoneObject& zone, bool enabling, TLogFile* log)
{
    // For example, xmlZoneIndex 7 writes 71 when enabling and 70 when disabling, through a plain
    // WRITE to register 503.
    const int value = 10 * zone.xmlZoneIndex() + (enabling ? 1 : 0);
    auto job = std::make_unique<TBulkCommand>();
    job->Add(operation(TOperation::Priority, TOperationsEnum::WRITE, log, nullptr, panel.CommParams(),
        registerWrite(ZoneCommandRegister, std::uint16_t(value))));
    job->Panel = &panel;
    job->Zone = &zone;
    if (enabling)
        setName(*job, QStringLiteral("log_event_command_zone_enable"), QStringLiteral("Enable zone"));
    else
        setName(*job, QStringLiteral("log_event_command_zone_disable"), QStringLiteral("Disable zone"));
    return job;
}

std::unique_ptr<TBulkCommand> TOperatorJobs::SensorEnableCommand(
    TPanelObject& panel, TzoneObject& zone, TsensorObject& sensor, bool enabling, TLogFile* log)
{
    // The device gets the panel's connection parameters before its write is prepared, so it uses
    // the panel's connection from then on.
    sensor.SetCommParams(panel.CommParams());
    auto job = std::make_unique<TBulkCommand>();
    job->Add(operation(TOperation::Priority, TOperationsEnum::WRITE, log, &sensor, panel.CommParams(),
        sensor.PrepareEnableDisable(enabling)));
    // The read-back is queued after the write at normal priority and reads the general state, not
    // the module word.
    job->Add(operation(TOperation::Normal, TOperationsEnum::READ_GENERAL_STATE, log, &sensor,
        panel.CommParams(), readBack(panel, sensor, false)));
    job->Sensor = &sensor;
    job->Panel = &panel;
    job->Zone = &zone;
    if (enabling)
        setName(*job, QStringLiteral("log_event_command_device_enable"), QStringLiteral("Enable device"));
    else
        setName(*job, QStringLiteral("log_event_command_device_disable"), QStringLiteral("Disable device"));
    return job;
}

std::unique_ptr<TBulkCommand> TOperatorJobs::SensorChannelCommand(TPanelObject& panel, TzoneObject& zone,
    TsensorObject& sensor, int channel, bool switchingOn, TLogFile* log)
{
    sensor.SetCommParams(panel.CommParams());
    auto job = std::make_unique<TBulkCommand>();
    job->Add(operation(TOperation::Priority, TOperationsEnum::WRITE, log, &sensor, panel.CommParams(),
        sensor.PrepareChannelWrite(channel, switchingOn)));
    // A channel write is read back as READ_IO of the module word (readBack with channels set).
    job->Add(operation(TOperation::Normal, TOperationsEnum::READ_IO, log, &sensor, panel.CommParams(),
        readBack(panel, sensor, true)));
    job->Sensor = &sensor;
    job->Panel = &panel;
    job->Zone = &zone;
    if (switchingOn)
        setName(*job, QStringLiteral("log_event_command_output_on"), QStringLiteral("Output on"));
    else
        setName(*job, QStringLiteral("log_event_command_output_off"), QStringLiteral("Output off"));
    return job;
}

int TOperatorJobs::SwitchChannel(const QString& switchName, int channelOffset)
{
    // Every output switch counts from the device's first output, so a module whose outputs follow its
    // inputs switches its own third and fourth output, not the inputs' registers.
    static const std::array<std::pair<const char*, int>, 7> switches { {
        { "Pup_output1_Ch1", 1 },
        { "pup_output2_CH1", 1 },
        { "Pup_output4_CH1", 1 },
        { "pup_output2_CH2", 2 },
        { "Pup_output4_CH2", 2 },
        { "Pup_output4_CH3", 3 },
        { "Pup_output4_CH4", 4 },
    } };
    // Names must match exactly, including their mixed case ("Pup_" and "pup_", "Ch1" and "CH1").
    // For example, "Pup_output4_CH3" with offset 2 gives channel 5. An unknown name gives 0
    // whatever the offset.
    for (const auto& [name, number] : switches)
        if (switchName == QLatin1String(name))
            return channelOffset + number;
    return 0;
}

std::optional<TOperatorJobs::TAreaCommand> TOperatorJobs::AreaButton(const QString& name)
{
    if (name == QLatin1String("EareaFullBtn"))
        return TAreaCommand::Full;
    if (name == QLatin1String("EareaDisarmBtn"))
        return TAreaCommand::Disarm;
    if (name == QLatin1String("EareaSleepBtn"))
        return TAreaCommand::Sleep;
    // This name is spelled "EAreaStayBtn", with a capital A unlike the others, and is matched
    // exactly as written.
    if (name == QLatin1String("EAreaStayBtn"))
        return TAreaCommand::Stay;
    return std::nullopt;
}

std::optional<TOperatorJobs::TAreaCommand> TOperatorJobs::AllAreasButton(const QString& name)
{
    // These are the panel popup's names; each gives the same command as the area button, applied
    // to all areas.
    if (name == QLatin1String("VostrelArmAllAreasBtnPup"))
        return TAreaCommand::Full;
    if (name == QLatin1String("VostrelPanelPupDisarmBtn"))
        return TAreaCommand::Disarm;
    if (name == QLatin1String("VostrelPanelPupSleepBtn"))
        return TAreaCommand::Sleep;
    if (name == QLatin1String("VostrelPanelPupStayBtn"))
        return TAreaCommand::Stay;
    return std::nullopt;
}

std::uint8_t TOperatorJobs::ArmMode(TAreaCommand command)
{
    switch (command) {
    case TAreaCommand::Stay:
        return 1;
    case TAreaCommand::Sleep:
        return 2;
    case TAreaCommand::Full:
    // Full and Disarm both give 0. A disarm is told apart by its AreaReset job type, not by this
    // byte.
    case TAreaCommand::Disarm:
        break;
    }
    return 0;
}

std::optional<std::array<std::uint8_t, 4>> TOperatorJobs::AreaMask(int indexPosition)
{
    // The range is checked before the shift, because shifting a 32-bit value by 32 or more is
    // undefined. For example, position 9 gives bit 0x200, which becomes {0x00, 0x02, 0x00, 0x00}.
    if (indexPosition < 0 || indexPosition > 31)
        return std::nullopt;
    const std::uint32_t bit = std::uint32_t(1) << indexPosition;
    return std::array<std::uint8_t, 4> { std::uint8_t(bit & 0xFF), std::uint8_t((bit >> 8) & 0xFF),
        std::uint8_t((bit >> 16) & 0xFF), std::uint8_t((bit >> 24) & 0xFF) };
}

bool TOperatorJobs::IsValidPanelCode(const QString& code)
{
    // Only ASCII 0 to 9 are accepted, at a length of 4 or 6. For example, "1234" passes, while
    // "12a4", "12345" and an empty string fail.
    if (code.size() != 4 && code.size() != 6)
        return false;
    for (const QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

std::unique_ptr<TVostrelBulkCommands> TOperatorJobs::VostrelZoneBypass(
    TVostrelPanel& panel, TVostrelZone& zone, const QString& code)
{
    // The code is stored as given and is not checked here.
    auto job = std::make_unique<TVostrelBulkCommands>(&panel, TUDLBulkCommands::ZoneBypass, true, &zone);
    job->TainaMainaField = code;
    return job;
}

std::unique_ptr<TVostrelBulkCommands> TOperatorJobs::VostrelPGMSet(
    TVostrelPanel& panel, TVostrelPGM& pgm, const QString& code)
{
    auto job = std::make_unique<TVostrelBulkCommands>(&panel, TUDLBulkCommands::PGMSet, true, nullptr, &pgm);
    job->TainaMainaField = code;
    return job;
}

std::unique_ptr<TVostrelBulkCommands> TOperatorJobs::VostrelAreaCommand(
    TVostrelPanel& panel, TVostrelArea& area, TAreaCommand command, const QString& code)
{
    // Null for an area position outside 0..31, so the caller must handle a null job.
    const auto mask = AreaMask(area.IndexPosition);
    if (!mask)
        return nullptr;
    // The area takes the argument after the zone and PGM ones, which are null here.
    auto job
        = std::make_unique<TVostrelBulkCommands>(&panel, areaType(command), true, nullptr, nullptr, &area);
    setArea(*job, command, *mask, code);
    return job;
}

std::unique_ptr<TVostrelBulkCommands> TOperatorJobs::VostrelAllAreasCommand(
    TVostrelPanel& panel, TAreaCommand command, const QString& code)
{
    // No item is passed. The all-ones mask covers all 32 area bits, so this job never comes back
    // null.
    auto job = std::make_unique<TVostrelBulkCommands>(&panel, areaType(command), true);
    setArea(*job, command, AllAreasMask, code);
    return job;
}

std::unique_ptr<TKeltoBulkCommands> TOperatorJobs::KeltoZoneBypass(
    TKeltoPanel& panel, TKeltoZone& zone, const QString& code)
{
    auto job = std::make_unique<TKeltoBulkCommands>(&panel, TUDLBulkCommands::ZoneBypass, true, &zone);
    job->TainaMainaField = code;
    return job;
}

std::unique_ptr<TKeltoBulkCommands> TOperatorJobs::KeltoSirenBypass(
    TKeltoPanel& panel, TKeltoSiren& siren, const QString& code)
{
    auto job = std::make_unique<TKeltoBulkCommands>(
        &panel, TUDLBulkCommands::SirenBypass, true, nullptr, nullptr, &siren);
    job->TainaMainaField = code;
    return job;
}

std::unique_ptr<TKeltoBulkCommands> TOperatorJobs::KeltoAreaCommand(
    TKeltoPanel& panel, TKeltoArea& area, TAreaCommand command, const QString& code)
{
    // Kelto areas keep their position in indexPosition. The area takes the argument after the
    // zone, and the siren's place after it is left out.
    const auto mask = AreaMask(area.indexPosition);
    if (!mask)
        return nullptr;
    auto job = std::make_unique<TKeltoBulkCommands>(&panel, areaType(command), true, nullptr, &area);
    setArea(*job, command, *mask, code);
    return job;
}
