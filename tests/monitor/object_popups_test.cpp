// The popups of the supervised objects: which popup a click opens for which user and device, how the
// fire panel popup is laid out, the popup timer, and the commands checked again when they run. The
// commands' effect on real panels is tested against the simulators in operator_commands_test.cpp.
#include "monitor_test_support.h"

#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/live/live_state.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"
#include "monitor/object_popups.h"
#include "monitor/password_prompt.h"
#include "records/event_log_item.h"
#include "shell/custom_tool_tip.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

// Gives the logged-in user that level (the accounts stay as stored).
void SetLevel(TVantorMainWindow& window, qint32 level)
{
    QList<TUserList> users = window.userList();
    const int index = window.userLoginIndex();
    ASSERT_GE(index, 0);
    users[index].userLevel = level;
    window.Access().SetUserList(users);
    window.Access().Login(index);
}

QStringList VisiblePopups(const TObjectPopups& popups)
{
    QStringList names;
    for (const QFrame* popup : popups.Popups())
        if (popup->isVisible())
            names << popup->objectName();
    return names;
}

// The popups stand on the hooks they are handed, with no window behind them: each item kind opens the
// popup of its own class, and kinds that look alike (the areas of both families; zones and sirens) show
// one popup at a time, as a single shared popup did.
TEST(ObjectPopupKinds, EachKindOpensItsOwnPopupOnTheHooksAlone)
{
    QWidget host;
    host.resize(600, 400);
    host.show();
    bool allowed = true;
    QStringList errors;
    TPopupHooks hooks;
    hooks.Window = &host;
    hooks.CheckUserAccess = [&](int) { return allowed; };
    hooks.LoggedIn = [] { return true; };
    hooks.Master = [] { return nullptr; };
    hooks.ShowError = [&](const QString& text) { errors << text; };
    TObjectPopups popups(hooks, &host);
    TVostrelArea varea;
    varea.Name = "Vostrel area";
    TKeltoArea karea;
    karea.Name = "Kelto area";
    TVostrelPanel vpanel;
    TKeltoPanel kpanel;
    const QPoint at = host.mapToGlobal(QPoint(20, 20));

    struct Case {
        const char* Name;
        TPopupTarget Target;
        TObjectPopup* Popup;
        QString Shown;
    };
    const Case cases[] = {
        { "Vostrel area", &varea, &popups.VostrelAreaPopup(), "PopUpVostrelAREA" },
        { "Kelto area", &karea, &popups.KeltoAreaPopup(), "PopUpVostrelAREA" },
        { "Vostrel panel", &vpanel, &popups.VostrelPanelPopup(), "VostrelPanelPopUp" },
        { "Kelto panel", &kpanel, nullptr, QString() },
        { "nothing", TPopupTarget(), nullptr, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        popups.timer_popupsTimer();
        EXPECT_EQ(popups.PopupOf(c.Target), c.Popup);
        popups.MouseDown(c.Target, Qt::RightButton, at);
        EXPECT_EQ(VisiblePopups(popups), c.Shown.isEmpty() ? QStringList() : QStringList { c.Shown });
    }
    EXPECT_EQ(popups.GlobalKeltoPanel, &kpanel);

    // The Kelto area's popup takes the place of the Vostrel area's, and its buttons act on its area.
    popups.timer_popupsTimer();
    popups.MouseDown(&varea, Qt::RightButton, at);
    popups.MouseDown(&karea, Qt::RightButton, at);
    EXPECT_EQ(VisiblePopups(popups), QStringList { "PopUpVostrelAREA" });
    EXPECT_TRUE(popups.KeltoAreaPopup().PopUpVostrelAREA->isVisible());
    EXPECT_EQ(popups.KeltoAreaPopup().EAREACaptionLabel->text(), "Kelto area");
    EXPECT_EQ(popups.KeltoAreaPopup().GlobalKeltoArea, &karea);
    EXPECT_EQ(popups.VostrelAreaPopup().GlobalVostrelArea, nullptr) << "one intruder item is remembered";

    // Without the right nothing opens; no box is shown on the way.
    allowed = false;
    popups.timer_popupsTimer();
    popups.MouseDown(&varea, Qt::RightButton, at);
    EXPECT_TRUE(VisiblePopups(popups).isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

class ObjectPopups : public ::testing::Test {
protected:
    ObjectPopups()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        CopyLanguageFiles();
        vantor::fixture::TSiteOptions options;
        options.FirePanels = 1;
        options.ZonesPerPanel = 1;
        options.DetectorsPerZone = 1;
        options.Cameras = false;
        options.Plans = 1;
        options.VostrelPanels = 1;
        options.KeltoPanels = 1;
        WriteProject(options, [](vantor::fixture::TSite& site) {
            TzoneObject* zone = site.Master.Panels().first()->Zones().first();
            zone->SetxmlZoneIndex(7);
            zone->SetCustomName("Hall <b>");
            TsensorObject* device = zone->sensors().first();
            device->SetsensType("26");
            device->SetloopIndex("2");
            device->SetNumberinTview("5");
            device->SetCustomName("Smoke");
        });
        AddSilentAccount(UserLevelAdministrator);
        Run = std::make_unique<MonitorRun>(Links);
    }
    ~ObjectPopups() override { Run.reset(); }
    bool Start()
    {
        if (!Run->WaitLoaded())
            return false;
        Popups = Window().ObjectPopups();
        Panel = Window().master()->Panels().first();
        Panel->SetManualOnlineStatus(true);
        Zone = Panel->Zones().first();
        Device = Zone->sensors().first();
        Device->SetGeneralState(6);
        Vostrel = Window().master()->VostrelMaster()->VostrelPanels().first();
        Kelto = Window().master()->KeltoMaster()->KeltoPanels().first();
        return Popups != nullptr;
    }
    TVantorMainWindow& Window() { return Run->Window(); }
    void Click(const TPopupTarget& target, Qt::MouseButton button = Qt::RightButton)
    {
        Popups->timer_popupsTimer();
        Window().ShowObjectPopup(target, Window().mapToGlobal(QPoint(40, 40)), button);
    }

    Journal Links;
    std::unique_ptr<MonitorRun> Run;
    TObjectPopups* Popups = nullptr;
    TPanelObject* Panel = nullptr;
    TzoneObject* Zone = nullptr;
    TsensorObject* Device = nullptr;
    TVostrelPanel* Vostrel = nullptr;
    TKeltoPanel* Kelto = nullptr;
};

// The intruder popups are built before any language is read: their captions show the language in force
// all the same, and follow every change of it; a caption cut by its popup shows its whole text in a tip.
TEST_F(ObjectPopups, CaptionsFollowTheLanguageAndCutOnesShowTheirWholeText)
{
    ASSERT_TRUE(Start());
    const QLabel* bypass = Popups->VostrelZonePopup().PopUpEZonePopUp->findChild<QLabel*>("OperationNameLbl");
    const QLabel* output = Popups->VostrelPGMPopup().PopUpEPGMPopUp->findChild<QLabel*>("EPgmLbl");
    ASSERT_NE(bypass, nullptr);
    ASSERT_NE(output, nullptr);
    const struct {
        const char* language;
        QStringList captions;
    } cases[] = {
        { "Deutsch", { "Scharf schalten", "Alle Bereiche scharf", "Überbrücken", "Ausgang" } },
        { "English", { "Arm", "Arm all areas", "Bypass", "Output" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Window().SelectLanguage(c.language);
        EXPECT_EQ((QStringList { Popups->VostrelAreaPopup().EareaFullBtn->text(),
                      Popups->VostrelPanelPopup().VostrelArmAllAreasBtnPup->text(), bypass->text(),
                      output->text() }),
            c.captions);
    }
    // The switches name their sides.
    for (QCheckBox* box : { Popups->VostrelZonePopup().EzoneSwitch, Popups->VostrelPGMPopup().EPGMSwitch }) {
        const QWidget* row = box->parentWidget();
        EXPECT_NE(row->findChild<QLabel*>(box->objectName() + "Off"), nullptr);
        EXPECT_EQ(row->findChild<QLabel*>(box->objectName() + "Off")->text(), "OFF");
        EXPECT_EQ(row->findChild<QLabel*>(box->objectName() + "On")->text(), "ON");
    }

    // Hovering a cut caption shows it whole; the mouse leaving closes the tip.
    TVostrelArea* area = Vostrel->VostrelAreas().front().get();
    Click(area);
    ASSERT_TRUE(Popups->VostrelAreaPopup().PopUpVostrelAREA->isVisible());
    QPushButton* arm = Popups->VostrelAreaPopup().EareaFullBtn;
    arm->setText(QString(60, 'M'));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(arm, &enter);
    EXPECT_TRUE(Window().FullTextTip()->Popup()->isVisible());
    EXPECT_EQ(Window().FullTextTip()->Label()->text(), arm->text());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(arm, &leave);
    EXPECT_FALSE(Window().FullTextTip()->Popup()->isVisible());
    // A caption that fits shows no tip.
    Window().SelectLanguage("English");
    QApplication::sendEvent(arm, &enter);
    EXPECT_FALSE(Window().FullTextTip()->Popup()->isVisible());
}

TEST_F(ObjectPopups, WhoSeesWhichPopup)
{
    ASSERT_TRUE(Start());
    TVostrelArea* area = Vostrel->VostrelAreas().front().get();
    TVostrelZone* vzone = area->VostrelZones().first();
    TVostrelPGM* pgm = area->VostrelPGMs().first();
    TKeltoArea* karea = Kelto->KeltoAreas().front().get();
    TKeltoZone* kzone = karea->KeltoZones()->front().get();
    TKeltoSiren* siren = karea->KeltoSirens()->front().get();

    struct Case {
        const char* Name;
        TPopupTarget Target;
        QStringList Level0, Level1, Level2;
    };
    const Case cases[] = {
        { "fire panel", Panel, { "PopUp_MainPanels" }, { "PopUp_MainPanels" }, { "PopUp_MainPanels" } },
        { "fire zone", Zone, { "PopUp_Enable_disable_zone" }, {}, { "PopUp_Enable_disable_zone" } },
        { "fire device", Device, { "Enable_Disable_pUp" }, {}, { "Enable_Disable_pUp" } },
        { "Vostrel panel", Vostrel, { "VostrelPanelPopUp" }, {}, {} },
        { "Vostrel area", area, { "PopUpVostrelAREA" }, {}, {} },
        { "Vostrel zone", vzone, { "PopUpEZonePopUp" }, {}, {} },
        { "Vostrel output", pgm, { "PopUpEPGMPopUp" }, {}, {} },
        { "Kelto panel", Kelto, {}, {}, {} },
        { "Kelto area", karea, { "PopUpVostrelAREA" }, {}, {} },
        { "Kelto zone", kzone, { "PopUpEZonePopUp" }, {}, {} },
        { "Kelto siren", siren, { "PopUpEZonePopUp" }, {}, {} },
    };
    for (const qint32 level : { 0, 1, 2 }) {
        SetLevel(Window(), level);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + " at level " + std::to_string(level));
            Click(c.Target);
            EXPECT_EQ(VisiblePopups(*Popups), level == 0 ? c.Level0 : level == 1 ? c.Level1 : c.Level2);
            // Only the right button opens anything.
            Click(c.Target, Qt::LeftButton);
            EXPECT_TRUE(VisiblePopups(*Popups).isEmpty());
        }
    }
    // A Kelto panel is remembered all the same; a click on a Vostrel item forgets it.
    EXPECT_EQ(Popups->GlobalKeltoPanel, nullptr);
    Click(Kelto);
    EXPECT_EQ(Popups->GlobalKeltoPanel, Kelto);
    Click(vzone);
    EXPECT_EQ(Popups->GlobalKeltoPanel, nullptr);
    EXPECT_EQ(Popups->VostrelZonePopup().GlobalVostrelZone, vzone);
    Click(kzone);
    EXPECT_EQ(Popups->VostrelZonePopup().GlobalVostrelZone, nullptr)
        << "the bypass switch now acts on the Kelto zone";
    EXPECT_EQ(Popups->KeltoZonePopup().GlobalKeltoZone, kzone);

    // Nobody logged in: nothing opens.
    Window().Access().Logout();
    for (const Case& c : cases) {
        Click(c.Target);
        EXPECT_TRUE(VisiblePopups(*Popups).isEmpty()) << c.Name;
    }
}

TEST_F(ObjectPopups, FirePanelRowsFollowRightsAndEvacuation)
{
    ASSERT_TRUE(Start());
    const QStringList all { "ResetPnlBtn", "EvacuateBtn", "SilenceBuzzerBtn", "SounderSilenceBtn",
        "ResetAllBtn", "EvacuateAllBtn", "SilenceBuzzerAllBtn", "SounderSilenceAllBtn" };
    struct Case {
        qint32 Level;
        bool Evacuating;
        int Height;
        QStringList Rows; // in order from the top
    };
    const Case cases[] = {
        { 0, false, 280, all },
        { 2, true, 280, all },
        { 1, false, 100, { "SilenceBuzzerBtn", "SilenceBuzzerAllBtn" } },
        { 1, true, 160, { "SilenceBuzzerBtn", "EvacuateBtn", "SilenceBuzzerAllBtn", "EvacuateAllBtn" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.Level << (c.Evacuating ? ", evacuating" : ""));
        SetLevel(Window(), c.Level);
        Panel->SetEvacuateState(c.Evacuating);
        Click(Panel);
        ASSERT_TRUE(Popups->FirePanelPopup().PopUp_MainPanels->isVisible());
        EXPECT_EQ(Popups->FirePanelPopup().PopUp_MainPanels->height(), c.Height);
        QStringList shown;
        for (const QString& name : all)
            if (!Popups->FirePanelPopup().PanelButton(name)->parentWidget()->isHidden())
                shown << name;
        QStringList byTop = shown;
        std::sort(byTop.begin(), byTop.end(), [&](const QString& a, const QString& b) {
            return Popups->FirePanelPopup().PanelButton(a)->parentWidget()->y()
                < Popups->FirePanelPopup().PanelButton(b)->parentWidget()->y();
        });
        EXPECT_EQ(byTop, c.Rows);
        // Rows follow each other from 30 without gaps.
        for (int i = 0; i < byTop.size(); ++i)
            EXPECT_EQ(Popups->FirePanelPopup().PanelButton(byTop.at(i))->parentWidget()->y(), 30 + 30 * i);
    }
    EXPECT_EQ(Popups->FirePanelPopup().CaptionPanelLabel->text(), Panel->Name() + " [" + Panel->IP() + "] ");

    // A panel that is not online is selected but offers no popup.
    Panel->SetManualOnlineStatus(false);
    Popups->FirePanelPopup().GlblPanelObject = nullptr;
    Click(Panel);
    EXPECT_EQ(Popups->FirePanelPopup().GlblPanelObject, Panel);
    EXPECT_TRUE(VisiblePopups(*Popups).isEmpty());
}

TEST_F(ObjectPopups, DeviceKindChoosesThePopupAndItsState)
{
    ASSERT_TRUE(Start());
    struct Case {
        const char* Type;
        const char* Popup;
    };
    const Case cases[] = {
        { "26", "Enable_Disable_pUp" }, // FIRE
        { "1B", "Enable_Disable_pUp" }, // INPUT4
        { "3B", "Enable_Disable_pUp" }, // GAS
        { "20", "Enable_Disable_pUp" }, // BUTTON
        { "23", "Pup_output1" }, // OUTPUT1
        { "1E", "Pup_output1" }, // SIREN
        { "21", "Pup_output2" }, // OUTPUT2
        { "1C", "Pup_output4" }, // OUTPUT4
        { "3E7", "pup_camera" }, // CAMERA
        { "99", "" }, // UNKNOWN
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Type);
        Device->SetsensType(c.Type);
        Device->setSensorType();
        Device->SetGeneralState(6);
        Click(Device);
        EXPECT_EQ(VisiblePopups(*Popups), c.Popup[0] ? QStringList { c.Popup } : QStringList());
    }

    // The caption names index, loop and name; the switches show the device's state.
    Device->SetsensType("1C");
    Device->setSensorType();
    Device->SetGeneralState(6);
    Device->SetisEnabled(true);
    Device->SetCH(3, true);
    Click(Device);
    EXPECT_EQ(Popups->FireDevicePopup().Pup_output4_lable->text(), "[005/2] Smoke");
    EXPECT_TRUE(Popups->FireDevicePopup().Pup_output4_enable_disable->isChecked());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Popups->FireDevicePopup().Pup_output4_CH[i]->isChecked(), i == 2);
        EXPECT_TRUE(Popups->FireDevicePopup().Pup_output4_CH[i]->isEnabled());
    }
    // Switching the module off greys its four channel switches at once.
    Popups->FireDevicePopup().Pup_output4_enable_disable->click();
    for (QCheckBox* box : Popups->FireDevicePopup().Pup_output4_CH)
        EXPECT_FALSE(box->isEnabled());
    // A disabled module shows its channel switches greyed from the start.
    Device->SetisEnabled(false);
    Click(Device);
    EXPECT_FALSE(Popups->FireDevicePopup().Pup_output4_CH[0]->isEnabled());

    // No popup for a device that reports state 0 or whose item is greyed.
    Device->SetGeneralState(0);
    Click(Device);
    EXPECT_TRUE(VisiblePopups(*Popups).isEmpty());
    Device->SetGeneralState(6);
    Click(TPopupTarget(Device, false));
    EXPECT_TRUE(VisiblePopups(*Popups).isEmpty());
    EXPECT_EQ(Popups->FireDevicePopup().GlblSensorObject, Device);

    // A zone's caption: its index in two digits; names stay plain text.
    Click(Zone);
    EXPECT_EQ(Popups->FireZonePopup().zonePop_label->text(), "[07] Hall <b>");
    EXPECT_EQ(Popups->FireZonePopup().zonePop_label->textFormat(), Qt::PlainText);
    EXPECT_EQ(Popups->FireZonePopup().zone_disable_switch->isChecked(), Zone->IsEnabled());
}

