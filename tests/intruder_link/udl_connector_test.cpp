// The connector against the panel simulator over loopback: the exchange, the failure texts of a read,
// its bounds, and that a stop request ends a wait at once.
#include "intruder_link/udl_command_generator.h"
#include "intruder_link/udl_connector.h"
#include "intruder_link/udl_frame_codec.h"
#include "intruder_link/udl_link_error.h"
#include "model/services/descriptor_budget.h"
#include "model/services/thread_base.h"

#include "intruder_test_support.h"
#include "sanitizers.h"
#include "silent_name_server.h"
#include "stalled_resolver.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include <atomic>

using vantor::test::TPanelSimulator;
using vantor::test::TScarceDescriptors;

TEST(UDLConnector, NoAddressAndClosedConnector)
{
    TUDLConnector connector(500, 500);
    EXPECT_NO_THROW(connector.ConnectSocket(QString(), 4000));
    EXPECT_FALSE(connector.Connected());
    EXPECT_NO_THROW(connector.ConnectSocket(QStringLiteral("127.0.0.1"), 0));
    EXPECT_FALSE(connector.Connected());
    // Nothing is written without a connection, and a read says why.
    EXPECT_NO_THROW(connector.SendCommand(TUDLCommandGenerator::PrepareNoPayloadCommand(0x71)));
    try {
        connector.ReadReply(true);
        ADD_FAILURE() << "read without a connection";
    } catch (const EUDLLinkError& e) {
        EXPECT_EQ(
            e.Message(), "Error reading from socket on byte 1 from -1 Excpected length: -1 Not connected");
    }
    EXPECT_TRUE(connector.ReadReply(false).isEmpty());
    EXPECT_TRUE(connector.CloseConnection());

    // A port nobody listens on.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    try {
        connector.ConnectSocket(QStringLiteral("127.0.0.1"), port);
        ADD_FAILURE() << "connect to a closed port";
    } catch (const EUDLLinkError& e) {
        EXPECT_TRUE(e.Message().startsWith(
            QStringLiteral("Error connection to 127.0.0.1 on port %1. Err: ").arg(port)))
            << e.Message().toStdString();
    }
    EXPECT_FALSE(connector.Connected());
}

TEST(UDLConnector, ExchangesAndReadFailuresAgainstTheSimulator)
{
    TPanelSimulator sim;
    ASSERT_TRUE(sim.Ready()) << sim.Errors().toStdString();
    sim.Command("counts 0 8 70 10");
    TUDLConnector connector(2000, 400);
    connector.ConnectSocket("127.0.0.1", sim.Port());
    ASSERT_TRUE(connector.Connected());
    connector.SendCommand(TUDLCommandGenerator::PrepareNoPayloadCommand(0x71));
    const QByteArray ident = connector.ReadReply(true);
    EXPECT_EQ(ident, TUDLFrameCodec::IdentReply(0, 8, 70, 10));

    struct TCase {
        const char* fault;
        QString message; // the end of the failure text
        EUDLLinkError::TKind kind;
    };
    const TCase cases[] = {
        { "badlength", "on byte 3 from -1 Excpected length: 57 Inconsistant reply length: 57 bytes",
            EUDLLinkError::TKind::BadReply },
        { "long", "Reply runs past its length of 9 bytes", EUDLLinkError::TKind::BadReply },
        { "silent", "Read timed out", EUDLLinkError::TKind::NoAnswer },
        { "drop", "Connection closed by the panel", EUDLLinkError::TKind::NoAnswer },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.fault);
        sim.Command(QStringLiteral("fault 0 %1 count=1").arg(c.fault));
        connector.ConnectSocket("127.0.0.1", sim.Port());
        connector.SendCommand(TUDLCommandGenerator::PreparePanelStatusCommand(0x14, 0x00, 0));
        QElapsedTimer clock;
        clock.start();
        try {
            connector.ReadReply(true);
            ADD_FAILURE() << "no failure";
        } catch (const EUDLLinkError& e) {
            EXPECT_TRUE(e.Message().startsWith("Error reading from socket on byte "))
                << e.Message().toStdString();
            EXPECT_TRUE(e.Message().endsWith(c.message)) << e.Message().toStdString();
            EXPECT_EQ(e.Kind(), c.kind);
        }
        // Bounded by the reply's deadline, not by the bytes a panel keeps sending or not.
        EXPECT_LT(clock.elapsed(), 2000);
        connector.CloseConnection();
    }

    // A short reply is a whole frame: reading it succeeds, and it holds no status byte.
    sim.Command("fault 0 short count=1");
    connector.ConnectSocket("127.0.0.1", sim.Port());
    connector.SendCommand(TUDLCommandGenerator::PreparePanelStatusCommand(0x14, 0x00, 0));
    const QByteArray shortReply = connector.ReadReply(true);
    EXPECT_EQ(shortReply.size(), 8);
    EXPECT_FALSE(TUDLFrameCodec::HasByte(shortReply, TUDLFrameCodec::StatusOffset));

    // What a panel sends unasked never passes for the answer to the next request.
    sim.Command("fault 0 none");
    connector.SendCommand(TUDLCommandGenerator::PreparePanelStatusCommand(0x14, 0x20, 0));
    QThread::msleep(200); // the reply arrives and waits unread
    connector.SendCommand(TUDLCommandGenerator::PrepareNoPayloadCommand(0x71));
    EXPECT_EQ(TUDLFrameCodec::Byte(connector.ReadReply(true), 3), 0xF1);
}

