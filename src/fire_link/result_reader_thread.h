#pragma once
// The fire reply decoder: the one reader of the global executor's reply queue. It takes the replies
// oldest first, writes the new values into the site model and turns each change into what the operator
// sees and hears (indicators, rows, sounds, mails, camera commands, the main window on a fire), through
// the items' live states and the link's sink.
#include "fire_link/detector_state_decoder.h"
#include "fire_link/fire_link_options.h"
#include "fire_link/fire_reply_steps.h"
#include "fire_link/modbus_stop.h"
#include "fire_link/module_channel_decoder.h"
#include "fire_link/panel_register_decoder.h"
#include "model/thread_base.h"

#include <memory>

class TBulkReply;
class TCommExecutionerBase;
class TFireLinkSink;
class TLogFile;
class TMasterObject;

class TResultReaderThread : public TVantorThreadBase {
    Q_OBJECT

public:
    // The longest sleep of the decoder on an empty queue: a reply and a stop request end it before.
    static constexpr int IdleWaitMs = 5000;
    // ComExec: the global executor whose replies are read; IMaster: the site root. Opens
    // "ResultThreadlog.txt"; the thread starts with start().
    TResultReaderThread(TCommExecutionerBase& ComExec, TMasterObject& IMaster, TFireLinkSink& sink,
        const TFireLinkOptions& options = {});
    ~TResultReaderThread() override;

    // Decodes one reply on the calling thread: what the loop does with each reply it takes.
    void HandleReply(const TBulkReply& reply);
    // Also ends a pause between cameras at once.
    void Terminate() override;

protected:
    void Execute() override;
    void HandleException(const QString& errorLine) override;

private:
    TCommExecutionerBase& Executor;
    TMasterObject& Master;
    std::unique_ptr<TLogFile> log;
    TModbusStop FStop;
    TFireReplySteps FSteps;
    TDetectorStateDecoder FDetectors;
    TPanelRegisterDecoder FRegisters;
    TModuleChannelDecoder FChannels;
};