TEST_F(ObjectPopups, IntruderPopupStatesAndTheTimer)
{
    ASSERT_TRUE(Start());
    TVostrelArea* area = Vostrel->VostrelAreas().front().get();
    area->Live().Update([](TLiveValues& v) { v.SetStatusFlag(TAreaFlags::StayArmed, true); });
    Click(area);
    EXPECT_EQ(Popups->VostrelAreaPopup().EAREACaptionLabel->text(), area->Name);
    EXPECT_TRUE(Popups->VostrelAreaPopup().EareaDisarmBtn->isEnabled());
    EXPECT_TRUE(Popups->VostrelAreaPopup().EareaFullBtn->isEnabled());
    EXPECT_FALSE(Popups->VostrelAreaPopup().EAreaStayBtn->isEnabled());
    EXPECT_TRUE(Popups->VostrelAreaPopup().EareaSleepBtn->isEnabled());
    EXPECT_EQ(Popups->timer_popups->interval(), TObjectPopups::IntruderPopupMs);
    EXPECT_TRUE(Popups->timer_popups->isActive());

    TVostrelZone* zone = area->VostrelZones().first();
    for (const bool remote : { false, true }) {
        zone->Live().Update([&](TLiveValues& v) {
            v.Flags.RemoteBypassEnabled = remote;
            v.SetStatusFlag(TZoneFlags::Bypassed, true);
        });
        Click(zone);
        EXPECT_EQ(Popups->VostrelZonePopup().EzoneSwitch->isEnabled(), remote);
        EXPECT_TRUE(Popups->VostrelZonePopup().EzoneSwitch->isChecked());
        EXPECT_EQ(Popups->VostrelZonePopup().EzonelabelRemoteEnabled->text(),
            remote ? "Remote Bypass Enabled" : "Remote Bypass Disabled");
    }

    // An offline Vostrel panel opens nothing.
    Vostrel->Live().Update([](TLiveValues& v) { v.Link.Status = 4; });
    Click(Vostrel);
    EXPECT_TRUE(VisiblePopups(*Popups).isEmpty());
    EXPECT_EQ(Popups->VostrelPanelPopup().GlobalVostrelPanel, Vostrel);

    // Fire popups run 15 s; the timer hides every popup and stops.
    Click(Zone);
    EXPECT_EQ(Popups->timer_popups->interval(), TObjectPopups::FirePopupMs);
    ASSERT_EQ(VisiblePopups(*Popups), QStringList { "PopUp_Enable_disable_zone" });
    Popups->timer_popups->setInterval(50);
    Popups->timer_popups->start();
    EXPECT_TRUE(waitUntil([&] { return VisiblePopups(*Popups).isEmpty(); }));
    EXPECT_FALSE(Popups->timer_popups->isActive());
}