// A panel that answers a status read after its time-out, on a connection that is kept: the late answer is
// dropped and the next request gets its own, whether the late one arrives before that request is sent or
// while its answer is awaited.
TEST(UDLConnector, ALateAnswerNeverPassesForTheNextRequestsOwn)
{
    TPanelSimulator sim;
    ASSERT_TRUE(sim.Ready()) << sim.Errors().toStdString();
    sim.Set(0, "zone", 0, 0x84);
    sim.Set(0, "area", 0, 0x01);
    constexpr int ReadTimeoutMs = 1000;
    constexpr int DelayMs = 1600;
    struct TCase {
        const char* what;
        int pauseMs; // after the time-out, before the next request
    };
    const TCase cases[] = {
        { "while the next answer is awaited", 0 },
        { "before the next request", DelayMs - ReadTimeoutMs + 400 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TUDLConnector connector(2000, ReadTimeoutMs);
        connector.ConnectSocket("127.0.0.1", sim.Port());
        ASSERT_TRUE(connector.Connected());
        sim.Command(QStringLiteral("fault 0 late delay=%1 count=1 only=0x14 sub=0x00").arg(DelayMs));
        connector.SendCommand(TUDLCommandGenerator::PreparePanelStatusCommand(0x14, 0x00, 0));
        try {
            connector.ReadReply(true);
            ADD_FAILURE() << "the zone answer came in time";
        } catch (const EUDLLinkError& e) {
            EXPECT_TRUE(e.Message().endsWith("Read timed out")) << e.Message().toStdString();
        }
        QThread::msleep(c.pauseMs);
        connector.SendCommand(TUDLCommandGenerator::PreparePanelStatusCommand(0x14, 0x20, 0));
        const QByteArray areas = connector.ReadReply(true);
        ASSERT_TRUE(TUDLFrameCodec::HasByte(areas, 24));
        EXPECT_EQ(TUDLFrameCodec::Byte(areas, TUDLFrameCodec::ReplySubCommandOffset), 0x20);
        EXPECT_EQ(TUDLFrameCodec::Byte(areas, 24), 0x01) << "the area byte, not the zone's 0x84";
        // The connection goes on in step: the next request is answered by its own reply.
        connector.SendCommand(TUDLCommandGenerator::PrepareNoPayloadCommand(0x71));
        EXPECT_EQ(TUDLFrameCodec::Byte(connector.ReadReply(true), TUDLFrameCodec::CodeOffset), 0xF1);
        connector.CloseConnection();
    }
}

// A frame nobody asked for that comes before the answer (a reply of another code: the panel's identification
// reply before an area read's answer) is dropped, its log line saying it answered nothing asked, and the read
// goes on to the answer; the line of a late answer says it came late. A frame of another code that no answer
// follows was the panel's answer after all: the read gives it, for its checks to fail it.
TEST(UDLConnector, AFrameNobodyAskedForIsDroppedAndTheReadGoesOn)
{
    TPanelSimulator sim;
    ASSERT_TRUE(sim.Ready()) << sim.Errors().toStdString();
    sim.Set(0, "area", 0, 0x03);
    vantor::test::CapturedLog log;
    const auto dropped = [&log] { return log.Lines().filter("dropped a reply"); };
    TUDLConnector connector(2000, 500);
    connector.ConnectSocket("127.0.0.1", sim.Port());
    ASSERT_TRUE(connector.Connected());
    const auto areaRead = [&connector] {
        connector.SendCommand(TUDLCommandGenerator::PreparePanelStatusCommand(0x14, 0x20, 0));
        return connector.ReadReply(true);
    };

    sim.Command("fault 0 unasked count=1 only=0x14");
    const QByteArray areas = areaRead();
    ASSERT_TRUE(TUDLFrameCodec::HasByte(areas, 24));
    EXPECT_EQ(TUDLFrameCodec::Byte(areas, TUDLFrameCodec::CodeOffset), 0x94);
    EXPECT_EQ(TUDLFrameCodec::Byte(areas, TUDLFrameCodec::ReplySubCommandOffset), 0x20);
    EXPECT_EQ(TUDLFrameCodec::Byte(areas, 24), 0x03) << "the area byte of the answer";
    ASSERT_EQ(dropped().size(), 1);
    EXPECT_TRUE(dropped().first().contains("dropped a reply that answered nothing asked, while the reply to "
                                           "request 0x14 was awaited: AA 55 08 F1 "))
        << dropped().first().toStdString();
    // The connection goes on in step.
    connector.SendCommand(TUDLCommandGenerator::PrepareNoPayloadCommand(0x71));
    EXPECT_EQ(TUDLFrameCodec::Byte(connector.ReadReply(true), TUDLFrameCodec::CodeOffset), 0xF1);
    EXPECT_EQ(dropped().size(), 1);

    // The answer of a zone read that timed out, coming while the area read's is awaited: dropped as late.
    sim.Command("fault 0 late delay=800 count=1 only=0x14 sub=0x00");
    connector.SendCommand(TUDLCommandGenerator::PreparePanelStatusCommand(0x14, 0x00, 0));
    EXPECT_THROW(connector.ReadReply(true), EUDLLinkError);
    EXPECT_EQ(TUDLFrameCodec::Byte(areaRead(), 24), 0x03);
    ASSERT_EQ(dropped().size(), 2);
    EXPECT_TRUE(dropped().last().contains("dropped a reply that came after its request's time-out, while the "
                                          "reply to request 0x14 was awaited"))
        << dropped().last().toStdString();

    // Only a frame of another code, and nothing after it: it is the answer the read gives, after its
    // deadline.
    sim.Command("fault 0 wrongcop count=1 only=0x14");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(TUDLFrameCodec::Byte(areaRead(), TUDLFrameCodec::CodeOffset), 0x95);
    EXPECT_GE(clock.elapsed(), 450);
    EXPECT_EQ(dropped().size(), 2);
}

TEST(UDLConnector, AReplyIsTakenOnlyForTheRequestItAnswers)
{
    using G = TUDLCommandGenerator;
    const QByteArray zones0 = G::PreparePanelStatusCommand(0x14, 0x00, 0);
    const QByteArray objects(32, '\0');
    struct TCase {
        const char* what;
        QByteArray request;
        QByteArray reply;
        bool answers;
    };
    const TCase cases[] = {
        { "status read, same sub-command and block", zones0,
            TUDLFrameCodec::StatusReply(0, 0x00, 0, 0, 0, objects), true },
        { "status read, another sub-command", zones0, TUDLFrameCodec::StatusReply(0, 0x20, 0, 0, 0, objects),
            false },
        { "status read, another block", zones0, TUDLFrameCodec::StatusReply(0, 0x00, 1, 0, 0, objects),
            false },
        { "busy, too short to echo", zones0, TUDLFrameCodec::Reply(0x94, 0x52), true },
        { "identification", G::PrepareNoPayloadCommand(0x71), TUDLFrameCodec::IdentReply(0, 1, 8, 0), true },
        { "another request's code", G::PrepareNoPayloadCommand(0x71),
            TUDLFrameCodec::StatusReply(0, 0x00, 0, 0, 0, objects), false },
        { "0x24 is answered by 0xA6", G::PrepareNoPayloadCommand(0x24), TUDLFrameCodec::Reply(0xA6, 0),
            true },
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TUDLConnector::Answers(c.request, c.reply), c.answers) << c.what;
}

TEST(UDLConnector, StopRequestEndsAWaitAtOnce)
{
    TPanelSimulator sim;
    ASSERT_TRUE(sim.Ready());
    sim.Command("fault 0 silent");
    std::atomic_bool stop { false };
    TUDLConnector connector(6000, 6000, [&stop] { return stop.load(); });
    connector.ConnectSocket("127.0.0.1", sim.Port());
    connector.SendCommand(TUDLCommandGenerator::PrepareNoPayloadCommand(0x71));
    QElapsedTimer clock;
    clock.start();
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop = true;
    });
    EXPECT_THROW(connector.ReadReply(true), EUDLLinkError);
    stopper.join();
    EXPECT_LT(clock.elapsed(), 2500);
}

