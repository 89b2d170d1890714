// The operator's camera requests through the real camera link to the camera relay stand-in: a request
// that fails (the relay gone, hung, or closing the connection without a reply) is told to the operator as
// a camera's failure, and the camera's row does not stay "Starting".
#include "monitor_test_support.h"

#include "camera_link/camera_link_settings.h"
#include "camera_link/state_machine.h"
#include "model/fire/sensor_object.h"
#include "model/live/state_picture.h"
#include "model/plans/master_object.h"
#include "model/ui/site_tree_row.h"
#include "monitor/camera_buttons.h"
#include "records/event_log_item.h"
#include "shell/custom_tool_tip.h"

#include "relay_stand_in.h"
#include "test_support.h"

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QThread>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <csignal>

using namespace vantor::test;

namespace {

// The monitor's own camera link, on the stand-in's port with short time-outs; the other links fake.
class CameraLinkOnly : public FakeLinks {
public:
    CameraLinkOnly(Journal& journal, const TCameraLinkSettings& settings)
        : FakeLinks(journal)
        , FSettings(settings)
    {
    }
    std::unique_ptr<TMonitorCameraLink> StartCameraLink(const TMonitorLinkContext& context) override
    {
        return std::make_unique<Link>(context, FSettings);
    }

private:
    class Link : public TMonitorCameraLink {
    public:
        Link(const TMonitorLinkContext& context, const TCameraLinkSettings& settings)
            : FMachine(context.Master, context.MsgSys, TProgramMode::Monitor, settings)
        {
        }
        bool HasThread() const override { return FMachine.SThreadCameras() != nullptr; }
        void Stop() override { FMachine.Stop(); }

    private:
        TstateMachine FMachine;
    };
    TCameraLinkSettings FSettings;
};

TEST(CameraRequests, AFailedStartPutsTheRowBackAndIsToldAsTheCamerasFailure)
{
    QApplication::setQuitOnLastWindowClosed(false);
    CopyLanguageFiles();
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 1;
    options.Plans = 1;
    options.VostrelPanels = 1;
    WriteProject(options);
    AddSilentAccount(UserLevelNormal);

    // The relay is gone at first: its process runs, nothing listens on its port.
    RelayStandIn relay(QStringLiteral(VANTOR_CAMRELAY),
        QStringList { QStringLiteral("--keep-running"), QStringLiteral("--mode"), QStringLiteral("refuse") });
    ASSERT_TRUE(relay.Running());
    TCameraLinkSettings settings = TCameraLinkSettings::For(TProgramMode::Monitor);
    settings.Port = relay.Port();
    settings.TrustedRelayPid = relay.Pid();
    settings.RelayStartWaitMs = 200;
    settings.ConnectTimeoutMs = 1000;
    settings.ReplyDelayMs = 20;
    settings.ReadPassMs = 10;
    settings.ReadTimeoutMs = 1500;
    settings.UiStepPauseMs = 20;
    Journal links;
    MonitorRun run(links, {}, std::make_unique<CameraLinkOnly>(links, settings));
    ASSERT_TRUE(run.WaitLoaded());
    TVantorMainWindow& window = run.Window();

    // A camera with its row in the sites tree.
    TsensorObject* camera = nullptr;
    QTreeWidgetItem* row = nullptr;
    for (TsensorObject* candidate : window.master()->AllCameras())
        for (QTreeWidgetItemIterator it(window.TreeView1()); *it && !row; ++it)
            if (static_cast<TSiteTreeRow*>(*it)->As<TsensorObject>() == candidate) {
                camera = candidate;
                row = *it;
            }
    ASSERT_NE(row, nullptr);
    const QString name = camera->CustomName().isEmpty() ? camera->Name() : camera->CustomName();
    const auto errorRows = [&](const QString& cause) {
        int count = 0;
        for (const auto& r : window.EventList())
            count += r->EventDevice() == name && r->EventState().contains(cause) ? 1 : 0;
        return count;
    };
    // The failure is told under the camera's title: in the callout at the camera's panel, or in the
    // error box for a camera of no panel.
    const auto toldAsCameras = [&](const QString& cause) {
        const QString text = camera->PanelID().isNull()
            ? (run.Boxes.Seen.isEmpty() ? QString() : run.Boxes.Seen.last().Text)
            : (window.helptooltip() ? window.helptooltip()->Label()->text() : QString());
        return text.startsWith(QStringLiteral("Camera request failed")) && text.contains(cause);
    };

    struct Case {
        const char* what;
        QString cause;
        QString status; // what the relay last said of the camera
        QString circle; // the row's dot for it
        QString mode; // the relay's mode once it said so ("hung": its process stopped)
    };
    const Case cases[] = {
        { "the relay gone", "The camera relay cannot be reached", QString(), QString(), QString() },
        { "the relay hung", "The camera relay does not answer its requests", "stopped",
            StatePictureName(TStatePicture::Green), "hung" },
        { "the relay cuts the request off",
            "The camera relay closed the connection without answering the request", "stopped",
            StatePictureName(TStatePicture::Green), "statushangup" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto wake = qScopeGuard([&] { ::kill(static_cast<pid_t>(relay.Pid()), SIGCONT); });
        if (!c.status.isEmpty()) {
            ASSERT_TRUE(relay.Control(QStringLiteral("state %1 %2").arg(camera->StringID(), c.status)));
            ASSERT_TRUE(relay.Control(QStringLiteral("mode normal")));
            ASSERT_TRUE(waitUntil([&] { return camera->CamStatus() == c.status; }));
        }
        if (c.mode == QLatin1String("hung")) {
            ASSERT_EQ(::kill(static_cast<pid_t>(relay.Pid()), SIGSTOP), 0);
            // The link's question meanwhile goes unanswered.
            QThread::msleep(2000);
        } else if (!c.mode.isEmpty()) {
            ASSERT_TRUE(relay.Control(QStringLiteral("mode ") + c.mode));
            // It takes its time over the request, as a relay whose handler fails does.
            ASSERT_TRUE(relay.Control(QStringLiteral("delay 1000")));
        }
        ASSERT_FALSE(camera->isPlaying());
        window.CameraButtons().Start(camera);
        EXPECT_TRUE(row->text(0).endsWith(camera->Name() + " [Starting]")) << row->text(0).toStdString();
        EXPECT_EQ(camera->CircleIndicator(), TCameraButtons::StartingIndicator);

        EXPECT_TRUE(waitUntil([&] { return errorRows(c.cause) == 1; }, std::chrono::seconds(10)));
        EXPECT_TRUE(waitUntil([&] { return toldAsCameras(c.cause); }));
        // The row shows the camera as the relay last reported it (nothing yet: its resting look).
        EXPECT_TRUE(waitUntil([&] { return row->text(0) == TCameraButtons::ItemText(*camera, QString()); }))
            << row->text(0).toStdString();
        EXPECT_EQ(camera->CircleIndicator(), c.circle);
        EXPECT_EQ(camera->CamStatus(), c.status);
    }

    run.Boxes.Answer("Yes");
    EXPECT_TRUE(run.Close());
}

} // namespace
