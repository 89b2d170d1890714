#pragma once
// A Vostrel panel's general settings: its codes and its system settings, read from an export or a
// project node and written back as the "VOSTREL_GENERALSETTINGS" section of the panel file.
#include "model/services/program_mode.h"
#include "model/services/search_functions.h"
#include "model/vostrel/vostrel_codes.h"
#include "model/vostrel/vostrel_system_settings.h"

#include <QDomNode>
#include <QXmlStreamWriter>

#include <memory>

class TVostrelGeneralSettings {
public:
    // Either node may be null. Reading never fails: an error of the search function is dropped and the
    // record keeps what it had read until then. The monitor never uses the panel codes, so in
    // TProgramMode::Monitor the codes node is not read and VostrelCodes stays empty.
    TVostrelGeneralSettings(const QDomNode& CodesNode, const QDomNode& SystemSettingsNode,
        const SearchProperty& SearchTarget, TProgramMode mode = TProgramMode::Designer);
    // A record with neither codes nor system settings.
    TVostrelGeneralSettings() = default;

    std::unique_ptr<TVostrelCodes> VostrelCodes;
    std::unique_ptr<TVostrelSystemSettings> VostrelSystemSettings;

    // Writes <name ID="name"> with "VOSTREL_CODES" and "VOSTREL_SYSTEMSETTINGS", each only when the
    // record has it.
    static void SaveVostrelGeneralSettingsNode(
        QXmlStreamWriter& writer, const TVostrelGeneralSettings& settings, const QString& name);
};
