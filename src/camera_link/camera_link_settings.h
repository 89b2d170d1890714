#pragma once
// Where the camera relay is and how long the link waits for it. The defaults are the relay protocol's
// values for each program; the port may be set in the shared settings, and tests give their own values.
#include "model/services/program_mode.h"

#include <QString>

#include <cstdint>

struct TCameraLinkSettings {
    // The relay's port in the shared settings.
    static const QString KeyPort;
    static constexpr std::uint16_t DefaultPort = 15000;

    QString Host = QStringLiteral("127.0.0.1");
    std::uint16_t Port = DefaultPort;
    int ConnectTimeoutMs = 2000;
    // Longest wait for a complete reply, counted from the end of the pause after the request.
    int ReadTimeoutMs = 5000;
    // Pause after a request before the reply is read.
    int ReplyDelayMs = 300;
    // Pause before each read of a reply, and the most reads of one reply.
    int ReadPassMs = 50;
    int MaxReadPasses = 999;
    // An operator's request goes out at once while the relay answered its last request within this
    // time; otherwise a state question asks first, and a relay that leaves it unanswered is not sent
    // the request (a hung relay keeps what it was sent and serves it when it wakes: the operator's
    // request must not take effect minutes later).
    int AnswerFreshMs = 2000;
    // Most characters taken in one read (0: up to the "~" at once).
    int MaxReadChars = 0;
    // Pause of the camera thread between two steps of the machine.
    int StepPauseMs = 10;
    // Pause after a camera's change has been shown.
    int UiStepPauseMs = 500;
    // A further pause of the camera thread after a camera's change has been shown.
    int UpdatePauseMs = 0;
    // The camera relay this program started (0: none). Requests that carry a camera's user or password
    // go only to a relay whose listening socket belongs to that process.
    qint64 TrustedRelayPid = 0;
    // Longest wait for that relay to listen, while its process runs and nothing listens on the port yet
    // (the program starts the relay just before the link, and a relay takes a moment to open its port).
    int RelayStartWaitMs = 10000;

    // The values of each program: the monitor's short pauses, the designer's slower pace and its cap of
    // 500 characters per read; the port from the shared settings.
    static TCameraLinkSettings For(TProgramMode mode);
    // The port of the shared settings (DefaultPort when none is set).
    static std::uint16_t ConfiguredPort();
};
