#pragma once
// Result threads driven headless: replies built with the frame codec are handed to a result thread that
// does not run, and what it hands on is read from the recording sink.
#include "intruder_link/kelto_command_executor.h"
#include "intruder_link/kelto_result_thread.h"
#include "intruder_link/udl_frame_codec.h"
#include "intruder_link/vostrel_command_executor.h"
#include "intruder_link/vostrel_result_thread.h"

#include "intruder_test_support.h"

#include <QMap>

#include <memory>

namespace vantor::test {

// One block reply: object bytes by position, the trouble registers, and the status byte.
inline QByteArray Block(
    std::uint8_t sub, int block, const QMap<int, int>& objects, int low = 0, int high = 0, int status = 0)
{
    QByteArray bytes(32, '\0');
    for (auto it = objects.cbegin(); it != objects.cend(); ++it)
        bytes[it.key()] = char(it.value());
    return TUDLFrameCodec::StatusReply(
        std::uint8_t(status), sub, std::uint8_t(block), std::uint8_t(low), std::uint8_t(high), bytes);
}

// A reply of command type with one result per block reply.
template <class TReply> std::unique_ptr<TReply> Reply(std::int32_t type, const QList<QByteArray>& blocks)
{
    auto reply = std::make_unique<TReply>();
    reply->CommandType = type;
    for (const QByteArray& b : blocks) {
        auto result = std::make_unique<TUDLResult>();
        result->rwValue = b;
        reply->AddResult(std::move(result));
    }
    return reply;
}

inline TIntruderLinkTimings QuickTimings()
{
    TIntruderLinkTimings t;
    t.ErrorFoldMs = 0;
    t.BackOnlinePauseMs = 50;
    return t;
}

class TVostrelResults {
public:
    TVostrelResults()
    {
        Panel = Site.AddVostrel("V1", 1);
        Area = Site.AddArea(Panel, "Hall", 0);
        Zone = Site.AddZone(Area, "Door", 5);
        PGM = Site.AddPGM(Area, "Light", 2);
        Executor = std::make_unique<TVostrelCommandExecutor>(Panel, &Sink, QuickTimings());
        Results = std::make_unique<TVostrelResultThread>(&Site.Master, Executor.get(), &Sink, QuickTimings());
    }
    // Decodes one status reply of that type and object bytes (block 0), with the trouble registers.
    void Status(std::int32_t type, const QMap<int, int>& objects, int low = 0, int high = 0)
    {
        const std::uint8_t sub = type == 0 ? 0x00 : type == 1 ? 0x20 : 0x40;
        Results->HandleReply(*Reply<TVostrelBulkReply>(type, { Block(sub, 0, objects, low, high) }));
    }
    void Handle(const TUDLBulkReply& reply) { Results->HandleReply(reply); }

    TIntruderSite Site;
    TRecordingSink Sink;
    TVostrelPanel* Panel = nullptr;
    TVostrelArea* Area = nullptr;
    TVostrelZone* Zone = nullptr;
    TVostrelPGM* PGM = nullptr;
    std::unique_ptr<TVostrelCommandExecutor> Executor;
    std::unique_ptr<TVostrelResultThread> Results;
};

class TKeltoResults {
public:
    TKeltoResults()
    {
        Panel = Site.AddKelto("K1", 1);
        Area = Site.AddArea(Panel, "Yard", 0);
        Zone = Site.AddZone(Area, "Gate", 3);
        Siren = Site.AddSiren(Area, "Horn", 1);
        Executor = std::make_unique<TKeltoCommandExecutor>(Panel, &Sink, QuickTimings());
        Results = std::make_unique<TKeltoResultThread>(&Site.Master, Executor.get(), &Sink, QuickTimings());
    }
    void Status(std::int32_t type, const QMap<int, int>& objects, int low = 0, int high = 0)
    {
        const std::uint8_t sub = type == 0 ? 0x00 : type == 1 ? 0x20 : 0x80;
        Results->HandleReply(*Reply<TKeltoBulkReply>(type, { Block(sub, 0, objects, low, high) }));
    }
    void Handle(const TUDLBulkReply& reply) { Results->HandleReply(reply); }

    TIntruderSite Site;
    TRecordingSink Sink;
    TKeltoPanel* Panel = nullptr;
    TKeltoArea* Area = nullptr;
    TKeltoZone* Zone = nullptr;
    TKeltoSiren* Siren = nullptr;
    std::unique_ptr<TKeltoCommandExecutor> Executor;
    std::unique_ptr<TKeltoResultThread> Results;
};

} // namespace vantor::test
