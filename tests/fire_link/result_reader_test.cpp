// The fire reply decoder without sockets: replies handed to it directly, everything it produces read
// back from the sink and the items' live states.
#include "fire_link/comm_executioner.h"
#include "fire_link/result_reader_thread.h"
#include "fire_test_support.h"
#include "model/services/value_text.h"

#include <gtest/gtest.h>

#include <QThread>

using namespace vantor::test;

namespace {

QString guid(const QUuid& id)
{
    return TValueText::GuidToText(id);
}

// Each test starts from a fresh site: one panel on port 1502, zone 3 "Kitchen", a plan and one
// device "Smoke 7". Replies go straight to the decoder's HandleReply, and every outcome is read
// back from the recording sink and from the items' own state.
class DecoderTest : public ::testing::Test {
protected:
    // CreateEventTypes runs first so that EventTypeId lookups in the expectations resolve. The
    // items after it are added in order, because each one is created under the item made just
    // before it.
    void SetUp() override
    {
        CreateEventTypes();
        panel = site.AddPanel("Panel A", 1502);
        zone = site.AddZone(panel, 3, "Kitchen");
        plan = site.AddPlan("Ground floor");
        smoke = site.AddDevice(zone, "26", 2, 7, "Smoke 7", plan);
        // Each event type gets its own address, and Fire gets two. The expected mail lists
        // therefore show which event type a reply mailed for, and in what order.
        site.SetReceivers(panel,
            { { "fire@site.test", { TEventType::Fire } }, { "fire2@site.test", { TEventType::Fire } },
                { "pre@site.test", { TEventType::PreAlarm } }, { "fault@site.test", { TEventType::Fault } },
                { "dis@site.test", { TEventType::Disabled } }, { "alarm@site.test", { TEventType::Alarm } },
                { "evac@site.test", { TEventType::Evacuate } }, { "err@site.test", { TEventType::Error } } });
        // The executioner gets empty queues and a null fourth argument, and it only serves as the
        // decoder's first constructor argument. It is declared before decoder, so it is destroyed
        // after it.
        global = std::make_unique<TCommExecutioner>(std::make_unique<TCommandsQueue>(),
            std::make_unique<TCommandsQueue>(), std::make_unique<TrepliesQueue>(), nullptr, options);
        decoder = std::make_unique<TResultReaderThread>(*global, site.Master, sink, options);
    }
    // Builds one reply as the link would deliver it. A negative value leaves CommResult empty, and
    // a non-zero errorCode attaches an error from CreateError. The zone is taken from the sensor,
    // so a panel-level reply (sensor null) carries neither.
    void Decode(const QString& operation, TsensorObject* sensor, int value, int errorCode = 0)
    {
        TBulkReply reply;
        reply.OperationName = operation;
        reply.Panel = panel;
        reply.Sensor = sensor;
        reply.Zone = sensor ? sensor->Zone() : nullptr;
        if (value >= 0) {
            reply.CommResult = std::make_unique<Tresult>();
            // Values above 65535 wrap in this cast; 65537 would arrive as 1.
            reply.CommResult->rwValue = static_cast<std::uint16_t>(value);
        }
        if (errorCode != 0)
            reply.Error = TCommExecutionerBase::CreateError(errorCode);
        decoder->HandleReply(reply);
    }
    // State codes, channel words and panel registers differ only in the operation name.
    // Register(597, x) sends "READ_PANEL_ADDRESS_597".
    void State(TsensorObject* sensor, int code) { Decode("READ_GENERAL_STATE", sensor, code); }
    void Word(TsensorObject* sensor, int word) { Decode("READ_IO", sensor, word); }
    void Register(int reg, int value)
    {
        Decode(QStringLiteral("READ_PANEL_ADDRESS_%1").arg(reg), nullptr, value);
    }
    // Receivers come in the order the sink got them, so comparing joined lists also checks mail
    // order.
    QStringList MailsTo() const
    {
        QStringList to;
        for (const auto& m : sink.Mails())
            to << m.Receiver;
        return to;
    }
    // Each sound becomes its song number plus "b" when Button is set. "3b 3b" means song 3 twice,
    // both with the button flag.
    QStringList Songs() const
    {
        QStringList songs;
        for (const auto& s : sink.Sounds())
            songs << QStringLiteral("%1%2").arg(s.Song).arg(s.Button ? "b" : "");
        return songs;
    }

