#pragma once
// A job for one intruder panel: its command type and priority, the requests the executor sends one
// after another (none for a write job), and what a write job needs: the user code, the target item, the
// area mask and the arm mode. The family classes add the panel and the typed target items.
#include "intruder_link/udl_command.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TUDLBulkCommands {
public:
    // Command types (CommandType of a job and of its reply).
    enum : std::int32_t {
        ZoneStatus = 0,
        AreaStatus = 1,
        OutputStatus = 2, // Vostrel outputs (PGMs), Kelto sirens
        Identification = 5,
        CloseSession = 6,
        ZoneBypass = 7,
        SirenBypass = 8,
        PGMSet = 9,
        AreaSet = 10,
        AreaReset = 11,
    };
    // Read jobs send their requests; write jobs open a write session. Told apart by the type alone.
    static bool IsWriteType(std::int32_t type) { return type >= ZoneBypass && type <= AreaReset; }

    TUDLBulkCommands(const QString& ip, std::uint16_t port, std::int32_t commandType, bool priority);
    virtual ~TUDLBulkCommands();
    TUDLBulkCommands(const TUDLBulkCommands&) = delete;
    TUDLBulkCommands& operator=(const TUDLBulkCommands&) = delete;

    std::vector<std::unique_ptr<TUDLCommand>> CommandList;
    QString IP;
    std::uint16_t Port = 0;
    bool isPriority = false;
    std::int32_t CommandType = 0;
    QByteArray BulkResult;
    // The user code typed by the operator: a secret, never logged.
    QString TainaMainaField;
    std::uint8_t GuardByte = 0;
    std::array<std::uint8_t, 4> GuardGroup {};

    bool IsWrite() const { return IsWriteType(CommandType); }
    // Appends one identification request.
    void CreatePanelIdent();
    // Appends one request carrying the job's address.
    void AddRequest(const QByteArray& frame);

    // The panel of the job and its target item (an area, zone, output or siren), for the same-job check.
    virtual QUuid PanelID() const = 0;
    virtual const void* Target() const = 0;
    // True when job would do the same as this one: same address, type, priority, target and area fields.
    bool SameCommand(const TUDLBulkCommands& job) const;
};
