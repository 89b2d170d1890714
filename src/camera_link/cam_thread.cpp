/*
 * Turns message-1026 texts into queued commands that name a camera by GUID and position. It keeps
 * a mutex-guarded copy of the site root's camera list, taken on the GUI thread, and runs the state
 * machine step by step on the camera thread. BeginCreate, EndCreate, NoteStopped and
 * RefreshCameras share FCreated, FLeaving and FCreating to decide when a camera that leaves still
 * needs a stop request. Secrets of cameras taken or sent are gathered into masking forms only when
 * logging is on. Reports go back through Synchronize, where apply edits the live camera and its
 * returned text is posted as message 1025.
 */
#include "camera_link/cam_thread.h"

#include "camera_link/cam_relay_protocol.h"
#include "camera_link/state_machine.h"
#include "model/fire/sensor_object.h"
#include "model/plans/master_object.h"
#include "model/services/vantor_log.h"

#include <QHash>
#include <QMutexLocker>

#include <algorithm>
#include <utility>

const QString TCamThread::StartText = QStringLiteral("TH START");
const QString TCamThread::CommandErrorText = QStringLiteral("CMDERROR");
const QString TCamThread::KeyRelayNotOwn = QStringLiteral("log_event_camera_relay_not_own");
const QString TCamThread::KeyRelayUnreachable = QStringLiteral("log_event_camera_relay_unreachable");
const QString TCamThread::KeyRelaySilent = QStringLiteral("log_event_camera_relay_silent");
const QString TCamThread::KeyRelayClosed = QStringLiteral("log_event_camera_relay_closed");
const QString TCamThread::KeyFieldsRefused = QStringLiteral("log_event_camera_fields_refused");

namespace {

// Only these four verbs are taken from the handler. "status" and "create-direct" are never queued
// from a message.
bool isCommandVerb(const QString& verb)
{
    return verb == TCamRelayProtocol::VerbCreate || verb == TCamRelayProtocol::VerbFocus
        || verb == TCamRelayProtocol::VerbStop || verb == TCamRelayProtocol::VerbShutdown;
}

} // namespace

TCamThread::TCamThread(TstateMachine* machine, TMessagingSystem* msgSys, TMasterObject* master,
    TProgramMode mode, const TCameraLinkSettings& settings)
    : FMachine(machine)
    , Cam_MsgSys(msgSys)
    , FmasterRef(master)
    , FMode(mode)
    , FSettings(settings)
    , FSelf(std::make_shared<TCamThread*>(this))
    , FKeepSecrets(machine && machine->Logging())
{
    setObjectName(QStringLiteral("TCamThread"));
    // The list is copied before the handler is registered, so the first command already finds its
    // camera.
    RefreshCameras();
    if (Cam_MsgSys) {
        // The bridge keeps the handler after the thread is gone; the handler then finds nobody.
        const std::weak_ptr<TCamThread*> self = FSelf;
        Cam_MsgSys->RegisterMessageHandler(TMessagingSystem::WM_CAMERA_COMMAND, [self](TMessage& message) {
            if (const std::shared_ptr<TCamThread*> alive = self.lock())
                (*alive)->Messaging(message);
        });
    }
}

TCamThread::~TCamThread()
{
    // FSelf is dropped before the join, so a message arriving while the thread winds down finds no
    // thread and queues nothing.
    FSelf.reset();
    if (isRunning()) {
        Terminate();
        WaitFor();
    }
}

void TCamThread::Execute()
{
    Post(StartText);
    while (!Terminated()) {
        {
            QMutexLocker lock(&cSection);
            // size() is signed, so an empty list gives -1. Any read index of 0 or more then resets
            // to 0, and -1 stays. With 3 cameras, index 3 > 2 resets to 0.
            if (FcurrentReadCam > FcamList.size() - 1)
                FcurrentReadCam = 0;
        }
        RunStep([this] { FMachine->process(); });
        SleepUnlessTerminated(FSettings.StepPauseMs);
    }
    // Once the loop has ended, FlushShutdown runs as one last step.
    RunStep([this] { FMachine->FlushShutdown(); });
}

