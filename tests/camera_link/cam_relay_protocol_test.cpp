// The camera relay's texts without sockets: requests, replies read in pieces, the fields a request may
// carry and the masked form for logs; the state table's programming errors; camera numbers; the settings.
#include "camera_link/base_statemachine.h"
#include "camera_link/cam_relay_protocol.h"
#include "camera_link/camera_link_settings.h"
#include "camera_link/camera_numbers.h"
#include "model/sensor_object.h"
#include "model/vantor_error.h"
#include "model/vantor_settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(CamRelayProtocol, RequestsAndRepliesOnTheWire)
{
    EXPECT_EQ(TCamRelayProtocol::Request(QStringLiteral("status"), QStringLiteral("AB-12")),
        QByteArray("cmd:status:AB-12~\r\n"));
    EXPECT_EQ(TCamRelayProtocol::ShutdownRequest(), QByteArray("cmd:shutdown~\r\n"));
    EXPECT_EQ(TCamRelayProtocol::Request(QStringLiteral("create"), QStringLiteral("id:Tür:u:p:x")),
        QByteArray("cmd:create:id:T?r:u:p:x~\r\n"));

    // A reply read in pieces: carriage returns dropped, complete at the first "~", nothing after it.
    QString text;
    EXPECT_FALSE(TCamRelayProtocol::AppendReply(text, "ok:run"));
    EXPECT_TRUE(TCamRelayProtocol::AppendReply(text, "ning\r~trailing"));
    EXPECT_EQ(text, QStringLiteral("ok:running~"));
    EXPECT_TRUE(TCamRelayProtocol::AppendReply(text, "more~"));
    EXPECT_EQ(text, QStringLiteral("ok:running~"));

    struct Case {
        const char* reply;
        const char* kept;
        const char* outcome;
        const char* state;
    };
    for (const Case& c : { Case { "ok:running~", "ok:running", "ok", "running" },
             { "error:no connection to camera~", "error:no connection to camera", "error",
                 "no connection to camera" },
             { "ok~", "ok", "ok~", "" }, { "ok:a:b~", "ok:a:b", "ok", "a" } }) {
        const TCamRelayReply r = TCamRelayProtocol::ParseReply(QLatin1String(c.reply));
        EXPECT_EQ(r.Text, QLatin1String(c.kept)) << c.reply;
        EXPECT_EQ(r.Outcome(), QLatin1String(c.outcome)) << c.reply;
        EXPECT_EQ(r.State(), QLatin1String(c.state)) << c.reply;
    }

    TCamRelayRequest request;
    ASSERT_TRUE(TCamRelayProtocol::ParseRequest("cmd:create:id:Gate:u:p:rtsp://h:554/x~\r\n", &request));
    EXPECT_EQ(request.Verb, QStringLiteral("create"));
    EXPECT_EQ(request.Argument, QStringLiteral("id:Gate:u:p:rtsp://h:554/x"));
    ASSERT_TRUE(TCamRelayProtocol::ParseRequest("cmd:shutdown~", &request));
    EXPECT_EQ(request.Verb, QStringLiteral("shutdown"));
    EXPECT_TRUE(request.Argument.isEmpty());
    EXPECT_FALSE(TCamRelayProtocol::ParseRequest("status:x~", &request));
    EXPECT_FALSE(TCamRelayProtocol::ParseRequest("cmd:status:x", &request));
}

TEST(CamRelayProtocol, FieldsARequestMayCarryAndTheirLogForm)
{
    for (const char* bad : { "a:b", "a|b", "a~b", "a\rb", "a\nb" })
        EXPECT_FALSE(TCamRelayProtocol::IsSafeField(QLatin1String(bad))) << bad;
    EXPECT_FALSE(TCamRelayProtocol::IsSafeField(QStringLiteral("a") + QChar(0)));
    EXPECT_TRUE(TCamRelayProtocol::IsSafeField(QStringLiteral("Hall 2 – east")));
    EXPECT_TRUE(TCamRelayProtocol::IsSafeUrl(QStringLiteral("rtsp://u:p@10.0.0.7:554/live")));
    EXPECT_FALSE(TCamRelayProtocol::IsSafeUrl(QStringLiteral("10.0.0.7/live~cmd:shutdown")));

    struct Case {
        const char* url;
        bool credentials;
        const char* masked;
    };
    for (const Case& c : { Case { "rtsp://admin:pw@10.0.0.7:554/live", true, "rtsp://***@10.0.0.7:554/live" },
             { "admin:pw@10.0.0.7:554/live", true, "***@10.0.0.7:554/live" },
             { "rtsp://viewer@10.0.0.7/live", true, "rtsp://***@10.0.0.7/live" },
             // A password may hold "/", "@" or "?": everything up to the last "@" before the query goes.
             { "rtsp://admin:pa/ss@10.0.0.5/live", true, "rtsp://***@10.0.0.5/live" },
             { "rtsp://admin:p@ss@10.0.0.5/live", true, "rtsp://***@10.0.0.5/live" },
             { "rtsp://admin:pa?ss@10.0.0.5/live", true, "rtsp://***@10.0.0.5/live" },
             { "http://admin:pw@10.0.0.5/cgi?channel=1&sub=0", true, "http://***@10.0.0.5/cgi?channel=1&sub=0" },
             // An address inside the query, written out or percent-encoded, and a password item.
             { "http://relay/view?src=rtsp://cam:secret@10.0.0.9/live&x=1", true,
                 "http://relay/view?src=rtsp://***@10.0.0.9/live&x=1" },
             { "http://relay/view?src=rtsp%3A%2F%2Fcam%3Asecret%40h%2Flive", true,
                 "http://relay/view?src=rtsp://***@h/live" },
             { "http://10.0.0.5/snap?user=admin&pwd=secret", true, "http://10.0.0.5/snap?user=admin&pwd=***" },
             // A path that holds "@" cannot be told from a password that holds "/": it is masked too.
             { "rtsp://10.0.0.7:554/a@b", true, "rtsp://***@b" },
             { "rtsp://10.0.0.7:554/live?a=b:c", false, "rtsp://10.0.0.7:554/live?a=b:c" },
             { "10.0.0.7:554/Streaming/001", false, "10.0.0.7:554/Streaming/001" }, { "", false, "" } }) {
        EXPECT_EQ(TCamRelayProtocol::HasUrlCredentials(QLatin1String(c.url)), c.credentials) << c.url;
        EXPECT_EQ(TCamRelayProtocol::MaskUrl(QLatin1String(c.url)), QLatin1String(c.masked)) << c.url;
    }
    EXPECT_EQ(TCamRelayProtocol::MaskedAddress(QStringLiteral("ID"), QStringLiteral("Gate"),
                  QStringLiteral("admin"), QStringLiteral("pw"), QStringLiteral("u:p@h/x"), false),
        QStringLiteral("ID:Gate:admin:***:***@h/x"));
    EXPECT_EQ(TCamRelayProtocol::MaskedAddress(
                  QStringLiteral("ID"), QStringLiteral("Gate"), {}, {}, QStringLiteral("h:554/x"), true),
        QStringLiteral("ID:Gate:h:554/x"));
}

