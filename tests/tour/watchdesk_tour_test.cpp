// The screen tour of watchdesk: on a fresh demo site (tools/demosite) with its panels simulated
// (tools/fire_panel_sim, tools/udl_panel_sim), a fire, a Vostrel and a Kelto alarm are raised, and every
// window, popup, form and box of the program is opened in English and German, dark and light. Each is
// checked by the screen checks (screen_checks.h) and, under scripts/tour, saved as a picture into tour/.
// The test fails on any finding; its message lists them all.
//
// Extending the tour:
// - A window or form of plandesk: plandesk's tour is tour/plandesk/plandesk_tour_test.cpp, a test program
//   of its own; add it there.
// - A popup's prompt or box: in TourPopups below, after the popup's Shot, press the command's control
//   inside tour.ShotModal("popup-...-command", [&] { control->click(); }): the code prompt or question
//   box it opens is shot and answered with its cancel or default button.
// - A command given and its result: TourCommands below opens the popup, clicks its control (the code
//   prompt answered with the demo's user code), waits for what the panel reports and shoots the window;
//   TourCommandError shoots the callout of a command the panel refuses.
// - New checks go into TScreenChecks (screen_checks.h); every tour then runs them.
#include "screen_tour.h"

#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/live/live_state.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/services/vantor_settings.h"
#include "model/ui/image_sensor.h"
#include "model/ui/plan_item_graphic.h"
#include "model/ui/plan_scene.h"
#include "model/ui/site_tree_row.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"
#include "monitor/big_log_form.h"
#include "monitor/event_list_model.h"
#include "monitor/event_list_view.h"
#include "monitor/monitor_event_pane.h"
#include "monitor/object_popups.h"
#include "monitor/panel_error_callout.h"
#include "monitor/password_prompt.h"
#include "monitor/plan_view.h"
#include "monitor/vantor_main_window.h"
#include "monitor/watchdesk_links.h"
#include "records/event_log_item.h"
#include "records/open_scope.h"
#include "records/password_hash.h"
#include "records/records_shutdown.h"
#include "records/scoped_connection.h"
#include "records/va_vod_helper.h"
#include "records/vantor_database.h"
#include "shell/busy_overlay.h"
#include "test_support.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGraphicsView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTcpServer>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#if defined(VANTOR_DEMOSITE) && defined(VANTOR_FIRE_PANEL_SIM) && defined(UDL_PANEL_SIM)

using namespace vantor::tour;
using vantor::test::waitUntil;

namespace {

// A panel simulator as a child process: its ports, and one command at a time on its input.
class Simulator {
public:
    Simulator(const QString& program, const QStringList& arguments)
    {
        FProcess.start(program, arguments);
        FProcess.waitForStarted(10000);
        const QStringList words = ReadLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.value(0) == QLatin1String("READY"))
            for (int i = 1; i < words.size(); ++i)
                Ports << words.at(i).toInt();
    }
    ~Simulator()
    {
        FProcess.closeWriteChannel();
        if (!FProcess.waitForFinished(5000))
            FProcess.kill();
        FProcess.waitForFinished(5000);
    }
    bool Command(const QString& line)
    {
        FProcess.write((line + QLatin1Char('\n')).toUtf8());
        for (QString answer = ReadLine(); answer != QLatin1String("OK"); answer = ReadLine())
            if (answer.startsWith(QLatin1String("ERR")) || FProcess.state() != QProcess::Running) {
                ADD_FAILURE() << line.toStdString() << ": " << answer.toStdString();
                return false;
            }
        return true;
    }
    // Runs the commands of a file of the demo folder ("simulators/fire.init").
    void RunFile(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        for (const QString& line :
            QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            Command(line);
    }
    QList<int> Ports;

private:
    QString ReadLine()
    {
        while (FProcess.state() == QProcess::Running && !FProcess.canReadLine())
            FProcess.waitForReadyRead(200);
        return QString::fromUtf8(FProcess.readLine()).trimmed();
    }
    QProcess FProcess;
};

// The program's links with quick periods; the relays are not started (the camera link finds no relay,
// as on a site whose camera server is down).
class TourLinks : public TWatchdeskLinks {
public:
    TourLinks()
        : TWatchdeskLinks(FireOptions(), IntruderTimings())
    {
    }
    bool StartCameraRelay() override { return true; }
    bool StartSoundRelay() override { return true; }

private:
    static TFireLinkOptions FireOptions()
    {
        TFireLinkOptions options;
        options.PollPeriodMs = 200;
        options.ReconnectPauseMs = 100;
        options.ReturnFromOfflineMs = 200;
        return options;
    }
    static TIntruderLinkTimings IntruderTimings()
    {
        TIntruderLinkTimings timings;
        timings.ReadTimeoutMs = 500;
        timings.ConnectRetryWaitMs = 100;
        timings.VostrelPollMs = 300;
        timings.KeltoPollMs = 300;
        timings.IdentPollMs = 200;
        return timings;
    }
};

// Gives the logged-in operator that level (the stored account stays as it is); the window follows, as
// after a login.
void SetLevel(TVantorMainWindow& window, qint32 level)
{
    QList<TUserList> users = window.userList();
    const int index = window.userLoginIndex();
    ASSERT_GE(index, 0);
    users[index].userLevel = level;
    window.Access().SetUserList(users);
    window.Access().Login(index);
    window.LoggedUserChanged(
        window.loggedUser(), window.CheckUserAccess(int(TUserAction::UserAdministration)));
}

// What only an administrator may use: the user administration and the mail options of the footer.
void ExpectAdministration(TScreenTour& tour, TVantorMainWindow& window, const QString& shot, bool shown)
{
    for (const char* name : { "settingsUser_btn", "EmailOptionsBtn" }) {
        QToolButton* button = window.FooterButton(QString::fromLatin1(name));
        if (!button || button->isEnabled() != shown)
            tour.AddFinding(shot, QStringLiteral("WrongAccess"),
                QStringLiteral("%1 is %2")
                    .arg(QString::fromLatin1(name),
                        button && button->isEnabled() ? QStringLiteral("offered")
                                                      : QStringLiteral("not offered")));
    }
}

// What a plan shows of the demo's sub-zone items, read from the plan on screen: an intruder item placed
// in a sub-zone stands on that sub-zone's centre, a Vostrel zone or output that is not the copy in use is
// not drawn, and a caption's background never shows without its text. Counts what it saw.
struct TPlanFacts {
    int InSubZone = 0;
    int DetectorsInSubZone = 0;
    int HiddenCopies = 0;
    int Captioned = 0;
};
void CheckPlanItems(TVantorMainWindow& window, TvirtualZoneObject& plan, TPlanFacts& facts)
{
    const QSizeF holder = window.PlanScene()->HolderSize();
    const double sx = holder.width() / plan.Image.width();
    const double sy = holder.height() / plan.Image.height();
    for (const TPlanItemGraphic* item : window.PlanScene()->PlanItems()) {
        if (!item->isVisible())
            continue;
        const TPlanItemLook& look = item->Look();
        EXPECT_FALSE(look.BackgroundVisible && (!look.CaptionVisible || look.Caption.isEmpty()))
            << "an empty caption box on " << plan.Name.toStdString();
        const TPlanItemPresentation* presentation = item->Presentation();
        if (auto* sensor = dynamic_cast<const TimageSensor*>(item); sensor && sensor->Sensor)
            facts.DetectorsInSubZone += sensor->Sensor->SubZoneId().isNull() ? 0 : 1;
        if (!presentation)
            continue;
        if (const auto* zone = dynamic_cast<const TVostrelZone*>(presentation)) {
            EXPECT_TRUE(zone->IsSet) << "a copy not in use is drawn: " << zone->Name.toStdString();
        }
        if (const auto* pgm = dynamic_cast<const TVostrelPGM*>(presentation)) {
            EXPECT_TRUE(pgm->IsSet) << "a copy not in use is drawn: " << pgm->Name.toStdString();
            facts.Captioned += look.CaptionVisible && !look.Caption.isEmpty() ? 1 : 0;
        }
        if (presentation->SubZoneId.isNull())
            continue;
        const TVirtualZoneSubObject* sub = plan.FindSubByID(presentation->SubZoneId);
        ASSERT_NE(sub, nullptr) << "placed in a sub-zone of another plan";
        const QPointF centre(
            std::trunc(sub->GetRect().center().x()) * sx, std::trunc(sub->GetRect().center().y()) * sy);
        EXPECT_LT(QLineF(item->IconRect().topLeft(), centre).length(), 1.0) << "not on its sub-zone's centre";
        ++facts.InSubZone;
    }
    for (TVostrelZone* zone : plan.VostrelZones)
        facts.HiddenCopies += zone->Added && !zone->IsSet ? 1 : 0;
}

QFrame* ShownPopup(const TObjectPopups& popups)
{
    for (QFrame* popup : popups.Popups())
        if (popup->isVisible())
            return popup;
    return nullptr;
}

class WatchdeskTour : public ::testing::Test {
protected:
    WatchdeskTour() { QApplication::setQuitOnLastWindowClosed(false); }

