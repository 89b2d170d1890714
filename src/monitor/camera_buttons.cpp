/*
 * Turns the operator's start, focus and stop requests for a camera into command texts posted on
 * the messaging system, numbering each camera by its place in the master's camera list. Start and
 * DoubleClick share StartOrFocus: a playing camera only gets a focus command, while any other
 * camera is first marked with the starting indicator and row text and then gets a create command.
 * After posting, each request serves pending GUI work through ServeFor, which uses the Serve hook
 * when one is set.
 */
#include "monitor/camera_buttons.h"

#include "model/fire/sensor_object.h"
#include "model/live/state_picture.h"
#include "model/plans/master_object.h"
#include "model/services/messaging.h"
#include "model/services/thread_base.h"

#include <QCoreApplication>

const QString TCameraButtons::StartingIndicator = StatePictureName(TStatePicture::Orange);

int TCameraButtons::CameraNumber(const TMasterObject* master, const TsensorObject* camera)
{
    if (!master || !camera)
        return -1;
    // indexOf needs a non-const pointer, hence the cast; a camera missing from the list yields -1,
    // which Post still sends as the number in the command text.
    return static_cast<int>(master->AllCameras().indexOf(const_cast<TsensorObject*>(camera)));
}

QString TCameraButtons::CommandText(TCommand command, int cameraNumber)
{
    // Any command other than Create or Focus is written as "stop".
    const char* verb = command == TCommand::Create ? "create" : command == TCommand::Focus ? "focus" : "stop";
    return QStringLiteral("CMD WRITE|%1|%2|ended ").arg(QLatin1String(verb)).arg(cameraNumber);
}

QString TCameraButtons::StartingText(const TsensorObject& camera)
{
    return ItemText(camera, QStringLiteral("[Starting]"));
}

QString TCameraButtons::ItemText(const TsensorObject& camera, const QString& status)
{
    // The "%.*d" precision of 3 pads the index with leading zeros to at least three digits: index
    // 7 gives "007", while 1234 stays "1234".
    return QString(12, QLatin1Char(' ')) + QLatin1Char('[')
        + QString::asprintf("%.*d", 3, camera.sensIndex_real()) + QLatin1Char('/') + camera.loopIndex()
        + QStringLiteral("] ") + camera.Name() + QLatin1Char(' ') + status;
}

TCameraButtons::TCameraButtons(TMasterObject* master, TMessagingSystem* msgSys)
    : FMaster(master)
    , FMsgSys(msgSys)
{
}

void TCameraButtons::Post(TCommand command, const TsensorObject* camera)
{
    if (FMsgSys)
        FMsgSys->PostMessage(
            TMessagingSystem::WM_CAMERA_COMMAND, CommandText(command, CameraNumber(FMaster, camera)));
}

void TCameraButtons::ServeFor(int ms)
{
    if (Serve) {
        Serve(ms);
        return;
    }
    // Without a Serve hook, pending events are served once with user input held back; a positive
    // ms then waits with a condition that is always false, so only the time limit ends the wait.
    TVantorThreadBase::ServeEventsHoldingInput();
    if (ms > 0)
        TVantorThreadBase::WaitUntil([] { return false; }, ms);
}

bool TCameraButtons::StartOrFocus(TsensorObject* camera)
{
    // A playing camera gets only a focus command, and the true result lets Start skip the pause.
    if (camera->isPlaying()) {
        Post(TCommand::Focus, camera);
        return true;
    }
    // The indicator and the row text are set before the create command is posted, so the row shows
    // the camera as starting right away.
    camera->SetCircleIndicator(StartingIndicator);
    if (ShowItemText)
        ShowItemText(camera, StartingText(*camera));
    Post(TCommand::Create, camera);
    return false;
}

void TCameraButtons::Start(TsensorObject* camera)
{
    if (!camera)
        return;
    // Only a real start is followed by the pause; a focus returns at once.
    if (!StartOrFocus(camera))
        ServeFor(RequestPauseMs);
}

void TCameraButtons::DoubleClick(TsensorObject* camera)
{
    if (!camera)
        return;
    StartOrFocus(camera);
    // ServeFor(0) serves pending events once without waiting.
    ServeFor(0);
}

void TCameraButtons::Focus(TsensorObject* camera)
{
    if (!camera)
        return;
    Post(TCommand::Focus, camera);
    if (ClosePopup)
        ClosePopup();
    ServeFor(RequestPauseMs);
}

void TCameraButtons::Stop(TsensorObject* camera)
{
    if (!camera)
        return;
    // Stop closes the popup before posting, whereas Focus posts first and closes afterwards.
    if (ClosePopup)
        ClosePopup();
    Post(TCommand::Stop, camera);
    ServeFor(RequestPauseMs);
}
