/*
 * Runs the decoder thread. Its loop takes replies from the executor oldest first and decodes each
 * inside RunStep; when the queue is empty it sleeps on the executor. HandleReply sends status-word
 * replies to the register decoder and picks a sound from the panel's priority, then sends sensor
 * replies by operation name to the detector, dust or channel decoders. Terminate sets the stop
 * flag and wakes the queue's readers so that a sleeping loop notices.
 */
#include "fire_link/result_reader_thread.h"

#include "fire_link/bulk_reply.h"
#include "fire_link/comm_executioner_base.h"
#include "model/log_file.h"
#include "model/panel_object.h"

TResultReaderThread::TResultReaderThread(TCommExecutionerBase& ComExec, TMasterObject& IMaster,
    TFireLinkSink& sink, const TFireLinkOptions& options)
    : Executor(ComExec)
    , Master(IMaster)
    , log(std::make_unique<TLogFile>(QStringLiteral("ResultThreadlog.txt"), true))
    , FSteps(sink, IMaster, log.get(), FStop, options)
    , FDetectors(FSteps)
    , FRegisters(FSteps)
    , FChannels(FSteps)
{
    setObjectName(QStringLiteral("TResultReaderThread"));
}

TResultReaderThread::~TResultReaderThread()
{
    // Stopping first wakes a loop asleep on the queue, so the wait does not run its full
    // IdleWaitMs; the log is freed only after the thread has ended.
    Terminate();
    if (isRunning())
        WaitFor();
    log.reset();
}

void TResultReaderThread::Terminate()
{
    TVantorThreadBase::Terminate();
    FStop.Stop();
    // Without this wake a sleeping loop could wait up to IdleWaitMs before it sees Terminated.
    Executor.WakeReplyReaders();
}

void TResultReaderThread::HandleException(const QString& errorLine)
{
    if (log)
        log->SetMsg(errorLine);
}

void TResultReaderThread::Execute()
{
    while (!Terminated()) {
        std::unique_ptr<TBulkReply> reply = Executor.GetFirstReply();
        if (reply) {
            RunStep([&] { HandleReply(*reply); });
            // The loop goes back for the next reply without waiting, so the queue is drained
            // before the thread sleeps.
            continue;
        }
        // An empty queue: the decoder sleeps until a reply comes (or it is told to stop).
        Executor.WaitForReply(IdleWaitMs, [this] { return Terminated(); });
    }
    log->SetMsg(QStringLiteral("Stopped ResultReaderThread"));
}

void TResultReaderThread::HandleReply(const TBulkReply& reply)
{
    const QString& name = reply.OperationName;
    if (TPanelObject* panel = reply.Panel) {
        // The panel's error list keeps each status word's entry: a change of one word leaves the other's
        // priority standing, so a standing alarm stays red and its sound is not played again.
        const TEventPriority before = panel->CheckPriority();
        bool decoded = false;
        if (name == QLatin1String("READ_PANEL_ADDRESS_598"))
            decoded = FRegisters.ReadPanelRegister598(reply);
        else if (name == QLatin1String("READ_PANEL_ADDRESS_597"))
            decoded = FRegisters.ReadPanelRegister597(reply);
        // Example: the priority was Alarm before and is Alarm after a change, so the panel is
        // updated with no sound; Common changing to Alarm plays fire.wav.
        if (decoded) {
            switch (panel->CheckPriority()) {
            case TEventPriority::Common:
                FSteps.ChangePanelGUI(panel, QStringLiteral("notify.wav"), true);
                break;
            case TEventPriority::Attention:
                FSteps.ChangePanelGUI(panel, QStringLiteral("warning.wav"), true);
                break;
            case TEventPriority::Alarm:
                FSteps.ChangePanelGUI(panel,
                    before == TEventPriority::Alarm ? TFireReplySteps::None : QStringLiteral("fire.wav"),
                    true);
                break;
            default:
                break;
            }
        }
    }
    // A reply carrying both a panel and a sensor is handled for both.
    if (reply.Sensor) {
        if (name == QLatin1String("READ_GENERAL_STATE"))
            FDetectors.ReadGeneralState(reply);
        else if (name == QLatin1String("READ_DUST"))
            FSteps.ReadDust(reply);
        else if (name == QLatin1String("READ_IO"))
            FChannels.ReadIO(reply);
    }
}