    // Sounds go to a port where nobody listens: they fail quietly.
    vantor::test::RefusingPort FSoundPort;
    // The camera relay, likewise: the tour starts none, and talks to nobody else's.
    vantor::test::RefusingPort FCameraPort;
};

// Opens the popup of each kind of item and shoots it over the window.
void TourPopups(TScreenTour& tour, TVantorMainWindow& window)
{
    TObjectPopups& popups = *window.ObjectPopups();
    const auto open = [&](const QString& name, const TPopupTarget& target) {
        popups.timer_popupsTimer();
        window.ShowObjectPopup(target, window.mapToGlobal(QPoint(window.width() / 2, window.height() / 3)));
        QFrame* popup = ShownPopup(popups);
        if (!popup) {
            tour.AddFinding(name, QStringLiteral("NoWindow"), QStringLiteral("no popup opened"));
            return static_cast<QFrame*>(nullptr);
        }
        tour.Shot(popup, name, &window);
        return popup;
    };
    TMasterObject& master = *window.master();
    TPanelObject* panel = master.Panels().first();
    open(QStringLiteral("popup-fire-panel"), TPopupTarget(panel));
    open(QStringLiteral("popup-fire-zone"), TPopupTarget(panel->Zones().first()));
    for (TsensorObject* device : panel->Zones().first()->sensors())
        if (device->IsCamera()) {
            open(QStringLiteral("popup-camera"), TPopupTarget(device));
            break;
        }
    for (TsensorObject* device : panel->Zones().first()->sensors())
        if (!device->IsCamera()) {
            open(QStringLiteral("popup-fire-device"), TPopupTarget(device));
            break;
        }

    TVostrelPanel* vostrel = master.VostrelMaster()->VostrelPanels().first();
    open(QStringLiteral("popup-vostrel-panel"), TPopupTarget(vostrel));
    TVostrelArea* area = vostrel->VostrelAreas().front().get();
    if (open(QStringLiteral("popup-vostrel-area"), TPopupTarget(area)))
        // A command asks for the panel's user code first: the prompt, left with Cancel.
        tour.ShotModal(QStringLiteral("popup-vostrel-area-code-prompt"),
            [&] { popups.VostrelAreaPopup().EareaFullBtn->click(); });
    if (!area->VostrelZones().isEmpty())
        open(QStringLiteral("popup-vostrel-zone"), TPopupTarget(area->VostrelZones().first()));
    for (const auto& a : vostrel->VostrelAreas())
        if (!a->VostrelPGMs().isEmpty()) {
            open(QStringLiteral("popup-vostrel-output"), TPopupTarget(a->VostrelPGMs().first()));
            break;
        }

    TKeltoPanel* kelto = master.KeltoMaster()->KeltoPanels().first();
    TKeltoArea* keltoArea = kelto->KeltoAreas().front().get();
    open(QStringLiteral("popup-kelto-area"), TPopupTarget(keltoArea));
    if (keltoArea->KeltoZones() && !keltoArea->KeltoZones()->empty())
        open(QStringLiteral("popup-kelto-zone"), TPopupTarget(keltoArea->KeltoZones()->front().get()));
    for (const auto& a : kelto->KeltoAreas())
        if (a->KeltoSirens() && !a->KeltoSirens()->empty()) {
            open(QStringLiteral("popup-kelto-siren"), TPopupTarget(a->KeltoSirens()->front().get()));
            break;
        }
    popups.timer_popupsTimer();
}

// Answers the code prompt with the demo's user code whenever it comes up, as the operator types it.
class CodeAnswer {
public:
    explicit CodeAnswer(const QString& code)
    {
        FTimer.setInterval(20);
        QObject::connect(&FTimer, &QTimer::timeout, [code] {
            auto* prompt = qobject_cast<TpasswordPrompt*>(QApplication::activeModalWidget());
            if (!prompt || !prompt->isVisible())
                return;
            prompt->pass_edit->setText(code);
            prompt->OkBtn->click();
        });
        FTimer.start();
    }

private:
    QTimer FTimer;
};

// What the tour needs to give a command from a popup and shoot its result.
class TourCommander {
public:
    TourCommander(TScreenTour& tour, TVantorMainWindow& window)
        : FTour(tour)
        , FWindow(window)
        , FPopups(*window.ObjectPopups())
    {
    }
    // Opens the popup of target as a right click does.
    bool Open(const QString& name, const TPopupTarget& target)
    {
        FPopups.timer_popupsTimer();
        FWindow.ShowObjectPopup(
            target, FWindow.mapToGlobal(QPoint(FWindow.width() / 2, FWindow.height() / 3)));
        if (ShownPopup(FPopups))
            return true;
        FTour.AddFinding(name, QStringLiteral("NoWindow"), QStringLiteral("no popup opened"));
        return false;
    }
    // Clicks a control of the open popup, waits until done() holds (what the panel reported back) and
    // shoots the window with the result.
    void Give(const QString& name, QAbstractButton* control, const std::function<bool()>& done)
    {
        if (!control || !control->isVisible() || !control->isEnabled()) {
            const QFrame* popup = ShownPopup(FPopups);
            FTour.AddFinding(name, QStringLiteral("NoCommand"),
                QStringLiteral("its control cannot be clicked (popup %1, control %2)")
                    .arg(popup ? popup->objectName() : QStringLiteral("none"),
                        control ? control->objectName() : QStringLiteral("none")));
            return;
        }
        control->click();
        if (!WaitFor(done, 30000))
            FTour.AddFinding(
                name, QStringLiteral("NoResult"), QStringLiteral("the command's effect was not reported"));
        Settle(200);
        FTour.Shot(&FWindow, name);
    }
    // Opens the popup of target and gives the command of the control there.
    void OpenAndGive(const QString& name, const TPopupTarget& target,
        const std::function<QAbstractButton*()>& control, const std::function<bool()>& done)
    {
        if (Open(name, target))
            Give(name, control(), done);
    }
    TObjectPopups& Popups() { return FPopups; }

private:
    TScreenTour& FTour;
    TVantorMainWindow& FWindow;
    TObjectPopups& FPopups;
};

// The first item of the list after its first (which the tour's alarm takes) that allows a remote bypass.
// The bypass popup of an intruder zone or siren (the popup of its kind).
TIntruderBypassPopup& BypassPopupOf(const TObjectPopups& popups, const TPopupTarget& item)
{
    return dynamic_cast<TIntruderBypassPopup&>(*popups.PopupOf(item));
}

template <class List> auto Bypassable(const List& items)
{
    decltype(&*items[0]) found = nullptr;
    for (qsizetype i = 1; i < qsizetype(items.size()) && !found; ++i)
        if (items[i]->Live().Read([](const TLiveValues& v) { return v.Flags.RemoteBypassEnabled; }))
            found = &*items[i];
    return found;
}

template <class Item> bool LiveHolds(const Item& item, bool (TLiveValues::*flag)() const)
{
    return item.Live().Read([flag](const TLiveValues& v) { return (v.*flag)(); });
}

// A command from each kind of popup, given as the operator gives it (the popup opened, its control
// clicked, the demo's user code typed where one is asked), each shot with its result: the item's new
// state in the trees and the rows the panel's report brings to the event list. The items are others than
// those TourPopups opens, so that every variant finds them as the demo left them.
void TourCommands(TScreenTour& tour, TVantorMainWindow& window)
{
    TourCommander commander(tour, window);
    TObjectPopups& popups = commander.Popups();
    TMasterObject& master = *window.master();
    const CodeAnswer answer(QStringLiteral("1234"));
    const auto rows = [&] { return window.EventList().size(); };

    // Fire: a panel command (a row of its own), a zone and a detector switched, an output module's
    // channel, a camera started.
    TPanelObject* panel = master.Panels().first();
    const std::size_t before = rows();
    commander.OpenAndGive(
        QStringLiteral("command-fire-panel"), TPopupTarget(panel),
        [&] { return popups.FirePanelPopup().PanelButton(QStringLiteral("SilenceBuzzerBtn")); },
        [&] { return rows() > before; });
    TzoneObject* zone = master.Panels().last()->Zones().first();
    commander.OpenAndGive(
        QStringLiteral("command-fire-zone"), TPopupTarget(zone),
        [&] { return popups.FireZonePopup().zone_disable_switch; },
        [&] { return !popups.FireZonePopup().PopUp_Enable_disable_zone->isVisible(); });
    // A detector away from the first zone of the first panel (whose detectors TourPopups opens), enabled
    // still (a disabled device opens no popup), an output module, a camera.
    TsensorObject* detector = nullptr;
    TsensorObject* module = nullptr;
    TsensorObject* camera = nullptr;
    for (TPanelObject* p : master.Panels())
        for (TzoneObject* z : p->Zones())
            for (TsensorObject* device : z->sensors()) {
                const bool output = device->SensorGroup().startsWith(QLatin1String("OUTPUT"));
                if (device->IsCamera() && !camera)
                    camera = device;
                else if (output && !module)
                    module = device;
                else if (!device->IsCamera() && !output && !detector && z != panel->Zones().first()
                    && device->isEnabled() && device->GeneralState() != 0)
                    detector = device;
            }
    if (!detector || !module || !camera)
        tour.AddFinding(QStringLiteral("command-fire-device"), QStringLiteral("NoWindow"),
            QStringLiteral("the demo holds no enabled detector, output module or camera to command"));
    if (detector)
        commander.OpenAndGive(
            QStringLiteral("command-fire-device"), TPopupTarget(detector),
            [&] { return popups.FireDevicePopup().PopUp_1_switch; }, [&] { return !ShownPopup(popups); });
    if (module && commander.Open(QStringLiteral("command-fire-output-module"), TPopupTarget(module))) {
        const QFrame* popup = ShownPopup(popups);
        QCheckBox* channel = popup == popups.FireDevicePopup().Pup_output1
            ? popups.FireDevicePopup().Pup_output1_Ch1
            : popup == popups.FireDevicePopup().Pup_output2 ? popups.FireDevicePopup().pup_output2_CH1
                                                            : popups.FireDevicePopup().Pup_output4_CH[0];
        commander.Give(
            QStringLiteral("command-fire-output-module"), channel, [&] { return !ShownPopup(popups); });
    }
    if (camera)
        commander.OpenAndGive(
            QStringLiteral("command-camera"), TPopupTarget(camera),
            [&] {
                return popups.FireDevicePopup().pup_camera->findChild<QPushButton*>(
                    QStringLiteral("Start_camera_btn"));
            },
            [] { return true; });

    // Vostrel: an area armed or disarmed, a zone bypassed or taken back, an output switched, then every
    // area of the panel disarmed.
    TVostrelPanel* vostrel = master.VostrelMaster()->VostrelPanels().first();
    TVostrelArea* area = vostrel->VostrelAreas().at(1).get();
    const bool armed = LiveHolds(*area, &TLiveValues::isFullArmed);
    commander.OpenAndGive(
        QStringLiteral("command-vostrel-area"), TPopupTarget(area),
        [&] {
            return armed ? popups.VostrelAreaPopup().EareaDisarmBtn : popups.VostrelAreaPopup().EareaFullBtn;
        },
        [&] { return LiveHolds(*area, &TLiveValues::isFullArmed) != armed; });
    const auto bypass = [&](const QString& name, auto* item) {
        if (!item) {
            tour.AddFinding(
                name, QStringLiteral("NoWindow"), QStringLiteral("no item allows a remote bypass"));
            return;
        }
        const bool bypassed = LiveHolds(*item, &TLiveValues::isBypassed);
        commander.OpenAndGive(
            name, TPopupTarget(item), [&] { return BypassPopupOf(popups, TPopupTarget(item)).EzoneSwitch; },
            [&] { return LiveHolds(*item, &TLiveValues::isBypassed) != bypassed; });
    };
    bypass(
        QStringLiteral("command-vostrel-zone"), Bypassable(vostrel->VostrelAreas().front()->VostrelZones()));
    for (const auto& a : vostrel->VostrelAreas())
        if (!a->VostrelPGMs().isEmpty()) {
            TVostrelPGM* pgm = a->VostrelPGMs().first();
            const bool active = LiveHolds(*pgm, &TLiveValues::IsActive);
            commander.OpenAndGive(
                QStringLiteral("command-vostrel-output"), TPopupTarget(pgm),
                [&] { return popups.VostrelPGMPopup().EPGMSwitch; },
                [&] { return LiveHolds(*pgm, &TLiveValues::IsActive) != active; });
            break;
        }
    commander.OpenAndGive(
        QStringLiteral("command-vostrel-panel"), TPopupTarget(vostrel),
        [&] { return popups.VostrelPanelPopup().VostrelPanelPupDisarmBtn; },
        [&] { return !LiveHolds(*area, &TLiveValues::isFullArmed); });

    // Kelto: an area, a zone and a siren.
    TKeltoPanel* kelto = master.KeltoMaster()->KeltoPanels().first();
    TKeltoArea* keltoArea = kelto->KeltoAreas().back().get();
    const bool keltoArmed = LiveHolds(*keltoArea, &TLiveValues::isFullArmed);
    commander.OpenAndGive(
        QStringLiteral("command-kelto-area"), TPopupTarget(keltoArea),
        [&] {
            return keltoArmed ? popups.KeltoAreaPopup().EareaDisarmBtn : popups.KeltoAreaPopup().EareaFullBtn;
        },
        [&] { return LiveHolds(*keltoArea, &TLiveValues::isFullArmed) != keltoArmed; });
    TKeltoArea* first = kelto->KeltoAreas().front().get();
    if (first->KeltoZones())
        bypass(QStringLiteral("command-kelto-zone"), Bypassable(*first->KeltoZones()));
    for (const auto& a : kelto->KeltoAreas())
        if (a->KeltoSirens() && !a->KeltoSirens()->empty()) {
            bypass(QStringLiteral("command-kelto-siren"), a->KeltoSirens()->front().get());
            break;
        }
    popups.timer_popupsTimer();
}

// A command the Vostrel panel refuses: the callout at the panel's row, over the window, says so.
void TourCommandError(TScreenTour& tour, TVantorMainWindow& window, Simulator& vostrelSim)
{
    TourCommander commander(tour, window);
    TObjectPopups& popups = commander.Popups();
    const CodeAnswer answer(QStringLiteral("1234"));
    TPanelErrorCallout* callout = window.ErrorCallout();
    TVostrelPanel* vostrel = window.master()->VostrelMaster()->VostrelPanels().first();
    vostrelSim.Command(QStringLiteral("fault 0 refuse only=0x21"));
    commander.OpenAndGive(
        QStringLiteral("command-error-callout"), TPopupTarget(vostrel),
        [&] { return popups.VostrelPanelPopup().VostrelPanelPupDisarmBtn; },
        [&] { return callout->IsShown(); });
    // The panel's popup opened again from its row, where the callout stands: the callout stays on top.
    QTreeWidget* panels = window.TreeViewPanels_Tview();
    for (QTreeWidgetItemIterator it(panels); *it; ++it)
        if (const auto* row = dynamic_cast<const TSiteTreeRow*>(*it);
            row && row->ObjectId() == vostrel->ID && callout->IsShown()) {
            const QRect rect = panels->visualItemRect(*it);
            const QRect anchor(panels->viewport()->mapToGlobal(rect.topLeft()), rect.size());
            popups.timer_popupsTimer();
            window.ShowObjectPopup(TPopupTarget(vostrel), anchor.center(), Qt::RightButton, anchor);
            Settle(50);
            const QFrame* popup = ShownPopup(popups);
            const QObjectList& stack = window.children();
            if (!popup || stack.indexOf(callout->ToolTip()) < stack.indexOf(popup))
                tour.AddFinding(QStringLiteral("command-error-callout-over-popup"), QStringLiteral("Hidden"),
                    QStringLiteral("the callout is not above the panel's popup"));
            // Above it, the callout leaves every control of the popup in sight.
            const QRect tip(callout->ToolTip()->mapTo(&window, QPoint(0, 0)), callout->ToolTip()->size());
            for (const QAbstractButton* control :
                popup ? popup->findChildren<QAbstractButton*>() : QList<QAbstractButton*>())
                if (control->isVisible()
                    && QRect(control->mapTo(&window, QPoint(0, 0)), control->size()).intersects(tip))
                    tour.AddFinding(QStringLiteral("command-error-callout-over-popup"),
                        QStringLiteral("Hidden"),
                        QStringLiteral("the callout covers %1").arg(control->objectName()));
            tour.Shot(&window, QStringLiteral("command-error-callout-over-popup"));
            break;
        }
    vostrelSim.Command(QStringLiteral("fault 0 none"));
    callout->Close();
    popups.timer_popupsTimer();
}

// Alarms the operator must not miss, after the other screens: the intruder panels are lost (their items
// turn grey on the plan as in the tree, the standing alarms among them come back when the panels answer)
// and a storm of waiting alarms fills the event list past what it holds (the count of those no longer
// listed, and the journal it opens).
void TourAlarms(TScreenTour& tour, TVantorMainWindow& window, Simulator& vostrelSim, Simulator& keltoSim)
{
    TMasterObject& master = *window.master();
    TVostrelPanel* vostrel = master.VostrelMaster()->VostrelPanels().first();
    TKeltoPanel* kelto = master.KeltoMaster()->KeltoPanels().first();
    // The zones whose alarm the tour raised.
    TPlanItemPresentation* alarmed[2] = {};
    for (const auto& area : vostrel->VostrelAreas())
        for (TVostrelZone* zone : area->VostrelZones())
            if (!alarmed[0] && zone->indexPosition == 0)
                alarmed[0] = zone;
    for (const auto& area : kelto->KeltoAreas())
        if (TKeltoZoneList* zones = area->KeltoZones())
            for (const auto& zone : *zones)
                if (!alarmed[1] && zone->indexPosition == 0)
                    alarmed[1] = zone.get();
    ASSERT_NE(alarmed[0], nullptr);
    ASSERT_NE(alarmed[1], nullptr);
    const auto status
        = [](TLiveState& live) { return live.Read([](const TLiveValues& v) { return v.Link.Status; }); };
    const auto graphic = [&window](TPlanItemPresentation* item) {
        window.ShowPlan(window.master()->FindVirtZoneByID(item->VZoneID));
        return window.PlanView()->ItemGraphic(item);
    };

    vostrelSim.Command(QStringLiteral("listen 0 off"));
    keltoSim.Command(QStringLiteral("listen 0 off"));
    EXPECT_TRUE(WaitFor([&] { return status(vostrel->Live()) == 4 && status(kelto->Live()) == 4; }, 30000))
        << "both intruder panels are shown lost";
    Settle(300);
    for (TPlanItemPresentation* item : alarmed) {
        const TPlanItemGraphic* picture = graphic(item);
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->Look().Greyed) << "a lost panel's item is grey on the plan";
    }
    // More waiting alarms than the event list holds.
    int doors = 0;
    const auto raiseDoorAlarms = [&] {
        while (window.EventListModel().WaitingCount() <= int(TEventListModel::MaxPendingRows) + 10) {
            auto row = std::make_unique<TeventLogItem>(nullptr, true, 0);
            // As an intruder link writes an alarm row.
            const QString zone = QStringLiteral("Door %1").arg(doors++);
            row->SetLine2L(QStringLiteral("Vostrel 1: "));
            row->SetLine2R(QStringLiteral("Area 1"));
            row->SetLine3L(QStringLiteral("Zone: "));
            row->SetLine3R(zone);
            row->SetLine4R(QStringLiteral("Burglary alarm"));
            row->SetTextColor(0xFFB22222u);
            row->SetEventState(QStringLiteral("Burglary alarm"));
            row->SetEventPanel(QStringLiteral("Vostrel 1"));
            row->SetEventDevice(zone);
            window.AddToLog(std::move(row));
        }
    };
    raiseDoorAlarms();
    Settle(200);