namespace {

EUDLLinkError::TKind ConnectFailure(TUDLConnector& connector, quint16 port)
{
    try {
        connector.ConnectSocket("127.0.0.1", port);
    } catch (const EUDLLinkError& e) {
        return e.Kind();
    }
    return EUDLLinkError::TKind::Other;
}

} // namespace

// A connection is made only within the program's open-files budget, and a connector keeps its place in
// it between its connections: one that was served is served on while another waits for room, and the
// one waiting gets in once the room is given back. A place the limit itself takes away is a refusal too.
TEST(UDLConnector, ConnectionsAreMadeOnlyWithinTheDescriptorReserve)
{
    // The limit is the process's: no thread of another test may open or close anything meanwhile.
    if (!vantor::test::InOwnProcess())
        return;
    TPanelSimulator sim;
    ASSERT_TRUE(sim.Ready()) << sim.Errors().toStdString();
    auto served = std::make_unique<TUDLConnector>(2000, 1000);
    TUDLConnector waiting(2000, 1000);
    const TScarceDescriptors scarce(1);
    if (!scarce.Set())
        GTEST_SKIP() << "no open-files limit to work under";
    const auto exchange = [](TUDLConnector& connector) {
        connector.SendCommand(TUDLCommandGenerator::PrepareNoPayloadCommand(0x71));
        return TUDLFrameCodec::Byte(connector.ReadReply(true), TUDLFrameCodec::CodeOffset);
    };

    served->ConnectSocket("127.0.0.1", sim.Port());
    ASSERT_TRUE(served->Connected());
    EXPECT_EQ(TDescriptorBudget::Free(), TDescriptorBudget::Kept) << "the connection took the one room";
    EXPECT_EQ(ConnectFailure(waiting, sim.Port()), EUDLLinkError::TKind::NoDescriptor)
        << "no connection out of the program's reserve";
    EXPECT_FALSE(waiting.Connected());
    EXPECT_EQ(exchange(*served), 0xF1);

    // Between its connections the served one keeps its place.
    for (int i = 0; i < 3; ++i) {
        served->CloseConnection();
        EXPECT_EQ(TDescriptorBudget::Free(), TDescriptorBudget::Kept);
        EXPECT_EQ(ConnectFailure(waiting, sim.Port()), EUDLLinkError::TKind::NoDescriptor);
        served->ConnectSocket("127.0.0.1", sim.Port());
        ASSERT_TRUE(served->Connected());
        EXPECT_EQ(exchange(*served), 0xF1);
    }

    // A failed connect keeps the place too.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    EXPECT_EQ(ConnectFailure(*served, closedPort), EUDLLinkError::TKind::NoAnswer);
    EXPECT_EQ(TDescriptorBudget::Free(), TDescriptorBudget::Kept);

    // Its place given back, the waiting one gets in.
    served.reset();
    EXPECT_EQ(TDescriptorBudget::Free(), TDescriptorBudget::Kept + 1);
    waiting.ConnectSocket("127.0.0.1", sim.Port());
    ASSERT_TRUE(waiting.Connected());
    EXPECT_EQ(exchange(waiting), 0xF1);

#ifdef VANTOR_SANITIZED
    // The sanitizers' own checks need descriptors (a pipe to probe memory): with none left they report
    // faults that are not there. The plain build runs the rest.
    return;
#endif
    // No descriptor number left at all: the place is lost when the connection closes, and the next
    // connect says so; once there is room again it is taken anew.
    waiting.CloseConnection();
    scarce.UseUp(true);
    EXPECT_EQ(ConnectFailure(waiting, sim.Port()), EUDLLinkError::TKind::NoDescriptor);
    scarce.UseUp(false);
    waiting.ConnectSocket("127.0.0.1", sim.Port());
    ASSERT_TRUE(waiting.Connected());
    EXPECT_EQ(exchange(waiting), 0xF1);
}