    TFireTestSite site;
    TRecordingSink sink;
    // Default options, shared by the executioner and the decoder.
    TFireLinkOptions options;
    TPanelObject* panel = nullptr;
    TzoneObject* zone = nullptr;
    TvirtualZoneObject* plan = nullptr;
    TsensorObject* smoke = nullptr;
    std::unique_ptr<TCommExecutioner> global;
    std::unique_ptr<TResultReaderThread> decoder;
};

// Walks a table of (panel type, state code) pairs. A null state means the code must be ignored:
// GeneralState stays at its preset 6 and the sink is never called. An empty state means the code
// is taken and drawn, but no row is logged.
TEST_F(DecoderTest, StateCodesByPanelType)
{
    struct TCase {
        int type = 0;
        int code = 0;
        const char* state = nullptr; // none: ignored
        const char* key = "";
        quint32 color = 0;
        // Compared with the row's BothLogs flag.
        bool confirm = false;
        const char* circle = "";
        const char* overlay = ""; // "" hidden
        const char* songs = "";
        const char* mailTo = "";
        // The device's isEnabled after the reply. The disabled code 130 leaves it false.
        bool enabled = false;
    };
    // The same code reads differently per panel type. Code 14 is Prealarm on type 0 but ignored on
    // types 2 and 3. Code 16 is Gas alarm on type 2 but ignored on type 0. Codes 0 on type 0 and 1
    // on type 2 give a grey circle with no row.
    const TCase cases[] = {
        { 0, 2, "Fire", "fire", 0xFFB22222, true, "red_circle", "fireAlarm_indicator", "3b 3b",
            "fire@site.test fire2@site.test", true },
        { 2, 17, "Panic alarm", "fire", 0xFFB22222, true, "red_circle", "fireAlarm_indicator", "3b 3b",
            "fire@site.test fire2@site.test", true },
        { 2, 16, "Gas alarm", "fire", 0xFFB22222, true, "red_circle", "fireAlarm_indicator", "3b 3b",
            "fire@site.test fire2@site.test", true },
        { 0, 16, nullptr },
        { 0, 14, "Prealarm", "prealarm", 0xFF800000, true, "red_circle", "", "5b", "pre@site.test", true },
        { 3, 14, nullptr },
        { 2, 14, nullptr },
        { 0, 3, "Fault", "fault", 0xFF800000, true, "orange_circle", "FaultIndicator", "5b",
            "fault@site.test", true },
        { 0, 7, "Fault", "fault", 0xFF800000, true, "orange_circle", "FaultIndicator", "5b",
            "fault@site.test", true },
        { 2, 7, "Chamber fault", "fault", 0xFF800000, true, "orange_circle", "FaultIndicator", "5b",
            "fault@site.test", true },
        { 2, 11, "Hi signal", "fault", 0xFF800000, true, "orange_circle", "FaultIndicator", "5b",
            "fault@site.test", true },
        { 3, 11, "Fault", "fault", 0xFF800000, true, "orange_circle", "FaultIndicator", "5b",
            "fault@site.test", true },
        { 0, 15, nullptr },
        { 2, 15, "Power fault", "fault", 0xFF800000, true, "orange_circle", "FaultIndicator", "5b",
            "fault@site.test", true },
        { 3, 18, "Input/Output fault", "fault", 0xFF800000, true, "orange_circle", "FaultIndicator", "5b",
            "fault@site.test", true },
        { 2, 19, "Output type error", "fault", 0xFF800000, true, "orange_circle", "FaultIndicator", "5b",
            "fault@site.test", true },
        { 0, 0, "", "", 0, false, "gray_circle", "Disabled_indicator", "5b", "", false },
        { 2, 1, "", "", 0, false, "gray_circle", "Disabled_indicator", "5b", "", false },
        { 0, 130, "Disabled", "disabled", 0xFF000000, true, "gray_circle", "Disabled_indicator", "5b",
            "dis@site.test", false },
        { 0, 142, nullptr },
        { 2, 20, nullptr },
    };
    // Each case resets the device (ReinitSensor, state 6, cleared sink). Every code is therefore
    // decoded as a change from 6, and no earlier case's output is counted.
    for (const TCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 code %2").arg(c.type).arg(c.code).toStdString());
        panel->SetPanelType(static_cast<std::int16_t>(c.type));
        smoke->ReinitSensor(true);
        smoke->SetGeneralState(6);
        sink.Clear();
        State(smoke, c.code);
        if (!c.state) {
            EXPECT_EQ(smoke->GeneralState(), 6);
            EXPECT_EQ(sink.Calls(), 0);
            continue;
        }
        // An accepted code is stored unchanged as the new GeneralState.
        EXPECT_EQ(smoke->GeneralState(), c.code);
        const auto rows = sink.Rows();
        if (*c.state) {
            ASSERT_EQ(rows.size(), 1);
            EXPECT_EQ(rows[0].EventState, c.state);
            EXPECT_EQ(rows[0].Line4R, c.state);
            EXPECT_EQ(rows[0].EventType, EventTypeId(c.key));
            EXPECT_EQ(rows[0].TextColor, c.color);
            EXPECT_EQ(rows[0].BothLogs, c.confirm);
        } else {
            EXPECT_TRUE(rows.isEmpty());
        }
        // Exactly one indicator call is made, and it is for the device, never for the panel.
        EXPECT_EQ(sink.Indicators(), QStringList { "sensor:" + guid(smoke->ID()) + ":" + c.circle });
        EXPECT_EQ(smoke->ViewImageIndicatorVisible(), *c.overlay != 0);
        if (*c.overlay) {
            EXPECT_EQ(smoke->LayoutIndicator(), c.overlay);
        }
        EXPECT_EQ(Songs().join(' '), c.songs);
        EXPECT_EQ(MailsTo().join(' '), c.mailTo);
        EXPECT_EQ(smoke->isEnabled(), c.enabled);
        // Alerted and the sink's enabled flag are set for every accepted code, grey ones included,
        // even where isEnabled ends up false.
        EXPECT_TRUE(smoke->Alerted());
        EXPECT_TRUE(sink.Enabled().value(smoke->ID()));
        // The same code again changes nothing.
        sink.Clear();
        State(smoke, c.code);
        EXPECT_EQ(sink.Calls(), 0);
    }
}

// Going from state 3 to code 6 logs a green Normal row on the single log. The notify sound "1b"
// plays only for the smoke detector on a panel whose previous state is not 4; the siren (type
// "1E") stays silent either way.
TEST_F(DecoderTest, NormalRowAndItsSoundExceptForSirensAndReturningPanels)
{
    TsensorObject* siren = site.AddDevice(zone, "1E", 2, 8, "Siren 8", plan);
    struct TCase {
        TsensorObject* device;
        bool returning;
        const char* songs;
    };
    for (const TCase& c :
        { TCase { smoke, false, "1b" }, TCase { smoke, true, "" }, TCase { siren, false, "" } }) {
        // Preset to 3 so that 6 is a change. A repeated code produces nothing, as the table test
        // shows.
        c.device->SetGeneralState(3);
        // Previous state 4 is the returning panel that mutes the normal sound; 1 does not mute it.
        panel->SetPreviousState(c.returning ? 4 : 1);
        sink.Clear();
        State(c.device, 6);
        const auto rows = sink.Rows();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].EventState, "Normal");
        EXPECT_EQ(rows[0].TextColor, 0xFF228B22u);
        EXPECT_FALSE(rows[0].BothLogs);
        EXPECT_EQ(rows[0].EventType, EventTypeId("normal"));
        EXPECT_EQ(sink.Indicators().value(0), "sensor:" + guid(c.device->ID()) + ":green_circle");
        EXPECT_FALSE(c.device->ViewImageIndicatorVisible());
        EXPECT_FALSE(c.device->Alerted());
        EXPECT_EQ(Songs().join(' '), c.songs);
        EXPECT_TRUE(sink.Mails().isEmpty());
    }
}