void TCamThread::Messaging(TMessage& message)
{
    QString text = message.Text;
    text.remove(QChar(0)); // senders may end their text with a NUL
    // Any text without "CMD WRITE" anywhere in it is ignored without a log line.
    if (!text.contains(QLatin1String("CMD WRITE")))
        return;
    // Example: "CMD WRITE|Focus| 2|ended " gives the verb "focus" and the index 2. A missing third
    // field reads as empty, so numeric is false and the command is refused.
    const QStringList fields = text.split(QLatin1Char('|'));
    const QString verb = fields.value(1).trimmed().toLower();
    bool numeric = false;
    const int index = fields.value(2).trimmed().toInt(&numeric);
    if (!numeric) {
        Refuse(QStringLiteral("camera command without a camera number dropped: ") + text);
        return;
    }
    if (!isCommandVerb(verb)) {
        Refuse(QStringLiteral("unknown camera command dropped: ") + text);
        return;
    }
    // The list is taken again first, so the index is checked against the list as the sender sees
    // it now.
    RefreshCameras();
    QMutexLocker lock(&cSection);
    TmessageQue_Plon command(index, verb);
    // A shutdown needs no camera: its Camera stays a null GUID and its index is kept as given.
    if (verb != TCamRelayProtocol::VerbShutdown) {
        if (index < 0 || index >= FcamList.size() || FcamList.at(index).ID.isNull()) {
            // The mutex is released before logging, so it is not held across the machine's log
            // call.
            lock.unlock();
            Refuse(
                QStringLiteral("camera command for camera %1, which is not in the camera list, dropped: %2")
                    .arg(index)
                    .arg(text));
            return;
        }
        command.Camera = FcamList.at(index).ID;
    }
    // The monitor's close must reach the relay before anything still waiting.
    if (verb == TCamRelayProtocol::VerbShutdown && FMode == TProgramMode::Monitor)
        MessageQueue.push_front(command);
    else
        MessageQueue.push_back(command);
}

void TCamThread::RefreshCameras()
{
    // The copy is built outside the lock. A null model item still adds an entry, with a null ID,
    // so positions stay aligned with AllCameras and with the indices in commands.
    QList<TCamEntry> fresh;
    if (FmasterRef)
        for (const TsensorObject* camera : FmasterRef->AllCameras()) {
            TCamEntry entry;
            if (camera) {
                entry.ID = camera->ID();
                entry.StringID = camera->StringID();
                entry.Name = camera->Name();
                entry.USR = camera->USR();
                entry.Pass = camera->Pass();
                entry.URL = camera->URL();
                entry.Addr = camera->Addr();
                entry.DirectURL = camera->isDirectURL();
                entry.CurrentState = camera->CurrentState();
                entry.OldState = camera->OldState();
            }
            fresh.append(entry);
        }
    QMutexLocker lock(&cSection);
    // The link's own state texts run ahead of the model's between two reports: keep them.
    QHash<QUuid, const TCamEntry*> known;
    // These pointers point into the old FcamList. They are valid only until FcamList is replaced
    // at the end.
    for (const TCamEntry& entry : std::as_const(FcamList))
        if (!entry.ID.isNull())
            known.insert(entry.ID, &entry);
    // A camera that leaves while the relay may show it (its test stream runs) is stopped: the stream
    // would otherwise run on until the relay ends. One whose create request is in flight waits for the
    // end of that exchange, which tells whether the request reached the relay.
    QSet<QUuid> staying;
    for (const TCamEntry& entry : std::as_const(fresh))
        staying.insert(entry.ID);
    for (const TCamEntry& entry : std::as_const(FcamList)) {
        if (entry.ID.isNull() || staying.contains(entry.ID))
            continue;
        // The stop is queued with index -1. The entry moves to FLeaving so that FindCamera can
        // still supply its fields for the stop.
        if (FCreated.contains(entry.ID)) {
            FCreated.remove(entry.ID);
            FLeaving.append(entry);
            MessageQueue.push_back(TmessageQue_Plon(-1, TCamRelayProtocol::VerbStop, entry.ID));
        } else if (entry.ID == FCreating && !FCreatingLeft) {
            FCreatingLeft = true;
            FLeaving.append(entry);
        }
    }
    for (TCamEntry& entry : fresh) {
        const TCamEntry* old = known.value(entry.ID);
        if (old) {
            entry.CurrentState = old->CurrentState;
            entry.OldState = old->OldState;
        }
        // Only new cameras and those whose user, password or address changed are queued for
        // gathering. A changed password's old value stays known.
        if (FKeepSecrets && !entry.ID.isNull()
            && (!old || old->USR != entry.USR || old->Pass != entry.Pass || old->URL != entry.URL
                || old->Addr != entry.Addr || old->DirectURL != entry.DirectURL))
            FSecretsPending.append(entry);
    }
    FcamList = fresh;
}

