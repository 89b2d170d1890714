#pragma once
// The operator's camera requests: start, focus and stop a camera's stream in the camera relay, from the
// camera popup or a double click on a camera. Each becomes a "CMD WRITE|..." text on the window's
// bridge (message 1026) for the camera thread; a start also marks the camera as starting until the
// camera thread reports its new state.
#include <QString>

#include <functional>

class TMasterObject;
class TMessagingSystem;
class TsensorObject;

class TCameraButtons {
public:
    enum class TCommand { Create, Focus, Stop };

    // The camera's position in the site's camera list, -1 when it is not there.
    static int CameraNumber(const TMasterObject* master, const TsensorObject* camera);
    // "CMD WRITE|create|<n>|ended ", "CMD WRITE|focus|<n>|ended ", "CMD WRITE|stop|<n>|ended ".
    static QString CommandText(TCommand command, int cameraNumber);
    // Twelve blanks, "[", the camera's index with at least three digits, "/", its loop, "] ", its name,
    // " [Starting]".
    static QString StartingText(const TsensorObject& camera);
    // The camera's tree row text with a status label ("[Running]", "[Error]" or none).
    static QString ItemText(const TsensorObject& camera, const QString& status);
    static const QString StartingIndicator; // the orange circle

    // The pause after a request from the popup (the GUI thread keeps serving posted work meanwhile).
    static constexpr int RequestPauseMs = 100;

    TCameraButtons(TMasterObject* master, TMessagingSystem* msgSys);
    void SetMaster(TMasterObject* master) { FMaster = master; }

    // Start_camera_btnClick: a playing camera is focused, another one started.
    void Start(TsensorObject* camera);
    // CameraDblClick: the same, without the pause.
    void DoubleClick(TsensorObject* camera);
    void Focus(TsensorObject* camera);
    // The popup closes before the stop is sent.
    void Stop(TsensorObject* camera);

    // Shows the starting text on the camera's tree row.
    std::function<void(TsensorObject*, const QString&)> ShowItemText;
    // Closes the camera popup.
    std::function<void()> ClosePopup;
    // Serves pending posted work for that long (0: once); default: the event loop without user input.
    std::function<void(int ms)> Serve;

private:
    // True when the camera was playing (and was focused).
    bool StartOrFocus(TsensorObject* camera);
    void Post(TCommand command, const TsensorObject* camera);
    void ServeFor(int ms);

    TMasterObject* FMaster;
    TMessagingSystem* FMsgSys;
};