// Texts set on the sink replace the fire and device labels, while the other labels keep their
// fixed text. The expected sequence fixes the order of a detector fire: indicator, sound, row, the
// same sound again, then one mail per Fire receiver.
TEST_F(DecoderTest, FireRowAndTheOrderOfItsSteps)
{
    sink.SetTexts({ { "log_message_label_fire", "Feuer" }, { "log_message_label_device", "Melder" } });
    smoke->SetNumberinTview("7");
    // With the window minimized, a fire restores it exactly once.
    sink.SetMinimized(true);
    State(smoke, 2);
    const auto rows = sink.Rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].Line2L, "Panel: ");
    EXPECT_EQ(rows[0].Line2R, "Panel A");
    EXPECT_EQ(rows[0].Line3L, "Melder: ");
    EXPECT_EQ(rows[0].Line3R, "Smoke 7");
    EXPECT_EQ(rows[0].Line4L, "State: ");
    EXPECT_EQ(rows[0].Line4R, "Feuer");
    // EventDevice puts the view number in brackets before the name; EventZone does the same with
    // the zone number.
    EXPECT_EQ(rows[0].EventDevice, "[7] Smoke 7");
    EXPECT_EQ(rows[0].EventZone, "[3] Kitchen");
    EXPECT_EQ(rows[0].EventPanel, "Panel A");
    EXPECT_EQ(rows[0].Sensor, smoke);
    EXPECT_EQ(sink.Restores(), 1);
    EXPECT_EQ(sink.Sequence(),
        QStringList({ "indicator sensor:" + guid(smoke->ID()) + ":red_circle", "sound 3 button", "row Feuer",
            "sound 3 button", "mail fire@site.test", "mail fire2@site.test" }));
    const QString body = sink.Mails().value(0).Body;
    // The mail body pads the device number to three digits and follows it with "/2", which is the
    // device's third AddDevice argument.
    EXPECT_TRUE(body.contains("[007/2] Smoke 7")) << body.toStdString();
    EXPECT_TRUE(body.contains("Panel A / 127.0.0.1 / 1502")) << body.toStdString();
    EXPECT_TRUE(body.contains("Ground floor")) << body.toStdString();
    // One repaint per fire.
    EXPECT_EQ(sink.Repaints(), 1);

    // Disabled after fire: grey, disabled overlay, not enabled, its row and its mail.
    sink.Clear();
    State(smoke, 130);
    EXPECT_EQ(sink.Rows().value(0).EventState, "Disabled");
    EXPECT_FALSE(smoke->isEnabled());
    EXPECT_EQ(smoke->LayoutIndicator(), "Disabled_indicator");
    EXPECT_EQ(MailsTo(), QStringList { "dis@site.test" });
}