// A panel that drops the connection (its client then closes the descriptor itself): the room stays the
// connector's, though no descriptor holds it, so another connector that asks meanwhile is refused; the
// dropped one takes its place back and is served again, and the descriptors in use never pass the limit.
// Its place given up, the other one gets in.
TEST(UDLConnector, APanelThatDropsTheConnectionKeepsItsPlaceWithinTheLimit)
{
    // The limit is the process's: no thread of another test may open or close anything meanwhile.
    if (!vantor::test::InOwnProcess())
        return;
    TPanelSimulator sim;
    ASSERT_TRUE(sim.Ready()) << sim.Errors().toStdString();
    const auto exchange = [](TUDLConnector& connector) {
        connector.SendCommand(TUDLCommandGenerator::PrepareNoPayloadCommand(0x71));
        return TUDLFrameCodec::Byte(connector.ReadReply(true), TUDLFrameCodec::CodeOffset);
    };
    struct TCase {
        const char* what;
        // Has the panel drop the connection and lets connector notice it.
        std::function<void(TPanelSimulator&, TUDLConnector&)> drop;
    };
    const TCase cases[] = {
        { "an idle connection, noticed before the next request",
            [](TPanelSimulator& s, TUDLConnector& connector) {
                s.Command("hangup 0");
                QElapsedTimer clock;
                clock.start();
                while (connector.StillConnected() && clock.elapsed() < 2000)
                    QThread::msleep(5);
            } },
        { "during a read",
            [](TPanelSimulator& s, TUDLConnector& connector) {
                s.Command("fault 0 drop count=1");
                connector.SendCommand(TUDLCommandGenerator::PrepareNoPayloadCommand(0x71));
                EXPECT_THROW(connector.ReadReply(true), EUDLLinkError);
            } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto dropped = std::make_unique<TUDLConnector>(2000, 1000);
        auto other = std::make_unique<TUDLConnector>(2000, 1000);
        const TScarceDescriptors scarce(1);
        if (!scarce.Set())
            GTEST_SKIP() << "no open-files limit to work under";
        dropped->ConnectSocket("127.0.0.1", sim.Port());
        ASSERT_TRUE(dropped->Connected());
        EXPECT_EQ(exchange(*dropped), 0xF1);
        EXPECT_EQ(TDescriptorBudget::Free(), TDescriptorBudget::Kept);

        c.drop(sim, *dropped);
        ASSERT_FALSE(dropped->StillConnected());
        // The dropped connection's descriptor is gone, its room is not: the other connector is refused.
        EXPECT_EQ(TDescriptorBudget::Free(), TDescriptorBudget::Kept + 1);
        EXPECT_EQ(ConnectFailure(*other, sim.Port()), EUDLLinkError::TKind::NoDescriptor);
        EXPECT_FALSE(other->Connected());
        EXPECT_EQ(TDescriptorBudget::Free(), TDescriptorBudget::Kept + 1);

        // The dropped one takes its place back and is served again; the other still waits.
        dropped->CloseConnection();
        EXPECT_EQ(TDescriptorBudget::Free(), TDescriptorBudget::Kept);
        dropped->ConnectSocket("127.0.0.1", sim.Port());
        ASSERT_TRUE(dropped->Connected());
        EXPECT_EQ(exchange(*dropped), 0xF1);
        EXPECT_EQ(ConnectFailure(*other, sim.Port()), EUDLLinkError::TKind::NoDescriptor);

        // Its place given up, the other one gets in.
        dropped->LeaveSeat();
        other->ConnectSocket("127.0.0.1", sim.Port());
        ASSERT_TRUE(other->Connected());
        EXPECT_EQ(exchange(*other), 0xF1);
        EXPECT_EQ(TDescriptorBudget::Free(), TDescriptorBudget::Kept);
    }
}

// A connector whose panel counts as lost gives its place back: the connectors that wait for a place take
// it in turn, however often and however long after the lost one asks again meanwhile; with nobody waiting
// it takes the place back at once. A connector whose panel answered goes before every one whose panel
// did not, and those take turns in the order they were refused.
TEST(UDLConnector, APlaceGivenBackGoesToTheConnectorsThatWaitInTurn)
{
    // The limit is the process's: no thread of another test may open or close anything meanwhile.
    if (!vantor::test::InOwnProcess())
        return;
    TPanelSimulator sim;
    ASSERT_TRUE(sim.Ready()) << sim.Errors().toStdString();
    TUDLConnector lost(2000, 1000);
    TUDLConnector waiting(2000, 1000);
    TUDLConnector later(2000, 1000);
    TUDLConnector answered(2000, 1000);
    answered.SetAnswered(true);
    const TScarceDescriptors scarce(1);
    if (!scarce.Set())
        GTEST_SKIP() << "no open-files limit to work under";

    // Nobody waits: the place is taken back at once.
    lost.ConnectSocket("127.0.0.1", sim.Port());
    ASSERT_TRUE(lost.Connected());
    lost.LeaveSeat();
    EXPECT_FALSE(lost.Connected());
    EXPECT_EQ(TDescriptorBudget::Free(), TDescriptorBudget::Kept + 1);
    lost.ConnectSocket("127.0.0.1", sim.Port());
    ASSERT_TRUE(lost.Connected());

    // Two wait, one after the other: the place given back is left to the first, however long the lost
    // one keeps asking for it.
    EXPECT_EQ(ConnectFailure(waiting, sim.Port()), EUDLLinkError::TKind::NoDescriptor);
    EXPECT_EQ(ConnectFailure(later, sim.Port()), EUDLLinkError::TKind::NoDescriptor);
    EXPECT_EQ(TDescriptorBudget::Waiters(), 2);
    lost.LeaveSeat();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1500) {
        EXPECT_EQ(ConnectFailure(lost, sim.Port()), EUDLLinkError::TKind::NoDescriptor);
        EXPECT_EQ(ConnectFailure(later, sim.Port()), EUDLLinkError::TKind::NoDescriptor);
        QThread::msleep(100);
    }
    waiting.ConnectSocket("127.0.0.1", sim.Port());
    ASSERT_TRUE(waiting.Connected());
    EXPECT_EQ(TDescriptorBudget::Free(), TDescriptorBudget::Kept);

    // A connector whose panel answered, refused now, goes before those that waited longer.
    EXPECT_EQ(ConnectFailure(answered, sim.Port()), EUDLLinkError::TKind::NoDescriptor);
    waiting.LeaveSeat();
    EXPECT_EQ(ConnectFailure(later, sim.Port()), EUDLLinkError::TKind::NoDescriptor);
    EXPECT_EQ(ConnectFailure(lost, sim.Port()), EUDLLinkError::TKind::NoDescriptor);
    answered.ConnectSocket("127.0.0.1", sim.Port());
    ASSERT_TRUE(answered.Connected());
    answered.LeaveSeat();

    // Then the others in the order they were refused: the lost one last.
    EXPECT_EQ(ConnectFailure(lost, sim.Port()), EUDLLinkError::TKind::NoDescriptor);
    EXPECT_EQ(ConnectFailure(waiting, sim.Port()), EUDLLinkError::TKind::NoDescriptor);
    later.ConnectSocket("127.0.0.1", sim.Port());
    ASSERT_TRUE(later.Connected());
    later.LeaveSeat();
    EXPECT_EQ(ConnectFailure(waiting, sim.Port()), EUDLLinkError::TKind::NoDescriptor);
    lost.ConnectSocket("127.0.0.1", sim.Port());
    EXPECT_TRUE(lost.Connected());
    lost.LeaveSeat();
    waiting.ConnectSocket("127.0.0.1", sim.Port());
    EXPECT_TRUE(waiting.Connected());
    EXPECT_EQ(TDescriptorBudget::Waiters(), 0);
}

