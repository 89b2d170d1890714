// The operator's commands end to end: the window with the program's own links against the panel
// simulators of tools/, popups opened and commands given as the operator does. The fire simulator
// records every register write; the intruder simulator applies each write command to its states.
#include "monitor_test_support.h"

#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_panel.h"
#include "model/live/live_state.h"
#include "model/services/vantor_settings.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_zone.h"
#include "monitor/object_popups.h"
#include "monitor/panel_error_callout.h"
#include "monitor/watchdesk_links.h"
#include "records/event_log_item.h"
#include "records/va_vod_helper.h"
#include "shell/custom_tool_tip.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>

#include <gtest/gtest.h>

#if defined(VANTOR_FIRE_PANEL_SIM) && defined(UDL_PANEL_SIM)

using namespace vantor::test;

namespace {

// Shared setup for both tests. Popups open and close all the time in these tests, so the
// application is kept from quitting when its last window closes. The language files are copied and
// the sound port setting is pointed at the refusing port held below.
class OperatorCommands : public ::testing::Test {
protected:
    // FSoundPort is a member, so it is constructed before this body runs. Its port is therefore
    // already open when it is written to the settings.
    OperatorCommands()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        CopyLanguageFiles();
        TVantorSettings::SetValue(TVaVodHelper::KeyPort, FSoundPort.Port());
    }
    // Held for the whole test: a simulated panel listening on the sound port would take every sound
    // request as a broken Modbus request.
    RefusingPort FSoundPort;
    // Handed to each MonitorRun as its first argument.
    Journal Links;
};