std::vector<TmessageQue_Plon> TCamThread::QueuedCommands() const
{
    QMutexLocker lock(&cSection);
    return { MessageQueue.begin(), MessageQueue.end() };
}

QList<TCamEntry> TCamThread::Cameras() const
{
    QMutexLocker lock(&cSection);
    return FcamList;
}

const TCamSecretForms& TCamThread::SecretForms()
{
    QList<TCamEntry> pending;
    {
        QMutexLocker lock(&cSection);
        // Pending cameras are swapped out under the lock, so the secrets are computed without
        // holding it.
        pending.swap(FSecretsPending);
    }
    bool added = false;
    for (const TCamEntry& camera : std::as_const(pending))
        for (const QString& secret : TCamRelayProtocol::CameraSecrets(camera.USR, camera.Pass, camera.URL)
                + TCamRelayProtocol::AddressSecrets(camera.Addr, camera.DirectURL))
            if (!FKnownSecretSet.contains(secret)) {
                FKnownSecretSet.insert(secret);
                FKnownSecrets << secret;
                added = true;
            }
    // The forms are rebuilt only when a new secret appeared. The returned reference is to a
    // member, which the next rebuild replaces.
    if (added)
        FSecretForms = TCamRelayProtocol::SecretForms(FKnownSecrets);
    return FSecretForms;
}

void TCamThread::RememberSecrets(const TCamEntry& camera)
{
    if (!FKeepSecrets)
        return;
    QMutexLocker lock(&cSection);
    FSecretsPending.append(camera);
}

int TCamThread::CameraCount() const
{
    QMutexLocker lock(&cSection);
    return static_cast<int>(FcamList.size());
}

bool TCamThread::CameraAt(int index, TCamEntry* entry) const
{
    QMutexLocker lock(&cSection);
    // An entry with a null ID counts as no camera.
    if (index < 0 || index >= FcamList.size() || FcamList.at(index).ID.isNull())
        return false;
    *entry = FcamList.at(index);
    return true;
}

bool TCamThread::FindCamera(const QUuid& id, TCamEntry* entry, int* index) const
{
    QMutexLocker lock(&cSection);
    if (id.isNull())
        return false;
    for (qsizetype i = 0; i < FcamList.size(); ++i)
        if (FcamList.at(i).ID == id) {
            *entry = FcamList.at(i);
            *index = static_cast<int>(i);
            return true;
        }
    // Cameras still waiting for their stop are searched only after the live list.
    for (const TCamEntry& leaving : FLeaving)
        if (leaving.ID == id) {
            *entry = leaving;
            *index = -1;
            return true;
        }
    return false;
}

