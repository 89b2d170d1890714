#pragma once
// A small site with cameras, a message bridge that records the camera thread's reports, and the camera
// relay stand-in on a free port; the camera link is started against it with short pauses.
#include "camera_link/camera_link_settings.h"
#include "camera_link/state_machine.h"
#include "model/fire/sensor_object.h"
#include "model/plans/master_object.h"
#include "model/services/messaging.h"

#include "relay_stand_in.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vantor::test {

inline QString camRelay()
{
    return QStringLiteral(VANTOR_CAMRELAY);
}

class CameraLinkTest : public ::testing::Test {
protected:
    CameraLinkTest()
        : FBridge(new TMessagingSystem(&FWindow))
    {
        FBridge->RegisterMessageHandler(
            TMessagingSystem::WM_WORKER_STATUS, [this](TMessage& m) { Reports << m.Text; });
    }
    ~CameraLinkTest() override
    {
        Machine.reset(); // the link stops before the site goes
    }

    // A camera of the site: user and password make a camera with credentials, none a direct URL.
    TsensorObject* AddCamera(const QString& name, const QString& user = {}, const QString& password = {},
        const QString& url = QStringLiteral("10.0.0.7:554/Streaming/001"))
    {
        auto camera = std::make_unique<TsensorObject>(Mode);
        camera->SetName(name);
        camera->SetUSR(user);
        camera->SetPass(password);
        camera->SetURL(url);
        camera->addressWrite();
        Master.AllCameras().append(camera.get());
        FCameras.push_back(std::move(camera));
        return FCameras.back().get();
    }
    // The stand-in with each camera's state ("running", "stopped", "noconn", ...).
    void StartRelay(const QStringList& states, const QStringList& extra = {})
    {
        QStringList arguments { QStringLiteral("--keep-running") };
        arguments << extra;
        for (int i = 0; i < states.size() && i < Master.AllCameras().size(); ++i)
            arguments << QStringLiteral("--state")
                      << Master.AllCameras().at(i)->StringID() + QLatin1Char('=') + states.at(i);
        Relay = std::make_unique<RelayStandIn>(camRelay(), arguments);
        ASSERT_TRUE(Relay->Running());
    }
    // Short pauses; the relay's port and process.
    TCameraLinkSettings FastSettings() const
    {
        TCameraLinkSettings s = TCameraLinkSettings::For(Mode);
        s.Port = Relay ? Relay->Port() : 1;
        s.TrustedRelayPid = Relay ? Relay->Pid() : 0;
        s.ReplyDelayMs = 20;
        s.ReadPassMs = 10;
        s.ReadTimeoutMs = 1500;
        s.ConnectTimeoutMs = 1000;
        s.StepPauseMs = Mode == TProgramMode::Monitor ? 10 : 30;
        s.UiStepPauseMs = 20;
        s.UpdatePauseMs = Mode == TProgramMode::Monitor ? 0 : 20;
        return s;
    }
    void StartLink(const TCameraLinkSettings& settings)
    {
        Machine = std::make_unique<TstateMachine>(&Master, FBridge, Mode, settings);
    }
    void StartLink() { StartLink(FastSettings()); }

    // Posts a 1026 text as the windows do and lets the handler take it.
    void PostCommand(const QString& text)
    {
        FBridge->PostMessage(TMessagingSystem::WM_CAMERA_COMMAND, text);
        QCoreApplication::sendPostedEvents(FBridge);
    }
    // The reports so far without the thread's start text.
    QStringList CameraReports() const
    {
        QStringList r = Reports;
        r.removeAll(TCamThread::StartText);
        return r;
    }
    bool WaitForReports(int count, std::chrono::milliseconds timeout = std::chrono::seconds(15))
    {
        return waitUntil([&] { return CameraReports().size() >= count; }, timeout);
    }
    // The relay's requests other than state questions.
    QStringList RelayCommands()
    {
        QStringList commands;
        for (const QString& c : Relay->Commands())
            if (!c.startsWith(QLatin1String("cmd:status:")))
                commands << c;
        return commands;
    }
    bool WaitForRelayCommands(int count, std::chrono::milliseconds timeout = std::chrono::seconds(15))
    {
        return waitUntil([&] { return RelayCommands().size() >= count; }, timeout);
    }
    static QString Status(const TsensorObject* camera)
    {
        return QStringLiteral("cmd:status:") + camera->StringID() + QLatin1Char('~');
    }

    TProgramMode Mode = TProgramMode::Monitor;
    TMasterObject Master;
    QStringList Reports;
    std::unique_ptr<RelayStandIn> Relay;
    std::unique_ptr<TstateMachine> Machine;

private:
    QObject FWindow;
    TMessagingSystem* FBridge; // child of FWindow
    std::vector<std::unique_ptr<TsensorObject>> FCameras;
};

} // namespace vantor::test
