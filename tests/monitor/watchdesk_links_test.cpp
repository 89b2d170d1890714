// The window with the program's own links against the panel simulators of tools/: the fire link and the
// intruder link start on the loaded site, a fire on a simulated panel reaches the window's event list
// and its indicator message, and the close stops the real threads in order.
#include "monitor_test_support.h"

#include "model/live_state.h"
#include "model/panel_object.h"
#include "model/sensor_object.h"
#include "model/value_text.h"
#include "model/vantor_settings.h"
#include "model/vostrel_panel.h"
#include "model/zone_object.h"
#include "monitor/watchdesk_links.h"
#include "records/event_log_item.h"
#include "records/va_vod_helper.h"
#include "test_support.h"

#include <QApplication>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>

#include <gtest/gtest.h>

#if defined(VANTOR_FIRE_PANEL_SIM) && defined(UDL_PANEL_SIM)

using namespace vantor::test;

namespace {

// A simulator of tools/ as a child process: its ports, and its commands on standard input.
class Simulator {
public:
    Simulator(const QString& program, const QStringList& arguments)
    {
        FProcess.start(program, arguments);
        FProcess.waitForStarted(5000);
        const QStringList words = ReadLine().split(' ', Qt::SkipEmptyParts);
        if (words.value(0) == "READY")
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
    // The answer's lines before its "OK"; "ERR" fails the test.
    QStringList Command(const QString& line)
    {
        FProcess.write((line + "\n").toUtf8());
        QStringList lines;
        for (QString answer = ReadLine(); answer != "OK"; answer = ReadLine()) {
            if (answer.startsWith("ERR") || FProcess.state() != QProcess::Running) {
                ADD_FAILURE() << line.toStdString() << ": " << answer.toStdString();
                break;
            }
            lines << answer;
        }
        return lines;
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

int requestsSeen(Simulator& fire)
{
    int total = 0;
    for (const QString& line : fire.Command("stats"))
        total += line.section(' ', 1, 1).toInt();
    return total;
}

class WatchdeskLinks : public ::testing::Test {
protected:
    WatchdeskLinks()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        CopyLanguageFiles();
        // Sounds go to a port where nobody listens: they fail quietly.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        TVantorSettings::SetValue(TVaVodHelper::KeyPort, probe.serverPort());
    }
    Journal Links;
};

TEST_F(WatchdeskLinks, AFireOnASimulatedPanelReachesTheWindowAndTheCloseStopsTheRealLinks)
{
    Simulator fire(VANTOR_FIRE_PANEL_SIM, {});
    Simulator intruder(UDL_PANEL_SIM, { "--family", "vostrel", "--panels", "1" });
    ASSERT_EQ(fire.Ports.size(), 1);
    ASSERT_EQ(intruder.Ports.size(), 1);
    fire.Command("autochange off");
    fire.Command("state 1 1 6");
    fire.Command("state 1 2 6");
    fire.Command("autochange on");

    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 2;
    options.Cameras = false;
    options.Plans = 1;
    options.VostrelPanels = 1;
    WriteProject(options, [&](vantor::fixture::TSite& site) {
        TPanelObject* panel = site.Master.Panels().first();
        panel->SetIP("127.0.0.1");
        panel->Setport(QString::number(fire.Ports[0]));
        panel->SetPanelType(0);
        int number = 1;
        for (TsensorObject* detector : panel->Zones().first()->sensors()) {
            detector->SetsensType("26");
            detector->SetloopIndex("1");
            detector->SetNumberinTview(QString::number(number++));
            detector->setSensorType();
        }
        site.VostrelPanels.front()->IP = "127.0.0.1";
        site.VostrelPanels.front()->Port = static_cast<std::uint16_t>(intruder.Ports[0]);
    });
    AddSilentAccount(UserLevelAdministrator);

    TFireLinkOptions fireOptions;
    fireOptions.PollPeriodMs = 200;
    fireOptions.ReconnectPauseMs = 100;
    fireOptions.ReturnFromOfflineMs = 200;
    TIntruderLinkTimings intruderTimings;
    intruderTimings.ReadTimeoutMs = 500;
    intruderTimings.ConnectRetryWaitMs = 100;
    intruderTimings.VostrelPollMs = 300;
    intruderTimings.IdentPollMs = 200;
    {
        MonitorRun run(Links, {}, std::make_unique<TWatchdeskLinks>(fireOptions, intruderTimings));
        ASSERT_TRUE(run.WaitLoaded());
        TVantorMainWindow& window = run.Window();
        ASSERT_TRUE(window.LinksStarted());
        ASSERT_NE(window.Links()->FireJobs(), nullptr);
        // Both panels are asked.
        ASSERT_TRUE(waitUntil([&] { return requestsSeen(fire) > 0; }));
        TVostrelPanel* vostrel
            = window.findVostrelPanelById(window.master()->VostrelMaster()->VostrelPanels().first()->ID);
        ASSERT_NE(vostrel, nullptr);
        EXPECT_TRUE(waitUntil([&] {
            return vostrel->Live().Read([](const TLiveValues& v) { return v.Link.ZoneCounter >= 0; });
        })) << "the intruder panel was identified";

        const TsensorObject* smoke = window.master()->Panels().first()->Zones().first()->sensors().first();
        const auto fireRows = [&] {
            int rows = 0;
            for (const auto& row : window.EventList())
                rows += row->EventState() == "Fire" && row->sensor() == smoke ? 1 : 0;
            return rows;
        };
        fire.Command("state 1 1 2");
        ASSERT_TRUE(waitUntil([&] { return fireRows() == 1; }));
        const QString indicator = "update: sensor : " + TValueText::GuidToText(smoke->ID()) + " : red_circle";
        EXPECT_TRUE(waitUntil([&] { return MainLogTexts().join('\n').contains(indicator); }))
            << indicator.toStdString();

        run.Boxes.Answer("Yes");
        ASSERT_TRUE(run.Close());
        EXPECT_EQ(window.Links()->FireJobs(), nullptr) << "no job is routed to a stopped link";
    }
    const QStringList log = MainLogTexts();
    EXPECT_TRUE(log.contains("Closing  -  ExecuterPointer FELK/TARVO"));
    EXPECT_TRUE(log.contains("Closing  -  Modbus manager Thread"));
    EXPECT_TRUE(log.contains("Closed  -  Thread Manager [ALL VOSTREL THREADS]"));
}

} // namespace

#endif
