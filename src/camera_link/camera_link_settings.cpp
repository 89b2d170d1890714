/*
 * Fills each program's link settings: the port comes from the shared settings, the designer also
 * gets slower pauses and 500-character reads, and other modes keep the struct's defaults.
 */
#include "camera_link/camera_link_settings.h"

#include "model/services/vantor_settings.h"

const QString TCameraLinkSettings::KeyPort = QStringLiteral("relays/camRelayPort");

TCameraLinkSettings TCameraLinkSettings::For(TProgramMode mode)
{
    TCameraLinkSettings s;
    s.Port = ConfiguredPort();
    if (mode == TProgramMode::Designer) {
        s.MaxReadChars = 500;
        s.StepPauseMs = 500;
        s.UpdatePauseMs = 500;
    }
    return s;
}

std::uint16_t TCameraLinkSettings::ConfiguredPort()
{
    bool ok = false;
    const uint port = TVantorSettings::Value(KeyPort, DefaultPort).toUInt(&ok);
    // A value that is not a number, is 0 or is above 65535 (say 70000) falls back to DefaultPort.
    return ok && port > 0 && port <= 65535 ? static_cast<std::uint16_t>(port) : DefaultPort;
}
