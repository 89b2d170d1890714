#pragma once
// The camera thread: runs the camera state machine one step at a time, keeps the queue of the camera
// commands that the windows and the fire link ask for (message 1026) and reports camera changes to the
// main window (message 1025).
//
// The cameras it serves are a copy of the site root's camera list, taken on the GUI thread: when the
// thread is made, with every command, before every report, and whenever the owner says the list
// changed. The thread never walks the live list nor keeps a camera item, so the designer may add, edit
// and remove cameras while it runs. A queued command names its camera by GUID as well as by position,
// so that a change of the list never sends it, nor its report, to another camera. A camera that leaves
// the list while the relay may show it (it was sent a create request and no stop since: a test stream)
// is sent a stop: the link keeps what the request needs until the stop has gone out. So is one that
// leaves while its create request is being written or waits for the relay's reply, once that exchange
// has ended, answered or not; a create that did not go out brings no stop, and the create of a camera
// that left before its request was written is not sent.
#include "camera_link/cam_relay_protocol.h"
#include "camera_link/camera_link_settings.h"
#include "model/services/messaging.h"
#include "model/services/program_mode.h"
#include "model/services/thread_base.h"

#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TMasterObject;
class TsensorObject;
class TstateMachine;

// One queued camera command.
struct TmessageQue_Plon {
    TmessageQue_Plon() = default;
    TmessageQue_Plon(int id, const QString& cmd, const QUuid& camera = {})
        : ID(id)
        , CMD(cmd)
        , Camera(camera)
    {
    }
    // The camera's position in the camera list when the command was asked for.
    int ID = -1;
    // "create", "focus", "stop" or "shutdown".
    QString CMD;
    // The camera it is for (null for "shutdown").
    QUuid Camera;
};

// What the link keeps of one camera: the fields it sends, copied on the GUI thread, and the state texts
// it compares.
struct TCamEntry {
    QUuid ID;
    QString StringID;
    QString Name;
    QString USR;
    QString Pass;
    QString URL;
    QString Addr;
    bool DirectURL = false;
    // The state text of the last reply for the camera, and the one last reported.
    QString CurrentState;
    QString OldState;
};

class TCamThread final : public TVantorThreadBase {
    Q_OBJECT

public:
    // Posted with message 1025 when the thread starts.
    static const QString StartText;
    // Posted with message 1025 for an operator's camera request that could not be made:
    // "CMDERROR|<language key of why>|<camera index>| ended". The window shows an error row and the
    // command error callout.
    static const QString CommandErrorText; // "CMDERROR"
    // Why: the relay on the port is not the one this program started and the request carries the
    // camera's credentials; the relay cannot be reached (nothing listens on its port, or the connection
    // failed); the relay takes connections but does not answer (the request, or the request before it,
    // got no reply within the read time-out); the relay read the request and closed the connection
    // without a reply; a field holds a character of the protocol.
    static const QString KeyRelayNotOwn; // "log_event_camera_relay_not_own"
    static const QString KeyRelayUnreachable; // "log_event_camera_relay_unreachable"
    static const QString KeyRelaySilent; // "log_event_camera_relay_silent"
    static const QString KeyRelayClosed; // "log_event_camera_relay_closed"
    static const QString KeyFieldsRefused; // "log_event_camera_fields_refused"

    // GUI thread. Takes the camera list and registers the handler of message 1026 on the bridge at once,
    // so that no command posted from here on is lost. The bridge and the site root outlive the thread;
    // the state machine starts it.
    TCamThread(TstateMachine* machine, TMessagingSystem* msgSys, TMasterObject* master, TProgramMode mode,
        const TCameraLinkSettings& settings);
    // Stops and joins the thread; commands posted afterwards are dropped.
    ~TCamThread() override;

    // GUI thread: the handler of message 1026. "CMD WRITE|" + verb + "|" + camera index (+ "|ended ")
    // queues the command; "shutdown" goes first in the monitor. A non-numeric index, an unknown verb, or
    // a camera index outside the camera list queue nothing (logged).
    void Messaging(TMessage& message);
    // GUI thread: takes the site root's camera list again (after cameras were added, edited or removed).
    // A camera that left it while the relay may show it is queued a stop.
    void RefreshCameras();

    // Copies of the queue and of the cameras served.
    std::vector<TmessageQue_Plon> QueuedCommands() const;
    QList<TCamEntry> Cameras() const;

protected:
    void Execute() override;

private:
    friend class TstateMachine;