    for (const TTourVariant& variant : TScreenTour::Variants()) {
        tour.Begin(variant);
        window.SelectLanguage(variant.Language);
        window.ApplyStyle(variant.Style);
        Settle(100);
        int n = 0;
        for (TPlanItemPresentation* item : alarmed) {
            graphic(item);
            tour.Shot(&window, QStringLiteral("alarms-panels-lost-%1").arg(++n));
        }
        QPushButton* unlisted = window.EventPane().UnlistedButton();
        EXPECT_TRUE(unlisted->isVisible());
        tour.ShotModal(
            QStringLiteral("alarms-journal-of-unlisted-events"), [&] { unlisted->click(); },
            [](QWidget* form) {
                if (auto* log = qobject_cast<TBigLogForm*>(form))
                    log->WaitForFill();
            });
        // Every listed alarm confirmed at once: the ones held back come into the list, the count goes.
        window.EventListModel().ConfirmAll(QStringLiteral("tour"));
        Settle(100);
        EXPECT_FALSE(unlisted->isVisible());
        EXPECT_GE(window.EventListView()->ShownRows(), 11);
        tour.Shot(&window, QStringLiteral("alarms-unlisted-events-listed-again"));
        raiseDoorAlarms();
        Settle(100);
    }

    vostrelSim.Command(QStringLiteral("listen 0 on"));
    keltoSim.Command(QStringLiteral("listen 0 on"));
    EXPECT_TRUE(WaitFor([&] { return status(vostrel->Live()) != 4 && status(kelto->Live()) != 4; }, 30000))
        << "both intruder panels answer again";
    Settle(300);
    for (TPlanItemPresentation* item : alarmed) {
        const TPlanItemGraphic* picture = graphic(item);
        ASSERT_NE(picture, nullptr);
        EXPECT_FALSE(picture->Look().Greyed);
        EXPECT_TRUE(picture->Look().Overlay) << "the standing alarm shows again";
    }
}