// The associated camera lies in another zone. While it can start, a fire sends it a create command
// and clears its CanStart; once it plays, the next fire sends focus instead. An ID that is not on
// the site's camera list drives nothing.
TEST_F(DecoderTest, FireDrivesTheAssociatedCameraAndTheZonesCameras)
{
    TzoneObject* other = site.AddZone(panel, 4, "Store");
    TsensorObject* elsewhere = site.AddCamera(other, "Cam 0");
    TsensorObject* associated = site.AddCamera(other, "Cam 1");
    smoke->SetAssociatedCameraId(associated->ID());
    State(smoke, 2);
    EXPECT_EQ(sink.CameraCommands(), QStringList { "CMD WRITE|create|1|ended " });
    EXPECT_FALSE(associated->CanStart());
    // Once it plays, the next fire focuses it.
    associated->SetisPlaying(true);
    // A state 6 in between makes the next 2 a new fire rather than a repeated code.
    State(smoke, 6);
    sink.Clear();
    State(smoke, 2);
    EXPECT_EQ(sink.CameraCommands(), QStringList { "CMD WRITE|focus|1|ended " });
    // "elsewhere" sits in the same zone as the associated camera but is not associated, so it is
    // never driven and stays startable.
    EXPECT_TRUE(elsewhere->CanStart());

    // A camera that is not in the site's list is not driven.
    smoke->SetAssociatedCameraId(QUuid::createUuid());
    State(smoke, 6);
    sink.Clear();
    State(smoke, 2);
    EXPECT_TRUE(sink.CameraCommands().isEmpty());

    // The zone's cameras in zone order, 350 ms apart: the first plays, the second can start.
    TsensorObject* playing = site.AddCamera(zone, "Cam 2");
    TsensorObject* startable = site.AddCamera(zone, "Cam 3");
    playing->SetCanStart(false);
    playing->SetisPlaying(true);
    State(smoke, 6);
    sink.Clear();
    State(smoke, 2);
    EXPECT_EQ(
        sink.CameraCommands(), QStringList({ "CMD WRITE|focus|2|ended ", "CMD WRITE|create|3|ended " }));
    const auto times = sink.CameraCommandTimes();
    ASSERT_EQ(times.size(), 2);
    // Only a lower bound is checked: the two commands must be at least 330 ms apart.
    EXPECT_GE(times[1] - times[0], 330);
    // After its create command, the startable camera reports CanStart false, as the associated
    // camera did above.
    EXPECT_FALSE(startable->CanStart());
}