    // ---- for the state machine, on the camera thread ----
    int CameraCount() const;
    // The forms MaskText looks for (TCamRelayProtocol::SecretForms) of the secrets a relay's reply may
    // repeat: those of every camera served in this run as it was each time the link took it, and of
    // every create request sent (TCamRelayProtocol::CameraSecrets and AddressSecrets of its fields). The
    // relay keeps an address after the installer changed the camera's password or removed the camera,
    // and may repeat it in any later reply. Gathered while replies are logged (the designer) only; the
    // forms are built again only when a secret was added since.
    const TCamSecretForms& SecretForms();
    // A create request for the camera is sent: its secrets are known from now on.
    void RememberSecrets(const TCamEntry& camera);
    bool CameraAt(int index, TCamEntry* entry) const;
    // The camera and its position in the list now; false when it has left the list. A camera that left
    // the list and waits for its stop is found too, at position -1.
    bool FindCamera(const QUuid& id, TCamEntry* entry, int* index) const;
    // A create request for the camera is about to be written: until EndCreate, a leave of the camera
    // waits for the exchange's end. False when the camera has left the list: nothing is to be sent.
    bool BeginCreate(const QUuid& id);
    // The create request's exchange has ended; sent: the request reached the relay (answered or not), so
    // the relay may show the camera from now on. A camera that left meanwhile is queued its stop if the
    // request was sent, and forgotten if it was not.
    void EndCreate(const QUuid& id, bool sent);
    // A stop request for the camera was made: the relay is not asked to show it any more.
    void NoteStopped(const QUuid& id);
    void SetCurrentState(const QUuid& id, const QString& state);
    // When the camera's state text differs from the one last reported: the reported one := the state
    // text, which goes into state; true. False when nothing changed or the camera is gone.
    bool TakeStateChange(const QUuid& id, QString* state);
    // The camera's state text, now also the one last reported.
    QString SettleState(const QUuid& id);
    bool QueueEmpty() const;
    // Takes every queued "shutdown" out of the queue; whether there was one.
    bool TakeShutdown();
    // Runs apply on the GUI thread with the camera (found again by GUID in a fresh copy of the list) and
    // its position, and posts the text apply returns with message 1025. Nothing when the camera is gone.
    void Report(const QUuid& id, const std::function<QString(TsensorObject&, int)>& apply);
    // The UI step after a camera's change (see TstateMachine::UpdateCams).
    void syncCall();
    void Post(const QString& text);
    // A command refused by the handler or a request the link would not send: logged, never shown.
    void Refuse(const QString& text);
    // An operator's request for the camera that was not made, and why (a language key): reported with
    // CommandErrorText.
    void ReportCommandError(const QUuid& id, const QString& key);

    TstateMachine* const FMachine;
    TMessagingSystem* const Cam_MsgSys;
    TMasterObject* const FmasterRef;
    const TProgramMode FMode;
    const TCameraLinkSettings FSettings;
    // The handler of message 1026 reaches the thread through this; it is gone once the thread is.
    std::shared_ptr<TCamThread*> FSelf;

    // Guards the copy of the camera list, the queue, the command fields and the read index.
    mutable QMutex cSection;
    QList<TCamEntry> FcamList;
    std::deque<TmessageQue_Plon> MessageQueue;
    int FCamToWrite = -1;
    int FcurrentReadCam = -1;
    // The verb of the last command taken (the handler only queues: it never touches what is in flight).
    QString FCmd;
    // Whether the secrets of the cameras are gathered (see KnownSecrets), and the cameras taken or sent
    // whose secrets have not been gathered yet: new ones, and those whose user, password or address
    // changed.
    const bool FKeepSecrets;
    QList<TCamEntry> FSecretsPending;
    // The cameras the relay was sent a create request for and no stop since, and those of them that left
    // the list while their stop waits in the queue (or while their create request is in flight).
    QSet<QUuid> FCreated;
    QList<TCamEntry> FLeaving;
    // The camera whose create request is in flight (between BeginCreate and EndCreate), and whether it
    // left the list meanwhile.
    QUuid FCreating;
    bool FCreatingLeft = false;
    // Always 0: commands are taken from the front.
    const int currentMessage = 0;

    // ---- the camera thread's own ----
    // Every secret gathered, in the order found, and their forms.
    QStringList FKnownSecrets;
    QSet<QString> FKnownSecretSet;
    TCamSecretForms FSecretForms;
    QStringList splitDyn;
    QString FRelayResponse;
    QString Ferror;
    int FlastActiveState = 0;
};