// The plan picture with every sub-zone at rest, as a plan without a fire shows it.
QImage PlanAtRest(const TvirtualZoneObject& plan)
{
    QImage picture = plan.Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const auto& sub : plan.SubZonesList)
        sub->DrawOnBitmap(picture, false);
    return picture;
}

// What the plan pane shows after a language chosen at run time: the zoom box reads whole, and the row of
// the items on no plan has that language's name for them.
void CheckPlanPaneTexts(TScreenTour& tour, TVantorMainWindow& window, const QString& shot)
{
    const QComboBox* zoom = window.PlanView()->ZoomBox();
    QStyleOptionComboBox option;
    option.initFrom(zoom);
    option.currentText = zoom->currentText();
    const QRect field
        = zoom->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, zoom);
    if (field.width() < zoom->fontMetrics().horizontalAdvance(zoom->currentText()))
        tour.AddFinding(shot, QStringLiteral("CutText"),
            QStringLiteral("the zoom box shows \"%1\" in %2 pixels")
                .arg(zoom->currentText())
                .arg(field.width()));
    const QString unplaced = window.translateMessage(QStringLiteral("System_Plan_Name"));
    QTreeWidget* sites = window.TreeView1();
    for (int i = 0; i < sites->topLevelItemCount(); ++i) {
        const auto* row = dynamic_cast<const TSiteTreeRow*>(sites->topLevelItem(i));
        if (!row || !row->As<TvirtualZoneObject>() || !row->As<TvirtualZoneObject>()->IsSystemVzone)
            continue;
        const QString text = sites->topLevelItem(i)->text(0).trimmed();
        if (text != unplaced)
            tour.AddFinding(shot, QStringLiteral("WrongText"),
                QStringLiteral("the row of the items on no plan reads \"%1\"").arg(text));
        // Read whole: the width its delegate asks for fits the row (the tree cuts a longer text).
        QStyleOptionViewItem option;
        option.initFrom(sites);
        option.decorationSize = sites->iconSize();
        const int wanted = sites->itemDelegate()->sizeHint(option, sites->model()->index(i, 0)).width();
        const int room = sites->visualItemRect(sites->topLevelItem(i)).width();
        if (wanted > room)
            tour.AddFinding(shot, QStringLiteral("CutText"),
                QStringLiteral("the row \"%1\" needs %2 pixels and has %3").arg(text).arg(wanted).arg(room));
    }
}