TEST_F(OperatorCommands, CommandsReachTheSimulatedPanels)
{
    // Each simulator is asserted to expose exactly one port, and that port is what the project
    // entries below point at.
    SimulatorProcess fire(VANTOR_FIRE_PANEL_SIM, {});
    // The code and PCID given here are the ones the test later returns from CodePrompt and writes
    // into the panel's PCID.
    SimulatorProcess udl(
        UDL_PANEL_SIM, { "--family", "vostrel", "--panels", "1", "--code", "2580", "--pcid", "4321" });
    // The Kelto simulator runs with a six-digit code, which the Kelto area command near the end
    // supplies.
    SimulatorProcess kelto(
        UDL_PANEL_SIM, { "--family", "kelto", "--panels", "1", "--code", "135790", "--pcid", "1234" });
    ASSERT_EQ(kelto.Ports.size(), 1);
    kelto.Command("counts 0 3 8 0");
    ASSERT_EQ(fire.Ports.size(), 1);
    ASSERT_EQ(udl.Ports.size(), 1);
    // The two state commands are given with autochange switched off, and then autochange is
    // switched back on.
    fire.Command("autochange off");
    fire.Command("state 1 1 6");
    fire.Command("state 1 2 6");
    fire.Command("autochange on");
    udl.Command("counts 0 32 8 8");

    // The two detectors become the two loop devices configured in the callback: a smoke detector,
    // then the output module the test later takes at index 1.
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 2;
    options.Cameras = false;
    options.Plans = 1;
    options.VostrelPanels = 1;
    options.KeltoPanels = 1;
    // This callback edits the generated site before the project is written, so each panel's
    // address points at its own simulator on localhost.
    WriteProject(options, [&](vantor::fixture::TSite& site) {
        TKeltoPanel* keltoPanel = site.KeltoPanels.front().get();
        keltoPanel->IP = "127.0.0.1";
        keltoPanel->Port = static_cast<std::uint16_t>(kelto.Ports[0]);
        TPanelObject* panel = site.Master.Panels().first();
        panel->SetIP("127.0.0.1");
        panel->Setport(QString::number(fire.Ports[0]));
        panel->SetPanelType(0);
        TzoneObject* zone = panel->Zones().first();
        // Zone index 12 fixes the zone write values checked below: ten times the index plus the
        // enable bit, giving 120 or 121.
        zone->SetxmlZoneIndex(12);
        const char* types[] = { "26", "21" }; // a smoke detector and a two-output module
        int number = 1;
        // Devices are numbered 1 and 2 in sensor order. types[number - 1] is read before number++
        // takes effect, so the first device gets "26" and number 1, and the second gets "21" and
        // number 2.
        for (TsensorObject* device : zone->sensors()) {
            device->SetsensType(types[number - 1]);
            device->SetloopIndex("1");
            device->SetNumberinTview(QString::number(number++));
            device->setSensorType();
        }
        TVostrelPanel* vostrel = site.VostrelPanels.front().get();
        vostrel->IP = "127.0.0.1";
        vostrel->Port = static_cast<std::uint16_t>(udl.Ports[0]);
        // This matches the --pcid given to the vostrel simulator.
        vostrel->PCID = "4321";
        // An area above the first sixteen.
        vostrel->VostrelAreas().at(1)->IndexPosition = 20;
    });
    AddSilentAccount(UserLevelAdministrator);

    // The short periods keep every waitUntil below brief, because polls and reconnects come round
    // within a few hundred milliseconds.
    TFireLinkOptions fireOptions;
    fireOptions.PollPeriodMs = 200;
    fireOptions.ReconnectPauseMs = 100;
    fireOptions.ReturnFromOfflineMs = 200;
    TIntruderLinkTimings intruderTimings;
    intruderTimings.ReadTimeoutMs = 500;
    intruderTimings.ConnectRetryWaitMs = 100;
    intruderTimings.VostrelPollMs = 300;
    intruderTimings.IdentPollMs = 200;
    // The window runs with the program's own links, built from these timings.
    MonitorRun run(Links, {}, std::make_unique<TWatchdeskLinks>(fireOptions, intruderTimings));
    ASSERT_TRUE(run.WaitLoaded());
    TVantorMainWindow& window = run.Window();
    TObjectPopups& popups = *window.ObjectPopups();
    // SendMail is replaced so each mail is recorded as a pair of receiver address and body,
    // instead of being sent.
    QList<QPair<QString, QString>> mails;
    popups.SendMail = [&](const TEmailSettings& receiver, const QString& body) {
        mails.append({ receiver.ReceiverEmail(), body });
    };
    // One fixed global point inside the window is used to open every popup.
    const QPoint mouse = window.mapToGlobal(QPoint(30, 30));

    TPanelObject* panel = window.master()->Panels().first();
    TzoneObject* zone = panel->Zones().first();
    // Index 1 is the second sensor, the type "21" two-output module.
    TsensorObject* module = zone->sensors().At(1);
    // Held online from the moment the panels tree shows the panel; the link takes it offline.
    panel->SetManualOnlineStatus(true);
    // No command is given until the simulator's log has its first entry, which shows the link is
    // polling.
    ASSERT_TRUE(waitUntil([&] { return !fire.Command("log").isEmpty(); })) << "the panel is polled";
    // Returns the simulator's record of register writes. "clear" empties that record, so
    // contains() only sees writes made since the last clear.
    const auto writes = [&] { return fire.Command("writes"); };

    // ---- fire panel: Reset writes 1 to 500, makes one row and mails the receivers of resets ----
    TEmailSettingsList receivers(2);
    // Each receiver listens to a different event, so a single mail to the reset receiver shows
    // that mails are filtered by event.
    receivers[0].SetReceiverEmail("reset@example.org");
    receivers[0].SetEvents({ TEventType::Reset });
    receivers[1].SetReceiverEmail("evacuate@example.org");
    receivers[1].SetEvents({ TEventType::Evacuate });
    panel->SetEmailSettings(std::make_shared<const TEmailSettingsList>(receivers));
    fire.Command("clear");
    window.ShowObjectPopup(panel, mouse);
    ASSERT_TRUE(popups.FirePanelPopup().PopUp_MainPanels->isVisible());
    popups.FirePanelPopup().PanelButton("ResetPnlBtn")->click();
    EXPECT_FALSE(popups.FirePanelPopup().PopUp_MainPanels->isVisible());
    // Reset writes value 1 to register 500, the command register.
    ASSERT_TRUE(waitUntil([&] { return writes().contains("WRITE 500 1"); }));
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails.first().first, "reset@example.org");
    int rows = 0;
    // Counts rows that are both a Reset and on this panel; exactly one is expected.
    for (const auto& row : window.EventList())
        rows += row->EventState() == "Reset" && row->EventPanel() == panel->Name() ? 1 : 0;
    EXPECT_EQ(rows, 1);
    // The previous click closed the popup, so it is opened again.
    window.ShowObjectPopup(panel, mouse);
    popups.FirePanelPopup().PanelButton("SounderSilenceAllBtn")->click();
    // Value 9 is what the sounder-silence-all button writes.
    ASSERT_TRUE(waitUntil([&] { return writes().contains("WRITE 500 9"); }));

    // ---- fire zone 12: off writes 120, on writes 121; the switch shows what the panel reports ----
    for (const bool enabled : { true, false }) {
        // The simulator reports zone 12 as 0 or 128, and the test waits until the model shows that
        // value. The switch's click then toggles away from the reported state: an enabled zone
        // writes 120 to disable it, and a disabled zone writes 121 to enable it.
        fire.Command(enabled ? "zone 12 0" : "zone 12 128");
        ASSERT_TRUE(waitUntil([&] { return zone->isDisabled() == (enabled ? 0 : 128); }));
        window.ShowObjectPopup(zone, mouse);
        ASSERT_TRUE(popups.FireZonePopup().PopUp_Enable_disable_zone->isVisible());
        popups.FireZonePopup().zone_disable_switch->click();
        // Worked: 12 × 10 = 120 to disable, and 120 + 1 = 121 to enable.
        const QString expected = enabled ? "WRITE 503 120" : "WRITE 503 121";
        EXPECT_TRUE(waitUntil([&] { return writes().contains(expected); })) << expected.toStdString();
        EXPECT_FALSE(popups.FireZonePopup().PopUp_Enable_disable_zone->isVisible());
    }

    // ---- the two-output module: its switches write channels 3 and 4 ----
    fire.Command("clear");
    for (const auto& [name, channel] :
        { std::pair { "pup_output2_CH1", 3 }, std::pair { "pup_output2_CH2", 4 } }) {
        SCOPED_TRACE(name);
        module->SetisEnabled(true);
        window.ShowObjectPopup(module, mouse);
        ASSERT_TRUE(popups.FireDevicePopup().Pup_output2->isVisible());
        auto* box = popups.FireDevicePopup().Pup_output2->findChild<QCheckBox*>(name);
        // The state the box will have after the click, taken before clicking.
        const bool on = !box->isChecked();
        box->click();
        // The expected line is built from the module's own PrepareChannelWrite rather than
        // hard-coded numbers. WordCommand is printed first as the register and Address second as
        // the value, the same mapping writeOf uses.
        const auto expected = module->PrepareChannelWrite(channel, on);
        const QString line = QString("WRITE %1 %2").arg(expected->WordCommand).arg(expected->Address);
        EXPECT_TRUE(waitUntil([&] { return writes().contains(line); })) << line.toStdString();
    }

    // ---- intruder panel: the code goes with each command; the area word names the area ----
    TVostrelPanel* vostrel = window.master()->VostrelMaster()->VostrelPanels().first();
    // The test waits until the intruder link has filled in a zone counter of zero or more before
    // any intruder command is given.
    ASSERT_TRUE(waitUntil(
        [&] { return vostrel->Live().Read([](const TLiveValues& v) { return v.Link.ZoneCounter >= 0; }); }));
    QString code = "2580";
    // The lambda captures code by reference, so each later assignment to code changes what the
    // next command sends.
    popups.CodePrompt = [&] { return code; };
    // Returns the first line of the simulator's reply for the area at that position, of the form
    // "VALUE n".
    const auto area
        = [&](int position) { return udl.Command(QString("get 0 area %1").arg(position)).value(0); };
    TVostrelArea* area3 = vostrel->VostrelAreas().at(3).get();
    // List index 1 is the area the project moved to IndexPosition 20.
    TVostrelArea* area20 = vostrel->VostrelAreas().at(1).get();

    window.ShowObjectPopup(area3, mouse);
    popups.VostrelAreaPopup().EAreaStayBtn->click();
    // Area 20 stays at "VALUE 0", which shows that the stay command's mask named area 3 only.
    EXPECT_TRUE(waitUntil([&] { return area(3) == "VALUE 4"; })) << "area 3 stay-armed";
    EXPECT_EQ(area(20), "VALUE 0");
    window.ShowObjectPopup(area20, mouse);
    popups.VostrelAreaPopup().EareaFullBtn->click();
    EXPECT_TRUE(waitUntil([&] { return area(20) == "VALUE 3"; })) << "area 20 full-armed";
    // Full-arming area 20 leaves area 3's stay state untouched.
    EXPECT_EQ(area(3), "VALUE 4");

    // A code of the wrong length: the box, and the panel hears nothing of it.
    udl.Command("clearlog 0");
    run.Boxes.Seen.clear();
    // Five digits fail the four-or-six-digit check before any job is made.
    code = "25801";
    window.ShowObjectPopup(area3, mouse);
    popups.VostrelAreaPopup().EareaDisarmBtn->click();
    ASSERT_EQ(run.Boxes.Seen.size(), 1);
    EXPECT_EQ(run.Boxes.Seen.first().Text, "Password contains 4 or 6 digits");
    // After the refusal the popup stays open, unlike after a command that is sent.
    EXPECT_TRUE(popups.VostrelAreaPopup().PopUpVostrelAREA->isVisible());
    // Then disarming every area with the right code.
    code = "2580";
    // The panel popup's disarm sends the all-areas job, whose mask has every bit set, so both
    // areas end up at "VALUE 1".
    window.ShowObjectPopup(vostrel, mouse);
    ASSERT_TRUE(popups.VostrelPanelPopup().VostrelPanelPopUp->isVisible());
    popups.VostrelPanelPopup().VostrelPanelPupDisarmBtn->click();
    EXPECT_TRUE(waitUntil([&] { return area(3) == "VALUE 1" && area(20) == "VALUE 1"; }));
    int disarms = 0, arms = 0;
    // The third space-separated field of each log line is read as the command code. 0x33 is
    // counted as a disarm and 0x31 as an arm.
    for (const QString& line : udl.Command("log 0")) {
        const int cop = line.section(' ', 2, 2).toInt();
        disarms += cop == 0x33 ? 1 : 0;
        arms += cop == 0x31 ? 1 : 0;
    }
    EXPECT_EQ(disarms, 1) << "one job disarms all areas; the refused code sent nothing";
    EXPECT_EQ(arms, 0);

    // A zone bypass.
    TVostrelZone* zoneItem = vostrel->VostrelAreas().front()->VostrelZones().first();
    window.ShowObjectPopup(zoneItem, mouse);
    ASSERT_TRUE(popups.VostrelZonePopup().PopUpEZonePopUp->isVisible());
    // The switch's handler (whether the panel allows remote bypass is the popup's concern).
    popups.VostrelZonePopup().ZoneSwitchSwitch();
    EXPECT_TRUE(waitUntil([&] {
        return udl.Command(QString("get 0 zone %1").arg(zoneItem->indexPosition)).value(0) == "VALUE 4";
    }));

    // A Kelto area with a six-digit code.
    TKeltoPanel* keltoPanel = window.master()->KeltoMaster()->KeltoPanels().first();
    ASSERT_TRUE(waitUntil([&] {
        return keltoPanel->Live().Read([](const TLiveValues& v) { return v.Link.ZoneCounter >= 0; });
    }));
    // The area is taken at list index 1, and the simulator is asked about it by that area's own
    // indexPosition.
    TKeltoArea* keltoArea = keltoPanel->KeltoAreas().at(1).get();
    code = "135790";
    window.ShowObjectPopup(keltoArea, mouse);
    ASSERT_TRUE(popups.KeltoAreaPopup().PopUpVostrelAREA->isVisible());
    popups.KeltoAreaPopup().EareaSleepBtn->click();
    EXPECT_TRUE(waitUntil([&] {
        return kelto.Command(QString("get 0 area %1").arg(keltoArea->indexPosition)).value(0) == "VALUE 5";
    })) << "Kelto area sleep-armed";
    // Neither panel code may appear in the main log text.
    EXPECT_FALSE(MainLogTexts().join('\n').contains("2580"));
    EXPECT_FALSE(MainLogTexts().join('\n').contains("135790"));

    // The close question is answered "Yes" in advance, so Close can finish.
    run.Boxes.Answer("Yes");
    ASSERT_TRUE(run.Close());
}