bool TCamThread::BeginCreate(const QUuid& id)
{
    QMutexLocker lock(&cSection);
    // A create is begun only for a camera in the list now. A false return means nothing may be
    // written.
    if (id.isNull()
        || std::none_of(FcamList.cbegin(), FcamList.cend(), [&id](const TCamEntry& e) { return e.ID == id; }))
        return false;
    FCreating = id;
    FCreatingLeft = false;
    return true;
}

void TCamThread::EndCreate(const QUuid& id, bool sent)
{
    QMutexLocker lock(&cSection);
    // An end for any camera other than the one in flight is ignored.
    if (id.isNull() || id != FCreating)
        return;
    FCreating = QUuid();
    const bool left = std::exchange(FCreatingLeft, false);
    if (!left) {
        // A camera shown before that left meanwhile has had its stop queued already.
        if (sent && std::any_of(FcamList.cbegin(), FcamList.cend(), [&id](const TCamEntry& e) {
                return e.ID == id;
            }))
            FCreated.insert(id);
        return;
    }
    // It left while the request was in flight: a request the relay read may show it, and is stopped; one
    // that never reached the relay leaves nothing to stop.
    if (sent)
        MessageQueue.push_back(TmessageQue_Plon(-1, TCamRelayProtocol::VerbStop, id));
    else
        FLeaving.removeIf([&id](const TCamEntry& entry) { return entry.ID == id; });
}

void TCamThread::NoteStopped(const QUuid& id)
{
    QMutexLocker lock(&cSection);
    FCreated.remove(id);
    // Clears both records, so a later leave of the camera queues no second stop.
    FLeaving.removeIf([&id](const TCamEntry& entry) { return entry.ID == id; });
}

void TCamThread::SetCurrentState(const QUuid& id, const QString& state)
{
    QMutexLocker lock(&cSection);
    for (TCamEntry& entry : FcamList)
        if (entry.ID == id)
            entry.CurrentState = state;
}

bool TCamThread::TakeStateChange(const QUuid& id, QString* state)
{
    QMutexLocker lock(&cSection);
    for (TCamEntry& entry : FcamList)
        if (!id.isNull() && entry.ID == id) {
            // Example: CurrentState "running" and OldState "stopped" make OldState "running" and
            // return true. A second call returns false.
            if (entry.OldState == entry.CurrentState)
                return false;
            entry.OldState = entry.CurrentState;
            if (state)
                *state = entry.CurrentState;
            return true;
        }
    return false;
}

QString TCamThread::SettleState(const QUuid& id)
{
    QMutexLocker lock(&cSection);
    for (TCamEntry& entry : FcamList)
        if (entry.ID == id) {
            entry.OldState = entry.CurrentState;
            return entry.CurrentState;
        }
    // An unknown GUID gives an empty text and changes nothing.
    return {};
}

bool TCamThread::QueueEmpty() const
{
    QMutexLocker lock(&cSection);
    return MessageQueue.empty();
}

bool TCamThread::TakeShutdown()
{
    QMutexLocker lock(&cSection);
    // Every shutdown is removed, not only the front one. remove_if keeps the other commands in
    // order.
    const auto end = std::remove_if(MessageQueue.begin(), MessageQueue.end(),
        [](const TmessageQue_Plon& c) { return c.CMD == TCamRelayProtocol::VerbShutdown; });
    const bool found = end != MessageQueue.end();
    MessageQueue.erase(end, MessageQueue.end());
    return found;
}

void TCamThread::Report(const QUuid& id, const std::function<QString(TsensorObject&, int)>& apply)
{
    Synchronize([&] {
        // The list is refreshed inside the GUI-thread call, so the position given to apply matches
        // AllCameras at that moment.
        RefreshCameras();
        if (!FmasterRef)
            return;
        const QList<TsensorObject*>& cameras = FmasterRef->AllCameras();
        for (qsizetype i = 0; i < cameras.size(); ++i)
            if (cameras.at(i) && cameras.at(i)->ID() == id) {
                const QString text = apply(*cameras.at(i), static_cast<int>(i));
                // An empty text from apply posts nothing. Only the first camera with the GUID is
                // used.
                if (!text.isEmpty())
                    Post(text);
                return;
            }
    });
}

