#pragma once
// The jobs of the operator's commands, built apart from any window so that each is checked byte for
// byte: the register writes of the fire panel commands and the write jobs of the intruder panel
// commands (type, priority, target item, arm mode, area mask and the operator's code). The window hands
// the jobs to the links' executors.
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/email_settings.h"

class TBulkCommand;
class TKeltoArea;
class TKeltoBulkCommands;
class TKeltoPanel;
class TKeltoSiren;
class TKeltoZone;
class TLogFile;
class TPanelObject;
class TsensorObject;
class TVostrelArea;
class TVostrelBulkCommands;
class TVostrelPanel;
class TVostrelPGM;
class TVostrelZone;
class TzoneObject;

class TOperatorJobs {
public:
    TOperatorJobs() = delete;

    // ---- fire panels ----
    static constexpr std::uint16_t PanelCommandRegister = 500;
    static constexpr std::uint16_t ZoneCommandRegister = 503;

    // One command of the fire panel popup: the value written to the command register, the language key
    // and fallback of the event row's state text, and the mail class its receivers get (None: no mail).
    struct TPanelButton {
        QString Name;
        int Value = 0;
        QString Key;
        QString Fallback;
        TEventType Mail = TEventType::None;
    };
    // The command of a panel popup button by its exact name; none for another name.
    static std::optional<TPanelButton> PanelButton(const QString& name);

    // A priority PANEL_WRITE of value to the command register.
    static std::unique_ptr<TBulkCommand> PanelCommand(TPanelObject& panel, int value, TLogFile* log);
    // A priority WRITE of 10 x the zone's index + 1 (enabling) or + 0 to the zone command register.
    static std::unique_ptr<TBulkCommand> ZoneCommand(
        TPanelObject& panel, TzoneObject& zone, bool enabling, TLogFile* log);
    // A priority enable or disable write of the device, then a normal read of its general state where the
    // panel type's register map puts it (as the poller reads it). The device takes the panel's connection
    // parameters.
    static std::unique_ptr<TBulkCommand> SensorEnableCommand(
        TPanelObject& panel, TzoneObject& zone, TsensorObject& sensor, bool enabling, TLogFile* log);
    // A priority channel write of the device, then a normal read of its module word where the panel type's
    // register map puts it.
    static std::unique_ptr<TBulkCommand> SensorChannelCommand(TPanelObject& panel, TzoneObject& zone,
        TsensorObject& sensor, int channel, bool switchingOn, TLogFile* log);
    // The channel an output switch of the device popups writes: its number (1 to 4) after the device's
    // channel offset; 0 for a name that is no channel switch.
    static int SwitchChannel(const QString& switchName, int channelOffset);

    // ---- intruder panels ----
    enum class TAreaCommand { Full, Stay, Sleep, Disarm };
    // The command of an area popup button, or of a panel popup button (all areas), by exact name.
    static std::optional<TAreaCommand> AreaButton(const QString& name);
    static std::optional<TAreaCommand> AllAreasButton(const QString& name);
    // The arm mode byte of an arming command (full 0, stay 1, sleep 2; 0 for disarm).
    static std::uint8_t ArmMode(TAreaCommand command);
    // The area's bit in the panel's 32-bit area word, low byte first; none for a position outside 0..31,
    // which no command can address.
    static std::optional<std::array<std::uint8_t, 4>> AreaMask(int indexPosition);
    static constexpr std::array<std::uint8_t, 4> AllAreasMask { 0xFF, 0xFF, 0xFF, 0xFF };

    // The operator's code: 4 or 6 digits.
    static bool IsValidPanelCode(const QString& code);

    // Write jobs; code is the operator's code (checked by the caller). Area jobs are none for an area
    // that no mask can address.
    static std::unique_ptr<TVostrelBulkCommands> VostrelZoneBypass(
        TVostrelPanel& panel, TVostrelZone& zone, const QString& code);
    static std::unique_ptr<TVostrelBulkCommands> VostrelPGMSet(
        TVostrelPanel& panel, TVostrelPGM& pgm, const QString& code);
    static std::unique_ptr<TVostrelBulkCommands> VostrelAreaCommand(
        TVostrelPanel& panel, TVostrelArea& area, TAreaCommand command, const QString& code);
    static std::unique_ptr<TVostrelBulkCommands> VostrelAllAreasCommand(
        TVostrelPanel& panel, TAreaCommand command, const QString& code);
    static std::unique_ptr<TKeltoBulkCommands> KeltoZoneBypass(
        TKeltoPanel& panel, TKeltoZone& zone, const QString& code);
    static std::unique_ptr<TKeltoBulkCommands> KeltoSirenBypass(
        TKeltoPanel& panel, TKeltoSiren& siren, const QString& code);
    static std::unique_ptr<TKeltoBulkCommands> KeltoAreaCommand(
        TKeltoPanel& panel, TKeltoArea& area, TAreaCommand command, const QString& code);
};