namespace {

// A connector whose client refuses the connected descriptor, doing with it what refuse does.
class TRefusingConnector : public TUDLConnector {
public:
    using TUDLConnector::TUDLConnector;
    std::function<void(int)> Refuse;

protected:
    bool HandOver(QTcpSocket& socket, int fd) override
    {
        if (!Refuse)
            return TUDLConnector::HandOver(socket, fd);
        Refuse(fd);
        return false;
    }
};

} // namespace

// A client that refuses the connected descriptor may close it or not, and once it is closed another thread
// may open something under its number at once: the connector keeps its place whatever happened, closes
// nothing that is not its own, leaks nothing, and connects again afterwards.
TEST(UDLConnector, AClientThatRefusesTheDescriptorLeavesThePlaceHeld)
{
    // The limit is the process's: no thread of another test may open or close anything meanwhile.
    if (!vantor::test::InOwnProcess())
        return;
    TPanelSimulator sim;
    ASSERT_TRUE(sim.Ready()) << sim.Errors().toStdString();
    // What another thread opens: a pipe, told apart from the sockets and /dev/null by its kind.
    int pipeEnds[2] = { -1, -1 };
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    int stranger = -1;
    struct TCase {
        const char* what;
        std::function<void(int)> refuse;
    };
    const TCase cases[] = {
        { "left open", [](int) {} },
        { "closed", [](int fd) { ::close(fd); } },
        { "closed, its number taken by another at once",
            [&](int fd) {
                // Closes fd and opens the pipe's end under its number, in one step.
                ::dup2(pipeEnds[0], fd);
                stranger = fd;
            } },
    };
    TRefusingConnector connector(2000, 1000);
    const TScarceDescriptors scarce(1);
    if (!scarce.Set())
        GTEST_SKIP() << "no open-files limit to work under";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        stranger = -1;
        connector.Refuse = c.refuse;
        EXPECT_EQ(ConnectFailure(connector, sim.Port()), EUDLLinkError::TKind::NoAnswer);
        if (stranger >= 0) {
            struct stat st { };
            EXPECT_EQ(::fstat(stranger, &st), 0) << "another's descriptor was closed";
            EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "another's descriptor was closed";
            ::close(stranger);
        }
        // The place is held: the one room beyond the reserve is the connector's, and nothing else is open.
        EXPECT_EQ(TDescriptorBudget::Free(), TDescriptorBudget::Kept);
    }

    // The place is the connector's: another finds no room, and the connector connects in it.
    TUDLConnector other(2000, 1000);
    EXPECT_EQ(ConnectFailure(other, sim.Port()), EUDLLinkError::TKind::NoDescriptor);
    connector.Refuse = {};
    connector.ConnectSocket("127.0.0.1", sim.Port());
    ASSERT_TRUE(connector.Connected());
    connector.SendCommand(TUDLCommandGenerator::PrepareNoPayloadCommand(0x71));
    EXPECT_EQ(TUDLFrameCodec::Byte(connector.ReadReply(true), TUDLFrameCodec::CodeOffset), 0xF1);
    EXPECT_EQ(TDescriptorBudget::Free(), TDescriptorBudget::Kept);
    connector.LeaveSeat();
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