TEST_F(ObjectPopups, CommandsAreCheckedAgainWhenTheyRun)
{
    ASSERT_TRUE(Start());
    const auto commandRows = [&] {
        QStringList states;
        for (const auto& row : Window().EventList())
            if (row->EventDevice() == "Command")
                states << row->EventState();
        return states;
    };
    // Opened by an administrator, pressed after a normal user took over: refused.
    Click(Panel);
    SetLevel(Window(), UserLevelNormal);
    Popups->FirePanelPopup().PanelButton("ResetPnlBtn")->click();
    EXPECT_TRUE(commandRows().isEmpty());
    EXPECT_FALSE(Popups->FirePanelPopup().PopUp_MainPanels->isVisible());
    // Silence Buzzer is every user's.
    Click(Panel);
    Popups->FirePanelPopup().PanelButton("SilenceBuzzerBtn")->click();
    EXPECT_EQ(commandRows(), QStringList { "Silence Buzzer" });
    // Evacuate only while the panel evacuates, for a user without fire panel rights.
    Panel->SetEvacuateState(true);
    Click(Panel);
    Panel->SetEvacuateState(false);
    Popups->FirePanelPopup().PanelButton("EvacuateBtn")->click();
    EXPECT_EQ(commandRows().size(), 1);

    // An intruder command of a user who lost the right asks for no code.
    SetLevel(Window(), UserLevelAdministrator);
    TVostrelArea* area = Vostrel->VostrelAreas().front().get();
    Click(area);
    SetLevel(Window(), UserLevelMaintenance);
    int asked = 0;
    Popups->CodePrompt = [&] {
        ++asked;
        return QStringLiteral("1234");
    };
    Popups->VostrelAreaPopup().EareaFullBtn->click();
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(waitUntil(
        [] { return MainLogTexts().join('\n').contains("Command refused, no access: area command"); }));
}