// The callout of a footer button, as the mouse over it shows it: it stays inside the window, beside the
// button.
void TourFooterCallout(TScreenTour& tour, TVantorMainWindow& window, const QString& button)
{
    const QString shot = QStringLiteral("footer-callout-") + button;
    QToolButton* control = window.FooterButton(button);
    if (!control || !control->isVisible()) {
        tour.AddFinding(shot, QStringLiteral("NoWindow"), QStringLiteral("the footer button is not shown"));
        return;
    }
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(control, &enter);
    Settle(30);
    TCustomToolTip* tip = nullptr;
    for (TCustomToolTip* shown : window.findChildren<TCustomToolTip*>())
        if (shown->isVisible() && shown->Target() == control)
            tip = shown;
    if (!tip) {
        tour.AddFinding(shot, QStringLiteral("NoWindow"), QStringLiteral("no callout shows"));
    } else {
        const QRect inside(window.mapToGlobal(QPoint(0, 0)), window.size());
        const QRect callout(tip->mapToGlobal(QPoint(0, 0)), tip->size());
        const QRect target(control->mapToGlobal(QPoint(0, 0)), control->size());
        if (!inside.contains(callout))
            tour.AddFinding(
                shot, QStringLiteral("Placement"), QStringLiteral("the callout leaves the window"));
        if (callout.left() != target.right() + 1 && callout.right() + 1 != target.left())
            tour.AddFinding(
                shot, QStringLiteral("Placement"), QStringLiteral("the callout is not beside its button"));
        tour.Shot(tip, shot, &window);
    }
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(control, &leave);
    Settle(30);
}