void TCamThread::syncCall()
{
    const QUuid id = FMachine->FInFlight;
    const bool designer = FMode == TProgramMode::Designer;
    const auto update = [](TsensorObject& camera, int index) {
        // Example: index 3 and name "Gate" give "UPDATE|3|Gate| ended ".
        return QStringLiteral("UPDATE|%1|%2| ended ").arg(index).arg(camera.Name());
    };
    try {
        if (FlastActiveState == 2) {
            int index = -1;
            QString verb;
            {
                QMutexLocker lock(&cSection);
                index = FCamToWrite;
                verb = FCmd;
            }
            if (designer)
                FMachine->logToFile(
                    QStringLiteral("Synchronize info: LastState->2 Camera index->%1 Command->%2 "
                                   "sending command->STATUS")
                        .arg(index)
                        .arg(verb));
            // The state question runs here on the camera thread; only its outcome goes to the GUI thread.
            FMachine->Read_write_socket(TCamRelayProtocol::VerbStatus, id);
            // The status counts only with no error text and an "ok" first field. Otherwise
            // CamStatus keeps its value, but the states are still settled.
            const bool ok = Ferror.isEmpty() && splitDyn.value(0) == TCamRelayProtocol::OutcomeOk;
            const QString state = splitDyn.value(1);
            // The state is settled before the report, so TakeStateChange will not report the same
            // change again.
            const QString settled = SettleState(id);
            Report(id, [&](TsensorObject& camera, int at) {
                camera.Live().Update([&](TLiveValues& v) {
                    if (ok)
                        v.Camera.CamStatus = state;
                    v.Camera.CurrentState = settled;
                    v.Camera.OldState = settled;
                });
                return update(camera, at);
            });
        } else {
            const QString state = splitDyn.value(1);
            if (designer) {
                QString verb;
                {
                    QMutexLocker lock(&cSection);
                    verb = FCmd;
                }
                FMachine->logToFile(
                    QStringLiteral("Synchronize info: LastState->1 Camera index->%1 Command->%2 "
                                   "sending command->STATUS")
                        .arg(FMachine->FInFlightIndex)
                        .arg(verb));
            }
            const QString settled = SettleState(id);
            Report(id, [&](TsensorObject& camera, int at) {
                camera.Live().Update([&](TLiveValues& v) {
                    v.Camera.CamStatus = state;
                    // Playing is true only for the state text "running", in any letter case.
                    v.Camera.Playing = state.toLower() == QLatin1String("running");
                    v.Camera.CurrentState = settled;
                    v.Camera.OldState = settled;
                });
                return update(camera, at);
            });
        }
    } catch (...) {
        // Any exception is logged and swallowed, so the pause below still runs.
        TVantorLog::Caught("TCamThread::syncCall");
    }
    // The pause after a report runs here, not on the GUI thread, and ends when the thread is stopped.
    SleepUnlessTerminated(FSettings.UiStepPauseMs);
}

void TCamThread::Post(const QString& text)
{
    if (Cam_MsgSys)
        Cam_MsgSys->PostMessage(TMessagingSystem::WM_WORKER_STATUS, 0, text);
}

void TCamThread::Refuse(const QString& text)
{
    // The text goes to the program log and the machine's log file. Nothing is posted to the
    // window.
    TVantorLog::Warning("TCamThread", text);
    FMachine->logToFile(text);
}

void TCamThread::ReportCommandError(const QUuid& id, const QString& key)
{
    Report(id, [&key](TsensorObject&, int index) {
        // Example: KeyRelaySilent at index 2 gives "CMDERROR|log_event_camera_relay_silent|2|
        // ended".
        return QStringLiteral("%1|%2|%3| ended").arg(CommandErrorText, key).arg(index);
    });
}