// On a type 2 panel, code 16 plays the warning song 5 before the fire song 3 and shows the gas
// overlay. It drives only the zone's own camera: the associated camera in the other zone gets no
// command and keeps CanStart.
TEST_F(DecoderTest, GasAlarmWarnsThenSoundsFireAndDrivesOnlyTheZonesCameras)
{
    panel->SetPanelType(2);
    TsensorObject* gas = site.AddDevice(zone, "3B", 2, 9, "Gas 9", plan);
    TzoneObject* other = site.AddZone(panel, 4, "Store");
    TsensorObject* associated = site.AddCamera(other, "Cam 0");
    gas->SetAssociatedCameraId(associated->ID());
    site.AddCamera(zone, "Cam 1");
    State(gas, 16);
    EXPECT_EQ(Songs().join(' '), "5b 3b");
    EXPECT_EQ(gas->LayoutIndicator(), "GasAlarm_indicator");
    EXPECT_EQ(sink.CameraCommands(), QStringList { "CMD WRITE|create|1|ended " });
    EXPECT_TRUE(associated->CanStart());
}

// A view number that is not numeric is shown as "A7" in the row and as -001 in the mail body. The
// mails, the camera command and the repaint still all happen.
TEST_F(DecoderTest, DetectorNumberThatIsNoNumberStopsNoStepOfAFire)
{
    smoke->SetNumberinTview("A7");
    site.AddCamera(zone, "Cam 0");
    State(smoke, 2);
    EXPECT_EQ(sink.Rows().value(0).EventDevice, "[A7] Smoke 7");
    EXPECT_EQ(MailsTo(), QStringList({ "fire@site.test", "fire2@site.test" }));
    EXPECT_TRUE(sink.Mails().value(0).Body.contains("[-001/2] Smoke 7"));
    EXPECT_EQ(sink.CameraCommands(), QStringList { "CMD WRITE|create|0|ended " });
    EXPECT_EQ(sink.Repaints(), 1);
}

TEST_F(DecoderTest, ErrorAndDustRepliesAndRepliesWithoutHandler)
{
    // A read that could not connect marks the detector, whatever the operation was.
    Decode("READ_DUST", smoke, -1, -1);
    // The mark is the value 65001, and it produces no sink call. The next state 6 still logs a
    // Normal row, as a change from 65001.
    EXPECT_EQ(smoke->GeneralState(), 65001);
    EXPECT_EQ(sink.Calls(), 0);
    State(smoke, 6);
    EXPECT_EQ(sink.Rows().value(0).EventState, "Normal");
    sink.Clear();
    // Error -3 with no result does not mark the detector: the state stays 6.
    Decode("READ_GENERAL_STATE", smoke, -1, -3);
    EXPECT_EQ(smoke->GeneralState(), 6);

    // A dust read stores its value on the device without a sink call. WRITE and PANEL_WRITE
    // replies and an empty reply are dropped without any call either.
    Decode("READ_DUST", smoke, 42);
    EXPECT_EQ(smoke->DustValue(), 42);
    Decode("WRITE", smoke, 0);
    Decode("PANEL_WRITE", nullptr, 0);
    TBulkReply nothing;
    decoder->HandleReply(nothing);
    EXPECT_EQ(sink.Calls(), 0);
    // A detector's reply leaves the panel's indicator alone.
    State(smoke, 2);
    EXPECT_TRUE(sink.Indicators().filter("panel:").isEmpty());
}