// A fire command the panel does not carry out is shown as failed, as an intruder command is: an error
// row that names the panel, the command and why, and the command error callout at the panel's row.
TEST_F(OperatorCommands, AFireCommandThePanelRefusesIsShownAsFailed)
{
    SimulatorProcess fire(VANTOR_FIRE_PANEL_SIM, {});
    ASSERT_EQ(fire.Ports.size(), 1);
    // Unlike the first test, autochange stays off here.
    fire.Command("autochange off");
    fire.Command("state 1 1 6");
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 1;
    options.Cameras = false;
    options.Plans = 1;
    WriteProject(options, [&](vantor::fixture::TSite& site) {
        TPanelObject* panel = site.Master.Panels().first();
        panel->SetIP("127.0.0.1");
        panel->Setport(QString::number(fire.Ports[0]));
        panel->SetPanelType(0);
        TsensorObject* smoke = panel->Zones().first()->sensors().first();
        smoke->SetsensType("26");
        smoke->SetloopIndex("1");
        smoke->SetNumberinTview("1");
        smoke->setSensorType();
    });
    AddSilentAccount(UserLevelAdministrator);
    TFireLinkOptions fireOptions;
    fireOptions.PollPeriodMs = 200;
    fireOptions.ReconnectPauseMs = 100;
    fireOptions.ReturnFromOfflineMs = 200;
    // This test uses default intruder timings; the site has no intruder panels.
    MonitorRun run(Links, {}, std::make_unique<TWatchdeskLinks>(fireOptions, TIntruderLinkTimings {}));
    ASSERT_TRUE(run.WaitLoaded());
    TVantorMainWindow& window = run.Window();
    TObjectPopups& popups = *window.ObjectPopups();
    // Mails are dropped, because only the failure is under test.
    popups.SendMail = [](const TEmailSettings&, const QString&) {};
    TPanelObject* panel = window.master()->Panels().first();
    panel->SetManualOnlineStatus(true);
    ASSERT_TRUE(waitUntil([&] { return !fire.Command("log").isEmpty(); })) << "the panel is polled";

    // From here the simulator refuses writes, so its write record is expected to stay empty.
    fire.Command("refusewrites on");
    window.ShowObjectPopup(panel, window.mapToGlobal(QPoint(30, 30)));
    ASSERT_TRUE(popups.FirePanelPopup().PopUp_MainPanels->isVisible());
    popups.FirePanelPopup().PanelButton("ResetPnlBtn")->click();
    // This reason appears both as the row's state and as its fourth line.
    const QString why = "The panel refused the command";
    // Scans the event list and returns the first row whose state is the refusal reason, or nullptr
    // until such a row exists.
    const auto failed = [&]() -> const TeventLogItem* {
        for (const auto& row : window.EventList())
            if (row->EventState() == why)
                return row.get();
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return failed() != nullptr; })) << "an error row";
    const TeventLogItem* row = failed();
    EXPECT_EQ(row->EventPanel(), panel->Name());
    EXPECT_EQ(row->Line2R(), panel->Name());
    // The command is named by its "Reset" text, the same text as the panel button's fallback.
    EXPECT_EQ(row->Line3R(), "Reset");
    EXPECT_EQ(row->Line4R(), why);
    EXPECT_TRUE(fire.Command("writes").isEmpty()) << "the panel took nothing";

    // The callout may not exist yet when the failure row appears, so the test waits for it to be
    // both present and shown.
    ASSERT_TRUE(waitUntil([&] { return window.ErrorCallout() && window.ErrorCallout()->IsShown(); }));
    TPanelErrorCallout* callout = window.ErrorCallout();
    // The callout is tied to the refusing panel's ID.
    EXPECT_EQ(callout->Panel(), panel->ID());
    // The tool tip is checked to exist before its label is read.
    ASSERT_NE(callout->ToolTip(), nullptr);
    const QString text = callout->ToolTip()->Label()->text();
    EXPECT_TRUE(text.startsWith("Panel command failed")) << text.toStdString();
    EXPECT_TRUE(text.contains(why)) << text.toStdString();

    run.Boxes.Answer("Yes");
    ASSERT_TRUE(run.Close());
}

} // namespace

#endif