namespace {

// A connector whose host name resolves to the addresses given.
class TResolvingConnector : public TUDLConnector {
public:
    using TUDLConnector::TUDLConnector;
    QList<QHostAddress> Found;

protected:
    QList<QHostAddress> AddressesOf(const QString&, std::uint16_t) override { return Found; }
};

} // namespace

// A name that resolves to several addresses: each is tried in turn until one takes the connection; the
// failure told is the last address's.
TEST(UDLConnector, EachAddressOfANameIsTriedInTurn)
{
    TPanelSimulator sim;
    ASSERT_TRUE(sim.Ready()) << sim.Errors().toStdString();
    vantor::test::RefusingPort refusing;
    // The simulator's port on an address nothing listens on, then on its own.
    const QHostAddress nowhere(QStringLiteral("127.0.0.2"));
    TResolvingConnector connector(2000, 1000);
    connector.Found = { nowhere, QHostAddress(QHostAddress::LocalHost) };
    connector.ConnectSocket("panel.example", sim.Port());
    ASSERT_TRUE(connector.Connected());
    connector.SendCommand(TUDLCommandGenerator::PrepareNoPayloadCommand(0x71));
    EXPECT_EQ(TUDLFrameCodec::Byte(connector.ReadReply(true), TUDLFrameCodec::CodeOffset), 0xF1);

    connector.Found = { QHostAddress(QHostAddress::LocalHost), nowhere };
    try {
        connector.ConnectSocket("panel.example", refusing.Port());
        ADD_FAILURE() << "connected to a port nobody listens on";
    } catch (const EUDLLinkError& e) {
        EXPECT_EQ(e.Message(),
            QStringLiteral("Error connection to panel.example on port %1. Err: Connection refused")
                .arg(refusing.Port()));
    }
    EXPECT_FALSE(connector.Connected());
    // A name looked up for real.
    TUDLConnector named(2000, 1000);
    named.ConnectSocket("localhost", sim.Port());
    EXPECT_TRUE(named.Connected());

    connector.Found = {};
    try {
        connector.ConnectSocket("panel.example", sim.Port());
        ADD_FAILURE() << "connected without an address";
    } catch (const EUDLLinkError& e) {
        EXPECT_TRUE(e.Message().endsWith("Err: Host not found")) << e.Message().toStdString();
    }
}