// Registers 597 and 598 are status bit words for the whole panel. Bit 15 of 597 raises the common
// fire. Unlike a detector fire, the mails go out before the row, then the panel turns red and the
// fire sound plays once, and the panel enters evacuate state.
TEST_F(DecoderTest, StatusWordsKeepAStandingAlarmAndMailBeforeTheirRow)
{
    const QString red = "indicator panel:" + guid(panel->ID()) + ":red_circle";
    Register(597, 0x8000); // common fire
    EXPECT_EQ(sink.Sequence(),
        QStringList(
            { "mail fire@site.test", "mail fire2@site.test", "row Common fire", red, "sound 3 button" }));
    auto rows = sink.Rows();
    EXPECT_EQ(rows[0].TextColor, 0xFFB22222u);
    EXPECT_EQ(rows[0].EventType, EventTypeId("alarm"));
    EXPECT_EQ(rows[0].Line2L, "Panel: ");
    // Panel rows leave Line3L empty and carry the message in Line3R.
    EXPECT_EQ(rows[0].Line3L, "");
    EXPECT_EQ(rows[0].Line3R, "Common fire");
    EXPECT_TRUE(rows[0].BothLogs);
    EXPECT_TRUE(panel->EvacuateState());

    // Register 598 changes under the standing alarm: its row, red stays, the fire sound is not replayed.
    sink.Clear();
    Register(598, 0x2000); // AC loss
    EXPECT_EQ(sink.Sequence(), QStringList({ "row AC loss", red }));
    // Attention rows use their own colour and the attention event type.
    EXPECT_EQ(sink.Rows()[0].TextColor, 0xFF7D7E02u);
    EXPECT_EQ(sink.Rows()[0].EventType, EventTypeId("attention"));

    // The alarm ends: both words common, green with the notify sound.
    sink.Clear();
    // A falling bit logs no row; only the panel indicator and the sound change.
    Register(597, 0);
    EXPECT_EQ(sink.Sequence(),
        QStringList({ "indicator panel:" + guid(panel->ID()) + ":green_circle", "sound 4 button" }));
    // An attention word turns the panel orange with the warning sound.
    sink.Clear();
    Register(597, 0x4000);
    EXPECT_EQ(sink.Sequence(),
        QStringList({ "row Fault output ON", "indicator panel:" + guid(panel->ID()) + ":orange_circle",
            "sound 5 button" }));
    // The same value again, and an invalid value, give nothing.
    sink.Clear();
    Register(597, 0x4000);
    EXPECT_EQ(sink.Calls(), 0);
    // 0xFFFF is refused as a whole: no sink call, and the panel is marked invalid.
    Register(597, 0xFFFF);
    EXPECT_EQ(sink.Calls(), 0);
    EXPECT_FALSE(panel->IsPanelValid());
}

// Each case keeps the bits of the one before, so only the newly set bit is reported. 0x0003 after
// 0x0001 adds bit 1 and logs just "Common fault"; 0x1007 after 0x0007 adds bit 12, "Evacuate".
TEST_F(DecoderTest, Register598MailsByMessageAndGivesUpOnAnInvalidValue)
{
    struct TCase {
        int value;
        const char* rows;
        const char* mails;
    };
    const TCase cases[] = {
        { 0x0001, "Common Prealarm", "pre@site.test" },
        { 0x0003, "Common fault", "fault@site.test" },
        { 0x0007, "Common system fault", "err@site.test" },
        { 0x1007, "Evacuate", "evac@site.test" },
    };
    for (const TCase& c : cases) {
        sink.Clear();
        Register(598, c.value);
        QStringList rows;
        for (const auto& r : sink.Rows())
            rows << r.EventState;
        EXPECT_EQ(rows.join('|'), c.rows);
        EXPECT_EQ(MailsTo().join(' '), c.mails);
    }
    // Evacuate leaves the panel in evacuate state with a red row and a red panel indicator.
    EXPECT_TRUE(panel->EvacuateState());
    EXPECT_EQ(sink.Rows().value(0).TextColor, 0xFFB22222u);
    EXPECT_TRUE(sink.Indicators().contains("panel:" + guid(panel->ID()) + ":red_circle"));

    // The power bits all rising at once make the invalid message: no row, no mail, panel invalid.
    Register(598, 0);
    sink.Clear();
    Register(598, 0xE000);
    EXPECT_TRUE(sink.Rows().isEmpty());
    EXPECT_TRUE(sink.Mails().isEmpty());
    EXPECT_FALSE(panel->IsPanelValid());
    // Even for the invalid value, one panel indicator call is still made.
    EXPECT_EQ(sink.Indicators().filter("panel:").size(), 1);
}