namespace {

class TwoStates : public TBaseStatemachine {
public:
    TwoStates() { initialiseStates(); }
    std::vector<int> Ran;

protected:
    void initialiseStates() override
    {
        addState(1, [this] {
            Ran.push_back(1);
            return 2;
        });
        addState(2, [this] {
            Ran.push_back(2);
            return Ran.size() < 4 ? 0 : 9;
        });
        setCurrentState(1);
    }
    QString ClassName() const override { return QStringLiteral("TstateMachine"); }
};

} // namespace

TEST(BaseStatemachine, RunsOneStatePerStepAndNamesItsProgrammingErrors)
{
    TwoStates machine;
    machine.process();
    machine.process();
    machine.process(); // 0: stays
    EXPECT_EQ(machine.currentState(), 2);
    machine.process();
    EXPECT_EQ(machine.Ran, (std::vector<int> { 1, 2, 2, 2 }));
    EXPECT_EQ(machine.currentState(), 9);
    try {
        machine.process();
        FAIL() << "an unknown state must raise";
    } catch (const EVantorError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TstateMachine.process failed - Unknown state 9"));
    }
    try {
        machine.addState(1, [] { return 0; });
        FAIL() << "a duplicate state must raise";
    } catch (const EVantorError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TstateMachine.addState - Add failed, duplicate state 1"));
    }
}

TEST(CameraNumbers, ANewCameraTakesOneMoreThanTheHighestInUse)
{
    std::vector<std::unique_ptr<TsensorObject>> owned;
    QList<TsensorObject*> cameras;
    EXPECT_EQ(TCameraNumbers::NextNumber(cameras), 1);
    for (const char* number : { "1", "2", "3", "x" }) {
        owned.push_back(std::make_unique<TsensorObject>(TProgramMode::Designer));
        owned.back()->SetNumberinTview(QLatin1String(number));
        cameras << owned.back().get();
    }
    EXPECT_EQ(TCameraNumbers::NextNumber(cameras), 4);
    cameras.removeFirst(); // deleting the first camera frees no number in use
    EXPECT_EQ(TCameraNumbers::NextNumber(cameras), 4);
    EXPECT_EQ(TCameraNumbers::NumberText(7), QStringLiteral("007"));
    EXPECT_EQ(TCameraNumbers::NumberText(1234), QStringLiteral("1234"));
}

TEST(CameraLinkSettings, TheProgramsPaceAndThePortOfTheSettings)
{
    const TCameraLinkSettings monitor = TCameraLinkSettings::For(TProgramMode::Monitor);
    EXPECT_EQ(monitor.Port, 15000);
    EXPECT_EQ(monitor.StepPauseMs, 10);
    EXPECT_EQ(monitor.MaxReadChars, 0);
    EXPECT_EQ(monitor.ReadTimeoutMs, 5000);
    EXPECT_EQ(monitor.ConnectTimeoutMs, 2000);
    const TCameraLinkSettings designer = TCameraLinkSettings::For(TProgramMode::Designer);
    EXPECT_EQ(designer.StepPauseMs, 500);
    EXPECT_EQ(designer.MaxReadChars, 500);
    EXPECT_EQ(designer.UpdatePauseMs, 500);
    TVantorSettings::SetValue(TCameraLinkSettings::KeyPort, 15123);
    EXPECT_EQ(TCameraLinkSettings::For(TProgramMode::Monitor).Port, 15123);
}