// A host name whose name server never answers: the failed connect says the lookup timed out, whether the
// connect's own wait ends first or the system's resolver gives up first, and also when a later connect takes
// up the lookup left running and gets its end; never that the host was not found.
TEST(UDLConnector, ALookupWhoseNameServerNeverAnswersIsToldAsTimedOut)
{
    vantor::test::RunInNamespacesOfItsOwn(
        QStringLiteral("UDLConnector.DISABLED_LookupsOfASilentNameServerInNamespacesOfTheirOwn"));
}

// Run by the test above in a process of its own.
TEST(UDLConnector, DISABLED_LookupsOfASilentNameServerInNamespacesOfTheirOwn)
{
    // The system's resolver gives up after 2 s.
    vantor::test::TSilentNameServer server(2);
    ASSERT_TRUE(server.Ready());
    for (const vantor::test::TSilentLookupCase& c : vantor::test::kSilentLookupCases) {
        SCOPED_TRACE(c.what);
        TUDLConnector connector(c.connectTimeoutMs, 1000);
        QStringList errors;
        for (int i = 0; i < c.connects; ++i) {
            try {
                connector.ConnectSocket(QStringLiteral("panel.example"), 4000);
                ADD_FAILURE() << "connected without an address";
            } catch (const EUDLLinkError& e) {
                errors << e.Message();
            }
        }
        ASSERT_EQ(errors.size(), c.connects);
        for (const QString& error : std::as_const(errors))
            EXPECT_EQ(error,
                QStringLiteral("Error connection to panel.example on port 4000. Err: Host lookup timed out"));
    }
}

// The same with a resolver that gives up as the system's does when its servers never answer (where no
// namespaces of its own can be made for the test above): the connect that takes up the lookup left running
// by an earlier one gets its end, told as timed out.
TEST(UDLConnector, ALookupTheResolverGivesUpIsToldAsTimedOut)
{
    vantor::test::TStalledResolver resolver;
    TUDLConnector connector(300, 1000);
    QStringList errors;
    for (int i = 0; i < 2; ++i) {
        try {
            connector.ConnectSocket(QStringLiteral("panel.example"), 4000);
            ADD_FAILURE() << "connected without an address";
        } catch (const EUDLLinkError& e) {
            errors << e.Message();
        }
        resolver.GiveUp();
    }
    EXPECT_EQ(resolver.Asked(), 1) << "the lookup left was taken up again";
    EXPECT_EQ(errors,
        QStringList(
            2, QStringLiteral("Error connection to panel.example on port 4000. Err: Host lookup timed out")));
}