// Each bit is raised alone from a zeroed word. Of 597, bits 1 and 5 to 7 log no row and only bit
// 15 sends mail. Of 598, bits 0 to 2 and 12 send mail.
TEST_F(DecoderTest, EachRisingBitOfTheStatusWordsGivesItsTextAndItsMails)
{
    struct TCase {
        int reg;
        int bit;
        const char* row;
        const char* mails;
    };
    const TCase cases[] = {
        { 597, 0, "Sounder ON", "" },
        { 597, 1, "", "" },
        { 597, 2, "Sounder delay ON", "" },
        { 597, 3, "Fire brigade output ON", "" },
        { 597, 4, "Fire brigade output delay ON", "" },
        { 597, 5, "", "" },
        { 597, 6, "", "" },
        { 597, 7, "", "" },
        { 597, 8, "Disabled sounder", "" },
        { 597, 9, "Disabled fire brigade output", "" },
        { 597, 10, "Disabled fire protection output", "" },
        { 597, 11, "Disabled fault output", "" },
        { 597, 12, "Fire protection output delay ON", "" },
        { 597, 13, "Fire protection output ON", "" },
        { 597, 14, "Fault output ON", "" },
        { 597, 15, "Common fire", "fire@site.test fire2@site.test" },
        { 598, 0, "Common Prealarm", "pre@site.test" },
        { 598, 1, "Common fault", "fault@site.test" },
        { 598, 2, "Common system fault", "err@site.test" },
        { 598, 3, "Common disable", "" },
        { 598, 4, "Common test", "" },
        { 598, 5, "Sounder delay started", "" },
        { 598, 6, "Fire brigade output delay started", "" },
        { 598, 7, "Fire protection output delay started", "" },
        { 598, 8, "Silence Sounder", "" },
        { 598, 9, "Common sounder fault", "" },
        { 598, 10, "Common fire protection fault", "" },
        { 598, 11, "Common fire brigade fault", "" },
        { 598, 12, "Evacuate", "evac@site.test" },
        { 598, 13, "AC loss", "" },
        { 598, 14, "Battery low", "" },
        { 598, 15, "Baterry loss", "" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "register " << c.reg << " bit " << c.bit);
        // Zeroing first makes the single bit the only rising edge, whatever the previous case left
        // set.
        Register(c.reg, 0);
        sink.Clear();
        Register(c.reg, 1 << c.bit);
        QStringList rows;
        for (const auto& r : sink.Rows())
            rows << r.EventState;
        EXPECT_EQ(rows.join('|'), c.row);
        EXPECT_EQ(MailsTo().join(' '), c.mails);
    }
}

