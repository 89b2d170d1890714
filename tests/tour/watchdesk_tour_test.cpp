// The screen tour of watchdesk: on a fresh demo site (tools/demosite) with its panels simulated
// (tools/fire_panel_sim, tools/udl_panel_sim), a fire, a Vostrel and a Kelto alarm are raised, and every
// window, popup, form and box of the program is opened in English and German, dark and light. Each is
// checked by the screen checks (screen_checks.h) and, under scripts/tour, saved as a picture into tour/.
// The test fails on any finding; its message lists them all.
//
// Extending the tour:
// - A window or form of plandesk: plandesk's tour is tour/plandesk/plandesk_tour_test.cpp, a test program
//   of its own (the two programs have classes of the same names); add it there.
// - A popup with a command given: in TourPopups below, after the popup's Shot, press the command's
//   control inside tour.ShotModal("popup-...-command", [&] { control->click(); }): the code prompt or
//   question box it opens is shot and answered with its cancel or default button. To shoot what the
//   command leaves behind (an event row, a box after an answer), answer the box in the "inside" step
//   (fill the code, press OK) and shoot the window after it.
// - New checks go into TScreenChecks (screen_checks.h); every tour then runs them.
#include "screen_tour.h"

#include "model/kelto_area.h"
#include "model/kelto_master.h"
#include "model/kelto_panel.h"
#include "model/kelto_siren.h"
#include "model/kelto_zone.h"
#include "model/live_state.h"
#include "model/master_object.h"
#include "model/panel_object.h"
#include "model/sensor_object.h"
#include "model/ui/plan_item_graphic.h"
#include "model/ui/plan_scene.h"
#include "model/vantor_settings.h"
#include "model/virtual_zone_object.h"
#include "model/vostrel_area.h"
#include "model/vostrel_master.h"
#include "model/vostrel_panel.h"
#include "model/vostrel_pgm.h"
#include "model/vostrel_zone.h"
#include "model/zone_object.h"
#include "monitor/event_list_view.h"
#include "monitor/object_popups.h"
#include "monitor/vantor_main_window.h"
#include "monitor/watchdesk_links.h"
#include "records/open_scope.h"
#include "records/records_shutdown.h"
#include "records/scoped_connection.h"
#include "records/va_vod_helper.h"
#include "records/vantor_database.h"
#include "shell/busy_overlay.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTcpServer>
#include <QToolButton>
#include <QTreeWidget>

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
        timings.IdentPollMs = 200;
        return timings;
    }
};

// Gives the logged-in operator that level (the stored account stays as it is).
void SetLevel(TVantorMainWindow& window, qint32 level)
{
    QList<TUserList> users = window.userList();
    const int index = window.userLoginIndex();
    ASSERT_GE(index, 0);
    users[index].userLevel = level;
    window.Access().SetUserList(users);
    window.Access().Login(index);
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
        tour.ShotModal(
            QStringLiteral("popup-vostrel-area-code-prompt"), [&] { popups.EareaFullBtn->click(); });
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
        fire.Command(QStringLiteral("@0 state 1 %1 2").arg(detector->NumberinTview()));
        vostrelSim.Command("set 0 zone 0 0x09");
        keltoSim.Command("set 0 zone 0 0x09");
        EXPECT_TRUE(waitUntil([&] { return window.EventList().size() >= quiet + 3; }))
            << "the three alarms reach the event list";
        // The links' first readings, which the progress overlay shows, are over.
        EXPECT_TRUE(waitUntil([&] { return !window.PanelHolderLoadProgress()->isVisible(); }));
        Settle(500);

        // The demo's plans are floor plans at a real size, and no two items on a plan meet.
        for (TvirtualZoneObject* plan : window.master()->VirtualZones()) {
            if (plan->IsSystemVzone)
                continue;
            SCOPED_TRACE(plan->Name.toStdString());
            EXPECT_GE(plan->Image.width(), 1600);
            EXPECT_GE(plan->Image.height(), 1000);
            window.ShowPlan(plan);
            Settle(50);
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

        for (const TTourVariant& variant : TScreenTour::Variants()) {
            tour.Begin(variant);
            window.SelectLanguage(variant.Language);
            window.ApplyStyle(variant.Style);
            Settle(100);

            // As a user, then as the administrator.
            SetLevel(window, UserLevelNormal);
            Settle(50);
            tour.Shot(&window, QStringLiteral("main-window-user"));
            SetLevel(window, UserLevelAdministrator);
            Settle(50);
            tour.Shot(&window, QStringLiteral("main-window-administrator"));
            int n = 0;
            for (TvirtualZoneObject* plan : window.master()->VirtualZones()) {
                window.ShowPlan(plan);
                tour.Shot(&window, QStringLiteral("plan-%1").arg(++n));
            }
            window.ShowPlan(window.master()->VirtualZones().first());

            TourPopups(tour, window);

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

            // The boxes: confirming an alarm row, the exit question, an error.
            if (!window.EventList().empty())
                tour.ShotModal(QStringLiteral("box-confirm-event"),
                    [&] { window.EventListView()->RowRightDown(window.EventList().back().get()); });
            tour.ShotModal(QStringLiteral("box-exit-question"), [&] { window.close(); });
            tour.ShotModal(QStringLiteral("box-error"), [&] {
                window.ShowCustomErrorMessage(window.translateMessage(QStringLiteral("err_0004")), true);
            });
        }
        window.CloseUnattended();
    }
    TRecordsShutdown::Run();

    EXPECT_GT(tour.ShotNames().size(), 40);
    EXPECT_EQ(tour.Report().toStdString(), "") << tour.Findings().size() << " findings";
}

} // namespace

#endif