// An IPv6 address with a scope: a scope by interface name is that interface's index, and a name no
// interface has fails the connect instead of being taken for no scope. A stop request ends a name's
// lookup at once.
TEST(UDLConnector, ScopeNamesAndAStoppedLookup)
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHostIPv6))
        GTEST_SKIP() << "no IPv6 loopback";
    struct TCase {
        const char* address;
        bool connects;
        const char* why;
    };
    const TCase cases[] = {
        { "::1", true, "" },
        { "::1%lo", true, "" },
        { "::1%1", true, "" },
        { "::1%nosuchif0", false, "Err: No network interface nosuchif0" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.address);
        TUDLConnector connector(2000, 1000);
        try {
            connector.ConnectSocket(c.address, server.serverPort());
            EXPECT_TRUE(c.connects);
            EXPECT_TRUE(connector.Connected());
        } catch (const EUDLLinkError& e) {
            EXPECT_FALSE(c.connects) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().endsWith(c.why)) << e.Message().toStdString();
        }
    }

    // Stopped before the lookup is answered: no wait for the resolver.
    TUDLConnector stopped(6000, 6000, [] { return true; });
    QElapsedTimer clock;
    clock.start();
    try {
        stopped.ConnectSocket("panel.invalid", 4000);
        ADD_FAILURE() << "connected while stopped";
    } catch (const EUDLLinkError& e) {
        EXPECT_TRUE(e.Message().endsWith("Err: stopped")) << e.Message().toStdString();
    }
    EXPECT_LT(clock.elapsed(), 2500);
}

namespace {

// Runs fn on a worker thread of the program's kind (its event dispatcher never waits), as the link's
// threads are.
class TLinkThread : public TVantorThreadBase {
public:
    explicit TLinkThread(std::function<void()> fn)
        : FFn(std::move(fn))
    {
    }
    ~TLinkThread() override
    {
        Terminate();
        WaitFor();
    }

protected:
    void Execute() override { FFn(); }

private:
    std::function<void()> FFn;
};

} // namespace

// A host name whose lookup is not answered (its DNS server takes no requests): the link's thread sleeps
// meanwhile, the wait ends at the connect time-out or within a slice of a stop request, and a lookup left
// so is taken up again by the next connect instead of being asked anew; once it is answered, the connect
// goes on to the address found.
TEST(UDLConnector, ALookupThatIsNotAnsweredCostsNothingAndEndsOnAStop)
{
    TPanelSimulator sim;
    ASSERT_TRUE(sim.Ready()) << sim.Errors().toStdString();
    vantor::test::TStalledResolver resolver;
    std::atomic_bool stop { false };
    TUDLConnector connector(3000, 1000, [&stop] { return stop.load(); });
    struct TTry {
        QString error;
        bool connected = false;
        qint64 ms = 0;
        // From the stop request to the end of the connect.
        qint64 afterStopMs = 0;
        double cpuMs = 0;
    };
    // A connect on a link thread; stopAfterMs >= 0: a stop request comes that long after its start.
    const auto attempt = [&](int stopAfterMs) {
        TTry t;
        stop = false;
        std::chrono::steady_clock::time_point stoppedAt;
        std::chrono::steady_clock::time_point ended;
        TLinkThread thread([&] {
            QElapsedTimer clock;
            clock.start();
            const double cpu = vantor::test::TStalledResolver::ThreadCpuMs();
            try {
                connector.ConnectSocket(QStringLiteral("panel.example"), sim.Port());
                t.connected = connector.Connected();
            } catch (const EUDLLinkError& e) {
                t.error = e.Message();
            }
            t.ms = clock.elapsed();
            ended = std::chrono::steady_clock::now();
            t.cpuMs = vantor::test::TStalledResolver::ThreadCpuMs() - cpu;
            connector.LeaveSeat();
        });
        thread.start();
        if (stopAfterMs >= 0) {
            QThread::msleep(stopAfterMs);
            stoppedAt = std::chrono::steady_clock::now();
            stop = true;
        }
        EXPECT_TRUE(thread.WaitFor(10000));
        t.afterStopMs = std::chrono::duration_cast<std::chrono::milliseconds>(ended - stoppedAt).count();
        return t;
    };

    const TTry timedOut = attempt(-1);
    EXPECT_TRUE(timedOut.error.endsWith("Err: Host lookup timed out")) << timedOut.error.toStdString();
    EXPECT_GE(timedOut.ms, 2900);
    EXPECT_LT(timedOut.cpuMs, 150) << "the thread spent " << timedOut.cpuMs << " ms of CPU in a lookup of "
                                   << timedOut.ms << " ms";

    const TTry stopped = attempt(300);
    EXPECT_TRUE(stopped.error.endsWith("Err: stopped")) << stopped.error.toStdString();
    // At once, however late the stop came: not at the end of the lookup's 3 s.
    EXPECT_LT(stopped.afterStopMs, 1000) << "not the lookup's 3 s";
    EXPECT_EQ(resolver.Asked(), 1) << "the lookup left was taken up again";

    resolver.Answer();
    const TTry answered = attempt(-1);
    EXPECT_TRUE(answered.connected) << answered.error.toStdString();
    EXPECT_EQ(resolver.Asked(), 1);
}
