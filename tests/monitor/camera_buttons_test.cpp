// The camera requests: their texts, the starting mark, and what reaches the camera thread's bridge in
// which order for start, focus and stop.
#include "monitor/camera_buttons.h"

#include "model/fire/sensor_object.h"
#include "model/live/live_state.h"
#include "model/plans/master_object.h"
#include "model/services/messaging.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

namespace {

// Exercises the camera buttons without a camera thread. A master holds three cameras, and a
// handler on the bridge records each posted camera command into Seen, as do the text, popup and
// serve hooks the buttons call. The popup and serve hooks first deliver whatever the bridge holds,
// so Seen shows where each post falls against them. Each test compares Seen with the expected
// sequence and clears it between steps.
class CameraButtons : public ::testing::Test {
protected:
    CameraButtons()
        : Master(TProgramMode::Monitor)
        , Bridge(new TMessagingSystem(&Owner))
        , Buttons(&Master, Bridge)
    {
        Bridge->RegisterMessageHandler(
            TMessagingSystem::WM_CAMERA_COMMAND, [this](TMessage& m) { Seen << "post " + m.Text; });
        for (int i = 0; i < 3; ++i) {
            Cameras.push_back(std::make_unique<TsensorObject>(TProgramMode::Monitor));
            Cameras.back()->SetName(QStringLiteral("Gate %1").arg(i));
            Cameras.back()->SetsensType(QString::number(TsensorObject::CameraType, 16));
            Cameras.back()->setSensorType();
            // Order in AllCameras gives the camera number, so Cameras[2] is number 2 in the
            // request texts.
            Master.AllCameras() << Cameras.back().get();
        }
        Buttons.ShowItemText = [this](TsensorObject*, const QString& text) { Seen << "text " + text; };
        // What was posted before the popup closes is delivered first, so the order shows.
        Buttons.ClosePopup = [this] {
            QCoreApplication::sendPostedEvents(Bridge);
            Seen << "close popup";
        };
        Buttons.Serve = [this](int ms) {
            QCoreApplication::sendPostedEvents(Bridge);
            Seen << QStringLiteral("serve %1").arg(ms);
        };
    }

    // Owner is the bridge's parent and deletes it, so no test frees Bridge.
    QObject Owner;
    TMasterObject Master;
    TMessagingSystem* Bridge;
    // Declared after Master and Bridge because members are built in declaration order and Buttons
    // takes both.
    TCameraButtons Buttons;
    std::vector<std::unique_ptr<TsensorObject>> Cameras;
    QStringList Seen;
};

TEST_F(CameraButtons, TextsCarryTheCameraNumberAndTheStartingMark)
{
    EXPECT_EQ(TCameraButtons::CommandText(TCameraButtons::TCommand::Create, 2), "CMD WRITE|create|2|ended ");
    EXPECT_EQ(TCameraButtons::CommandText(TCameraButtons::TCommand::Focus, 0), "CMD WRITE|focus|0|ended ");
    EXPECT_EQ(TCameraButtons::CommandText(TCameraButtons::TCommand::Stop, -1), "CMD WRITE|stop|-1|ended ");
    TsensorObject stranger(TProgramMode::Monitor);
    EXPECT_EQ(TCameraButtons::CameraNumber(&Master, Cameras[2].get()), 2);
    // A camera missing from AllCameras gets -1.
    EXPECT_EQ(TCameraButtons::CameraNumber(&Master, &stranger), -1);

    TsensorObject& third = *Cameras[2];
    third.SetNumberinTview("7");
    third.SetloopIndex("1");
    EXPECT_EQ(TCameraButtons::StartingText(third), "            [007/1] Gate 2 [Starting]");
    third.SetNumberinTview("1234");
    EXPECT_EQ(TCameraButtons::StartingText(third), "            [1234/1] Gate 2 [Starting]");
}

TEST_F(CameraButtons, StartFocusesAPlayingCameraAndStopClosesThePopupFirst)
{
    TsensorObject& third = *Cameras[2];
    third.SetNumberinTview("7");
    third.SetloopIndex("1");
    Buttons.Start(&third);
    EXPECT_EQ(Seen,
        (QStringList {
            "text             [007/1] Gate 2 [Starting]", "post CMD WRITE|create|2|ended ", "serve 100" }));
    EXPECT_EQ(third.CircleIndicator(), TCameraButtons::StartingIndicator);
    Seen.clear();

    third.SetisPlaying(true);
    third.SetCircleIndicator("green_circle");
    Buttons.Start(&third);
    // No hook runs after a focus of a playing camera, so the post is delivered here to be seen.
    QCoreApplication::sendPostedEvents(Bridge);
    EXPECT_EQ(Seen, QStringList { "post CMD WRITE|focus|2|ended " }) << "no starting mark, no pause";
    EXPECT_EQ(third.CircleIndicator(), "green_circle");
    Seen.clear();

    Buttons.Stop(Cameras[0].get());
    EXPECT_EQ(Seen, (QStringList { "close popup", "post CMD WRITE|stop|0|ended ", "serve 100" }));
    Seen.clear();
    Buttons.Focus(Cameras[1].get());
    EXPECT_EQ(Seen, (QStringList { "post CMD WRITE|focus|1|ended ", "close popup", "serve 100" }));
    Seen.clear();
    Buttons.DoubleClick(Cameras[1].get());
    // A camera with no number or loop index shows "[000/]", and a double click serves 0 ms rather
    // than 100.
    EXPECT_EQ(Seen.first(), "text             [000/] Gate 1 [Starting]");
    EXPECT_EQ(Seen.mid(1), (QStringList { "post CMD WRITE|create|1|ended ", "serve 0" }));
    Seen.clear();
    // A null camera yields no text, post or serve.
    Buttons.Start(nullptr);
    EXPECT_TRUE(Seen.isEmpty());
}

} // namespace