// On an input module (type "1B"), 0x0100 is Inputs[1] Active. It gives a red row on both logs, the
// warning song 5 without the button flag, a red indicator and the light-bulb overlay.
TEST_F(DecoderTest, InputModuleChannels)
{
    TsensorObject* inputs = site.AddDevice(zone, "1B", 2, 10, "Inputs 10", plan);
    Word(inputs, 0x0100);
    auto rows = sink.Rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].EventState, "Inputs[1] Active");
    EXPECT_EQ(rows[0].Line4L, "Inputs[1] : ");
    EXPECT_EQ(rows[0].Line4R, "Active");
    EXPECT_TRUE(rows[0].BothLogs);
    EXPECT_EQ(rows[0].TextColor, 0xFFB22222u);
    EXPECT_EQ(rows[0].EventType, EventTypeId("active"));
    EXPECT_EQ(Songs().join(' '), "5");
    EXPECT_EQ(sink.Indicators(), QStringList { "sensor:" + guid(inputs->ID()) + ":red_circle" });
    EXPECT_EQ(inputs->LayoutIndicator(), "LightBulb_indicator");

    sink.Clear();
    // Clearing the word logs Inputs[1] Normal on one log with the notify sound 1b. The sound is
    // muted when the panel's previous state is 4.
    Word(inputs, 0x0000);
    EXPECT_EQ(sink.Rows().value(0).EventState, "Inputs[1] Normal");
    EXPECT_FALSE(sink.Rows().value(0).BothLogs);
    EXPECT_EQ(Songs().join(' '), "1b");
    EXPECT_EQ(sink.Indicators(), QStringList { "sensor:" + guid(inputs->ID()) + ":green_circle" });
    panel->SetPreviousState(4);
    Word(inputs, 0x0100);
    sink.Clear();
    Word(inputs, 0x0000);
    EXPECT_EQ(Songs().join(' '), "");
    panel->SetPreviousState(1);

    // A break on input 3 and a short on input 4: two rows, fault overlay, orange.
    sink.Clear();
    // Three bits set at once give two rows, which are checked in channel order.
    Word(inputs, 0xE000);
    QStringList states;
    for (const auto& r : sink.Rows())
        states << r.EventState;
    EXPECT_EQ(states, QStringList({ "Inputs[3] Break", "Inputs[4] Short" }));
    EXPECT_EQ(inputs->LayoutIndicator(), "FaultIndicator");
    EXPECT_EQ(sink.Indicators().value(0), "sensor:" + guid(inputs->ID()) + ":orange_circle");

    // A module that is not enabled stores its word and decodes nothing.
    inputs->SetisEnabled(false);
    sink.Clear();
    Word(inputs, 0x0100);
    // The raw word is still stored on the device.
    EXPECT_EQ(inputs->ChannelReadValue(), 0x0100);
    EXPECT_EQ(sink.Calls(), 0);
}

TEST_F(DecoderTest, OutputAndSirenChannels)
{
    sink.SetTexts({ { "log_message_label_input", "Eingänge" } });
    // Two inputs, then two outputs whose bits follow the inputs' channels: output channel 3 is Outputs[1].
    TsensorObject* outputs = site.AddDevice(zone, "21", 2, 11, "Module 11", plan);
    // 0x0010 switches Outputs[1] on. CH(1) becomes true, the row goes to one log only, and no
    // sound plays.
    Word(outputs, 0x0010);
    auto rows = sink.Rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].EventState, "Outputs[1] Active");
    EXPECT_FALSE(rows[0].BothLogs);
    EXPECT_TRUE(outputs->CH(1));
    EXPECT_TRUE(sink.Sounds().isEmpty());
    // A short output reads as a break, with no blank after its label.
    sink.Clear();
    Word(outputs, 0x0030);
    rows = sink.Rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].EventState, "Outputs[1]Break");
    EXPECT_EQ(rows[0].Line4L, "Outputs[1]: ");
    EXPECT_EQ(rows[0].EventType, EventTypeId("break"));
    EXPECT_TRUE(rows[0].BothLogs);
    // The break leaves CH(1) off.
    EXPECT_FALSE(outputs->CH(1));
    // Inputs keep the translated label.
    sink.Clear();
    Word(outputs, 0x0130);
    EXPECT_EQ(sink.Rows().value(0).EventState, "Eingänge[1] Active");

    // For a siren, bit 0 is "Sounder Active". It shows the sound overlay and a red indicator, with
    // one log and no sound.
    TsensorObject* siren = site.AddDevice(zone, "1E", 2, 12, "Siren 12", plan);
    sink.Clear();
    Word(siren, 0x0001);
    rows = sink.Rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].EventState, "Sounder Active");
    EXPECT_FALSE(rows[0].BothLogs);
    EXPECT_TRUE(sink.Sounds().isEmpty());
    EXPECT_EQ(siren->LayoutIndicator(), "SoundAlarm_indicator");
    EXPECT_EQ(sink.Indicators().value(0), "sensor:" + guid(siren->ID()) + ":red_circle");
}

} // namespace