// Every caption on the plan shown reads whole inside the plan view: none runs past the view's edge (a
// small window draws the plan small, its captions at their size).
void CheckPlanCaptions(TScreenTour& tour, TVantorMainWindow& window, const QString& shot)
{
    const TPlanScene* scene = window.PlanScene();
    if (!scene)
        return;
    const QGraphicsView* view = window.PlanView();
    const QRect shown = view->viewport()->rect();
    for (const TPlanItemGraphic* item : scene->PlanItems()) {
        const TPlanItemLook& look = item->Look();
        if (!item->isVisible() || !look.CaptionVisible || look.Caption.isEmpty())
            continue;
        QRectF box = item->CaptionRect();
        if (look.BackgroundVisible)
            box |= item->BackgroundRect();
        const QRect at = view->mapFromScene(item->mapToScene(box)).boundingRect();
        if (!shown.contains(at))
            tour.AddFinding(shot, QStringLiteral("CutText"),
                QStringLiteral("the plan caption \"%1\" runs past the plan view").arg(look.Caption));
    }
}

// Alarms that end: a fire in a sub-zone and the Kelto zone's burglary are over, and the plan and the
// trees show it at once (the sub-zone at rest without the plan being chosen again, the zone's row and
// picture without the alarm's red).
void TourAlarmsOver(TScreenTour& tour, TVantorMainWindow& window, Simulator& fire, Simulator& keltoSim)
{
    TMasterObject& master = *window.master();
    TsensorObject* inRoom = nullptr;
    int panelIndex = -1;
    for (int p = 0; p < master.Panels().size() && !inRoom; ++p)
        for (TzoneObject* zone : master.Panels().At(p)->Zones())
            for (TsensorObject* device : zone->sensors())
                if (!inRoom && !device->IsCamera() && !device->SubZoneId().isNull()) {
                    inRoom = device;
                    // The site lists its panels in the order their files were read, which need not be
                    // the simulator's: the simulated panel is the one on the panel's port.
                    panelIndex = int(fire.Ports.indexOf(master.Panels().At(p)->port().toInt()));
                }
    ASSERT_NE(inRoom, nullptr) << "a detector in a sub-zone";
    ASSERT_GE(panelIndex, 0) << "the detector's panel is simulated";
    TvirtualZoneObject* plan = master.FindVirtZoneByID(inRoom->VzoneID());
    ASSERT_NE(plan, nullptr);
    const QString device = QStringLiteral("@%1 state %2 %3 ")
                               .arg(panelIndex)
                               .arg(inRoom->loopIndex(), inRoom->NumberinTview());
    const QImage atRest = PlanAtRest(*plan);
    const auto shownAtRest = [&] {
        return window.ShownPlan() == plan && window.PlanScene()->PlanPicture()->Look().Icon == atRest;
    };
    fire.Command(device + QStringLiteral("2"));
    EXPECT_TRUE(WaitFor([&] { return inRoom->GeneralState() == 2; }, 30000));
    window.ShowPlan(plan);
    EXPECT_TRUE(WaitFor([&] { return !shownAtRest(); }, 10000)) << "the sub-zone of a fire is red";
    fire.Command(device + QStringLiteral("6"));
    EXPECT_TRUE(WaitFor([&] { return inRoom->GeneralState() == 6; }, 30000));
    if (!WaitFor(shownAtRest, 10000))
        tour.AddFinding(QStringLiteral("plan-fire-over"), QStringLiteral("StaysRed"),
            QStringLiteral("the sub-zone stays red after its fire"));

    TKeltoPanel* kelto = master.KeltoMaster()->KeltoPanels().first();
    TKeltoZone* alarmed = nullptr;
    for (const auto& area : kelto->KeltoAreas())
        if (TKeltoZoneList* zones = area->KeltoZones())
            for (const auto& zone : *zones)
                if (!alarmed && zone->indexPosition == 0)
                    alarmed = zone.get();
    ASSERT_NE(alarmed, nullptr);
    const auto red = [alarmed] { return alarmed->Live().Indicator().Picture == QLatin1String("red_circle"); };
    keltoSim.Command(QStringLiteral("set 0 zone 0 0x09"));
    WaitFor(red, 30000);
    keltoSim.Command(QStringLiteral("set 0 zone 0 0x01"));
    if (!WaitFor([&] { return !red(); }, 30000))
        tour.AddFinding(QStringLiteral("kelto-alarm-over"), QStringLiteral("StaysRed"),
            QStringLiteral("the Kelto zone keeps its alarm picture after its restore"));
    Settle(300);
    for (const TTourVariant& variant : TScreenTour::Variants()) {
        tour.Begin(variant);
        window.SelectLanguage(variant.Language);
        window.ApplyStyle(variant.Style);
        window.ShowPlan(plan);
        Settle(100);
        tour.Shot(&window, QStringLiteral("plan-fire-over"));
        window.SelectSiteItem(alarmed->ID);
        Settle(50);
        tour.Shot(&window, QStringLiteral("kelto-alarm-over"));
    }
}