TEST_F(ObjectPopups, AWrongCodeShowsTheBoxAndCancelShowsNothing)
{
    ASSERT_TRUE(Start());
    TVostrelArea* area = Vostrel->VostrelAreas().front().get();
    TVostrelZone* zone = area->VostrelZones().first();
    QString answer;
    Popups->CodePrompt = [&] { return answer; };
    struct Case {
        TPopupTarget Target;
        QAbstractButton* Control;
        const char* Code;
        const char* Box; // "" : no box
    };
    const Case cases[] = {
        { area, Popups->VostrelAreaPopup().EareaFullBtn, "12345", "Password contains 4 or 6 digits" },
        { area, Popups->VostrelAreaPopup().EareaFullBtn, "CANCELED", "" },
        { zone, Popups->VostrelZonePopup().EzoneSwitch, "123", "Password contains 4 or 6 digits" },
        { Vostrel, Popups->VostrelPanelPopup().VostrelPanelPupDisarmBtn, "1234567",
            "Password contains 4 or 6 digits" },
        { area->VostrelPGMs().first(), Popups->VostrelPGMPopup().EPGMSwitch, "12a4",
            "Password contains 4 or 6 digits" },
    };
    Vostrel->Live().Update([](TLiveValues& v) { v.Link.Status = 1; });
    zone->Live().Update([](TLiveValues& v) { v.Flags.RemoteBypassEnabled = true; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Code);
        // The window's own answerer records the boxes.
        QList<SeenBox>& seen = Run->Boxes.Seen;
        seen.clear();
        answer = c.Code;
        Click(c.Target);
        const bool wasChecked = qobject_cast<QCheckBox*>(c.Control) && c.Control->isChecked();
        c.Control->click();
        if (c.Box[0]) {
            ASSERT_EQ(seen.size(), 1);
            EXPECT_EQ(seen.first().Text, c.Box);
        } else {
            EXPECT_TRUE(seen.isEmpty());
        }
        // The popup stays and a switch shows the item's state again.
        EXPECT_FALSE(VisiblePopups(*Popups).isEmpty());
        if (qobject_cast<QCheckBox*>(c.Control)) {
            EXPECT_EQ(c.Control->isChecked(), wasChecked);
        }
    }
    // The code never reaches the log.
    EXPECT_FALSE(MainLogTexts().join('\n').contains("12345"));
}

} // namespace