TEST_F(WatchdeskTour, EveryScreenInEveryLanguageAndLookShowsTextsPicturesAndStyles)
{
    TVantorSettings::SetValue(TVaVodHelper::KeyPort, FSoundPort.Port());
    TVantorSettings::SetValue(QStringLiteral("relays/camRelayPort"), FCameraPort.Port());
    Simulator fire(VANTOR_FIRE_PANEL_SIM, { "--panels", "2" });
    Simulator vostrelSim(UDL_PANEL_SIM, { "--family", "vostrel", "--panels", "1" });
    Simulator keltoSim(UDL_PANEL_SIM, { "--family", "kelto", "--panels", "1" });
    ASSERT_EQ(fire.Ports.size(), 2);
    ASSERT_EQ(vostrelSim.Ports.size(), 1);
    ASSERT_EQ(keltoSim.Ports.size(), 1);
    ASSERT_EQ(WriteDemoSite(VANTOR_DEMOSITE, fire.Ports, vostrelSim.Ports, keltoSim.Ports).toStdString(), "");
    fire.RunFile("simulators/fire.init");
    vostrelSim.RunFile("simulators/vostrel.init");
    keltoSim.RunFile("simulators/kelto.init");

    // The demo's operator account is an administrator here: every form and popup may be opened (the
    // user's view is shot by lowering the level of the session).
    {
        TScopedConnection connection(QStringLiteral("tour"));
        TOpenScope open(connection.Database());
        QSqlQuery query(connection.Database());
        TVantorDatabase::Exec(
            query, QStringLiteral("UPDATE users SET userlevel = ?"), { UserLevelAdministrator });
        // Beside it an account of each level, so that the user list and the inbox show every role's colour.
        for (const auto& [name, level] :
            { std::pair { "chief", UserLevelAdministrator }, std::pair { "operator", UserLevelNormal },
                std::pair { "technician", UserLevelMaintenance } })
            TVantorDatabase::Exec(query,
                QStringLiteral("INSERT INTO users (username, userpass, userlevel) VALUES (?, ?, ?)"),
                { QString::fromLatin1(name), TPasswordHash::Make(QStringLiteral("tour"), 1000), level });
    }
    TRecordsShutdown::Run();

    TScreenTour tour(QDir::current().filePath("lang"));
    {
        TMonitorWindowParts parts;
        parts.Links = std::make_unique<TourLinks>();
        parts.Dialogs = TMonitorDialogs::Forms();
        int ended = -1;
        parts.EndProcess = [&ended](int code) { ended = code; };
        TVantorMainWindow window(std::move(parts));
        window.show();
        ASSERT_TRUE(waitUntil([&] {
            return ended >= 0 || (window.LinksStarted() && !window.PanelHolderLoadProgress()->isVisible());
        }));
        ASSERT_LT(ended, 0);
        ASSERT_TRUE(window.Access().LoggedIn());
        // The window takes the whole screen, which the offscreen platform makes small: it is given the
        // size of an operator's screen instead (the size scripts/run gives its virtual screen).
        window.showNormal();
        window.setGeometry(0, 0, 1600, 900);
        Settle(200);

        // The panels answer, then a fire, a Vostrel burglary and a Kelto zone alarm come in.
        TVostrelPanel* vostrel = window.master()->VostrelMaster()->VostrelPanels().first();
        ASSERT_TRUE(waitUntil([&] {
            return vostrel->Live().Read([](const TLiveValues& v) { return v.Link.ZoneCounter >= 0; });
        }));
        TsensorObject* detector = nullptr;
        for (TsensorObject* device : window.master()->Panels().first()->Zones().first()->sensors())
            if (!device->IsCamera() && !detector)
                detector = device;
        ASSERT_NE(detector, nullptr);
        ASSERT_TRUE(waitUntil([&] { return detector->GeneralState() != 0; }));
        const std::size_t quiet = window.EventList().size();
        // The simulated panel is the one on the first panel's port (the site lists its panels in the
        // order their files were read).
        const int simulated = int(fire.Ports.indexOf(window.master()->Panels().first()->port().toInt()));
        ASSERT_GE(simulated, 0);
        fire.Command(QStringLiteral("@%1 state 1 %2 2").arg(simulated).arg(detector->NumberinTview()));
        vostrelSim.Command("set 0 zone 0 0x09");
        keltoSim.Command("set 0 zone 0 0x09");
        EXPECT_TRUE(waitUntil([&] { return window.EventList().size() >= quiet + 3; }))
            << "the three alarms reach the event list";
        // The links' first readings, which the progress overlay shows, are over.
        EXPECT_TRUE(waitUntil([&] { return !window.PanelHolderLoadProgress()->isVisible(); }));
        Settle(500);

        // The demo's plans are floor plans at a real size, and no two items on a plan meet. The demo shows
        // what sub-zones hold: a detector and a Vostrel zone placed in one, a copy of that zone not drawn,
        // and a captioned output.
        TPlanFacts facts;
        for (TvirtualZoneObject* plan : window.master()->VirtualZones()) {
            if (plan->IsSystemVzone)
                continue;
            SCOPED_TRACE(plan->Name.toStdString());
            EXPECT_GE(plan->Image.width(), 1600);
            EXPECT_GE(plan->Image.height(), 1000);
            window.ShowPlan(plan);
            Settle(50);
            CheckPlanItems(window, *plan, facts);
            QList<QRectF> icons;
            for (const TPlanItemGraphic* item : window.PlanScene()->PlanItems())
                if (item->isVisible())
                    icons << item->IconRect().united(item->CaptionRect());
            EXPECT_GE(icons.size(), 4);
            const QRectF scene = window.PlanScene()->sceneRect();
            for (int i = 0; i < icons.size(); ++i) {
                EXPECT_TRUE(scene.contains(icons[i])) << "item " << i << " lies off the plan";
                for (int j = i + 1; j < icons.size(); ++j)
                    EXPECT_FALSE(icons[i].intersects(icons[j])) << "items " << i << " and " << j << " meet";
            }
        }
        EXPECT_GE(facts.InSubZone, 1) << "an intruder item in a sub-zone";
        EXPECT_GE(facts.DetectorsInSubZone, 1) << "a detector in a sub-zone";
        EXPECT_GE(facts.HiddenCopies, 1) << "a copy of a zone that is not drawn";
        EXPECT_GE(facts.Captioned, 1) << "an output with its caption";

        for (const TTourVariant& variant : TScreenTour::Variants()) {
            tour.Begin(variant);
            window.SelectLanguage(variant.Language);
            window.ApplyStyle(variant.Style);
            Settle(100);

            // As a user, then as the administrator.
            SetLevel(window, UserLevelNormal);
            Settle(50);
            ExpectAdministration(tour, window, QStringLiteral("main-window-user"), false);
            CheckPlanPaneTexts(tour, window, QStringLiteral("main-window-user"));
            CheckPlanCaptions(tour, window, QStringLiteral("main-window-user"));
            tour.Shot(&window, QStringLiteral("main-window-user"));
            SetLevel(window, UserLevelAdministrator);
            Settle(50);
            ExpectAdministration(tour, window, QStringLiteral("main-window-administrator"), true);
            CheckPlanPaneTexts(tour, window, QStringLiteral("main-window-administrator"));
            tour.Shot(&window, QStringLiteral("main-window-administrator"));
            // At its smallest: the plan, the tree and three event rows stay usable.
            window.resize(1, 1);
            Settle(200);
            CheckPlanPaneTexts(tour, window, QStringLiteral("main-window-smallest"));
            CheckPlanCaptions(tour, window, QStringLiteral("main-window-smallest"));
            tour.Shot(&window, QStringLiteral("main-window-smallest"));
            window.setGeometry(0, 0, 1600, 900);
            Settle(200);
            int n = 0;
            for (TvirtualZoneObject* plan : window.master()->VirtualZones()) {
                window.ShowPlan(plan);
                // The system plan (the items on no plan) has no picture: an empty plan.
                if (plan->IsSystemVzone
                    && (window.ShownPlan() != plan || !window.PlanScene()->PlanItems().isEmpty()
                        || !window.PlanScene()->PlanPicture()->Look().Icon.isNull()))
                    tour.AddFinding(QStringLiteral("plan-%1").arg(n + 1), QStringLiteral("WrongPlan"),
                        QStringLiteral("the system plan shows another plan"));
                CheckPlanCaptions(tour, window, QStringLiteral("plan-%1").arg(n + 1));
                tour.Shot(&window, QStringLiteral("plan-%1").arg(++n));
                // Each room of the plan that holds placed items, enlarged.
                for (const auto& sub : plan->SubZonesList) {
                    bool holds = false;
                    for (const TsensorObject* sensor : plan->sensors)
                        holds = holds || sensor->SubZoneId() == sub->ID;
                    for (const TVostrelZone* zone : plan->VostrelZones)
                        holds = holds || zone->SubZoneId == sub->ID;
                    if (!holds)
                        continue;
                    window.PlanView()->ZoomToSubzone(sub.get());
                    Settle(50);
                    tour.Shot(&window,
                        QStringLiteral("plan-%1-room-%2")
                            .arg(n)
                            .arg(sub->Name().toLower().replace(' ', '-')));
                }
            }
            window.ShowPlan(window.master()->VirtualZones().first());

            TourPopups(tour, window);
            // The commands once per language; the error callout in every look.
            if (variant.Style == TStyleBook::Dark)
                TourCommands(tour, window);
            TourCommandError(tour, window, vostrelSim);

            // The footer's forms, each as its button opens it.
            for (const char* button : { "Values_button", "settingsUser_btn", "sendMsg_btn", "EmailOptionsBtn",
                     "FullLog_button", "changeUser_btn", "aboutBtn" }) {
                QToolButton* control = window.FooterButton(QString::fromLatin1(button));
                if (!control || !control->isVisible()) {
                    tour.AddFinding(QString::fromLatin1(button), QStringLiteral("NoWindow"),
                        QStringLiteral("the footer button is not shown"));
                    continue;
                }
                // The about box grows and fades in first.
                const int settle = qstrcmp(button, "aboutBtn") == 0 ? 1500 : 0;
                tour.ShotModal(
                    QStringLiteral("form-") + QString::fromLatin1(button), [&] { control->click(); },
                    [settle](QWidget*) { Settle(settle); });
            }

            // The callouts of the footer's last buttons, at the window's right edge: inside the window,
            // beside their buttons.
            for (const char* button : { "toggleStyleBtn", "aboutBtn" })
                TourFooterCallout(tour, window, QString::fromLatin1(button));

            // The boxes: confirming an alarm row, the exit question, an error.
            if (!window.EventList().empty())
                tour.ShotModal(QStringLiteral("box-confirm-event"),
                    [&] { window.EventListView()->RowRightDown(window.EventList().back().get()); });
            tour.ShotModal(QStringLiteral("box-exit-question"), [&] { window.close(); });
            tour.ShotModal(QStringLiteral("box-error"), [&] {
                window.ShowCustomErrorMessage(window.translateMessage(QStringLiteral("err_0004")), true);
            });
        }
        TourAlarms(tour, window, vostrelSim, keltoSim);
        TourAlarmsOver(tour, window, fire, keltoSim);
        window.CloseUnattended();
    }
    TRecordsShutdown::Run();

    EXPECT_GT(tour.ShotNames().size(), 40);
    EXPECT_EQ(tour.Report().toStdString(), "") << tour.Findings().size() << " findings";
}

} // namespace

#endif