namespace {

TEST_F(ObjectPopups, TheWindowsCodePromptAndTreeRowsLeadToTheCommands)
{
    ASSERT_TRUE(Start());
    // The window's own prompt (left in place here): what is typed there is the code checked.
    TVostrelArea* area = Vostrel->VostrelAreas().front().get();
    for (const bool cancel : { false, true }) {
        SCOPED_TRACE(cancel ? "cancelled" : "typed");
        Run->Boxes.Seen.clear();
        bool answered = false;
        QTimer typist;
        typist.setInterval(20);
        QObject::connect(&typist, &QTimer::timeout, [&] {
            auto* prompt = qobject_cast<TpasswordPrompt*>(QApplication::activeModalWidget());
            if (!prompt || answered)
                return;
            answered = true;
            prompt->pass_edit->insert("123");
            (cancel ? prompt->CancelBtn : prompt->OkBtn)->click();
        });
        typist.start();
        Click(area);
        Popups->VostrelAreaPopup().EareaFullBtn->click();
        EXPECT_TRUE(answered);
        EXPECT_EQ(Run->Boxes.Seen.size(), cancel ? 0 : 1);
    }

    // The panels tree lists fire, then Vostrel, then Kelto panels: a row's click is its panel's.
    QTreeWidget* panels = Window().TreeViewPanels_Tview();
    ASSERT_EQ(panels->topLevelItemCount(), 3);
    EXPECT_EQ(Window().PopupTargetOfRow(panels->topLevelItem(0)).As<TPanelObject>(), Panel);
    EXPECT_EQ(Window().PopupTargetOfRow(panels->topLevelItem(1)).As<TVostrelPanel>(), Vostrel);
    EXPECT_EQ(Window().PopupTargetOfRow(panels->topLevelItem(2)).As<TKeltoPanel>(), Kelto);
    EXPECT_TRUE(Window().PopupTargetOfRow(nullptr).IsEmpty());
    // A plan row offers nothing; an item row under it names the item placed there.
    QTreeWidget* sites = Window().TreeView1();
    ASSERT_GT(sites->topLevelItemCount(), 0);
    EXPECT_TRUE(Window().PopupTargetOfRow(sites->topLevelItem(0)).IsEmpty());
    int named = 0;
    for (int p = 0; p < sites->topLevelItemCount(); ++p)
        for (int i = 0; i < sites->topLevelItem(p)->childCount(); ++i)
            named += Window().PopupTargetOfRow(sites->topLevelItem(p)->child(i)).IsEmpty() ? 0 : 1;
    EXPECT_GT(named, 0);
}

} // namespace
