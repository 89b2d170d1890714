#pragma once
// The result thread of one intruder panel: it takes the replies of the panel's executor one by one and
// turns them into what the operator sees and hears, through the link's sink: event rows, indicator
// pictures (message 1027 texts), sounds and alarm mails, and the states, flags and priorities of the
// panel and its items in the site model (each decoded item changed in one step of its live state). It
// also declares a panel that was offline online again. The family classes add the object decoders.
//
// Beyond the plain decoding: panel error bytes never hold the panel's other replies back, and the error
// rows of the panel's own reads do not flood the journal: each error (an error byte, a failed read) makes
// one row when it starts, at most one row with the count of its failures so far per fold window while it
// lasts, and one when it ends (with its count), once the reads it came from have read well for a while (an
// error that comes back between good reads goes on; errors that alternate are folded each on its own); an
// operator command's error always makes its one row (a refusal's waits for the operator); every error row
// names its panel, and its cause from the first row of its run on; a reply too short for the trouble
// registers is never decoded as troubles; one change makes one row and one set of mails, however many
// plans show the item; an alarm step (fire sound and mails) runs at most once per item per reply, only for an
// alarm that rises, and its mails carry the alarm's own text; a panel trouble that clears and returns is
// reported again, and troubles standing when a panel comes back are reported.
#include "intruder_link/bitwise_operation_helper.h"
#include "intruder_link/intruder_link_timings.h"
#include "intruder_link/udl_bulk_reply.h"
#include "model/live/event_priority.h"
#include "model/services/email_settings.h"
#include "model/services/thread_base.h"

#include <QElapsedTimer>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>

class TIntruderLinkSink;
class TLiveState;
struct TLiveValues;
class TMasterObject;
class TSharedLog;
class TUDLCommandExecutor;

class TUDLResultThread : public TVantorThreadBase {
    Q_OBJECT

public:
    ~TUDLResultThread() override;

    // Also ends its wait for a reply.
    void Terminate() override;
    // Status replies decoded while the panel was not online.
    int newStatesAfterOfflineCnt() const { return FNewStatesAfterOfflineCnt; }

    // Turns one reply into states, rows, pictures, sounds and mails, as the loop does with each reply it
    // takes. The loop's thread only, or any thread while the loop does not run.
    void HandleReply(const TUDLBulkReply& reply);
    // Writes the rows that folded errors have due: the count of the failures of each error that came again
    // since its last row, at once (now) or once a fold window has passed since that row; and the end of each
    // error that has not come again for a whole window, or whose reads have read well for the end time. The
    // loop does so after each turn.
    void FlushErrorRun(bool now);

    // Whether value is one of the priorities of set.
    static bool ContainsByte(TEventPriority value, std::initializer_list<TEventPriority> set);
    // A status message reported with text, priority and colour.
    static TPanelMsgObj Reported(const QString& text, TEventPriority priority, std::uint32_t color);
    // The priority an item keeps after its messages: the most severe of them.
    static TEventPriority Highest(const QList<TPanelMsgObj>& messages);
    // Whether bit differs between the remembered byte old and b; everything differs from 255 (unknown).
    static bool BitChanged(std::uint8_t old, std::uint8_t b, int bit);

protected:
    TUDLResultThread(const QString& family, TMasterObject* pMaster, TUDLCommandExecutor* pExecutor,
        TIntruderLinkSink* sink, const TIntruderLinkTimings& timings);

    void Execute() override;
    void HandleException(const QString& errorLine) override;
    void StopThread();

    // ---- what the families add ----
    // The oldest reply, waiting up to waitMs for one (a stop request ends the wait); none when none came.
    virtual std::unique_ptr<TUDLBulkReply> NextReply(int waitMs) = 0;
    virtual QUuid PanelId() const = 0;
    virtual QString PanelName() const = 0;
    virtual QString PanelIP() const = 0;
    virtual std::uint16_t PanelPort() const = 0;
    virtual TLiveState& PanelLive() const = 0;
    virtual TEmailSettingsListPtr PanelEmailSettings() const = 0;
    // Vostrel panels report outputs in the identification reply.
    virtual bool IdentHasOutputs() const = 0;
    // The event type of a row whose state text is text: a command error's or a decoded item's.
    virtual std::int32_t RowEventType(const QString& text) const = 0;
    // Whether the bytes of one block reply may be decoded; a block refused ends the reply's decoding.
    virtual bool BlockUsable(const QByteArray& bytes) const;
    // Decodes the object bytes of a status reply of command type 0, 1 or 2.
    virtual void DecodeStatus(const TUDLBulkReply& reply) = 0;
    // Shows the panel's trouble priority: the state picture itself (Vostrel) or a "panel" indicator text
    // and the load progress overlay (Kelto). cleared: no trouble stands.
    virtual void ShowPanelPriority(TEventPriority priority, bool click, bool cleared) = 0;
    // Whether a panel becomes online even when the pause before it ends by a stop request (Kelto).
    virtual bool OnlineAfterStoppedPause() const = 0;
    virtual QString OutputKindName() const = 0; // "PGM" or "SIREN" in the debug lines
    virtual QString StoppedLine() const = 0;

public:
    // The texts of the object decoders, translated once per reply.
    struct TItemTexts {
        QString PanelLabel, StateLabel, Restore, ActiveTamper, Memory, FireEvent, Battery,
            RemoteBypassEnabled, RemoteBypassDisabled, PGMRemoteEnabled, PGMRemoteDisabled, SirenMemory;
        TAlarmTypeTexts Alarm;
        TAreaStateTexts Area;
        TZoneStateTexts Zone;
        TPGMStateTexts PGM;
        TSirenStateTexts Siren;
        TSirenActivityTexts Activity;
    };

protected:
    // ---- shared by the decoders ----
    // Translated when a reply first needs them, once per reply (the language may change between replies).
    const TItemTexts& ItemTexts() const;
    // What decoding one object byte gave, collected inside the object's one update step.
    struct TDecoded {
        // The byte equals the remembered one, or the object is skipped: nothing to report.
        bool Same = false;
        // Decoding stopped early for this object (a position beyond 255).
        bool Abandoned = false;
        QList<TPanelMsgObj> Messages;
        // The message whose alarm rose with this byte and runs the alarm step; −1 for none.
        int AlarmIndex = -1;
        // Whether the object showed the grey (offline) picture before.
        bool WasGray = false;
        // Marks message index as a rising alarm; the most severe one (the first of equals) is kept.
        void RisingAlarm(int index);
        // The messages whose alarms rose, as the decoder finds them (−1: none), marked once the decoding
        // step has the messages.
        QList<int> Rising;
    };
    // Decodes byte b of an item in one step of its live state: its priority and status messages start
    // afresh, decode adds the messages from the remembered byte old and the texts (or abandons the item:
    // d.Abandoned, nothing kept); then b is remembered, the messages move into d, the priority becomes
    // the most severe of them and the alarms of d.Rising are marked. d.Same, and nothing decoded, when b
    // changes nothing or the item is skipped.
    void DecodeItemByte(TLiveState& live, std::uint8_t b, bool skipped, TDecoded& d,
        const std::function<void(TLiveValues& v, std::uint8_t old, const TItemTexts& t)>& decode) const;
    // Appends an item's state message when report; returns its index when it is a tamper that came with
    // this byte (wasTampered: the item was tampered before), else −1.
    static int AppendState(TLiveValues& v, const TPanelMsgObj& state, bool report, bool wasTampered);
    // Sets flag from bit of b and, when it is set and the bit changed since old, appends message; returns
    // the message's index then, else −1.
    static int ReportFlag(
        TLiveValues& v, bool& flag, std::uint8_t old, std::uint8_t b, int bit, const TPanelMsgObj& message);
    // Whether decoding byte b would change nothing on the item: its remembered byte equals b (or it is
    // skipped), and there is no priority to reset (resetsPriority) and no status message to clear.
    static bool Unchanged(const TLiveState& live, std::uint8_t b, bool skipped, bool resetsPriority);
    // One event row of an object's status message (4 lines: panel, object, state). The row names the
    // object by its GUID, and says whether the message is an alarm of it (the event list brings an
    // alarmed object's plan to the front).
    void ItemRow(const QString& label, const QString& name, bool zoneRow, const TPanelMsgObj& m, bool confirm,
        std::int32_t eventType, const QUuid& itemId);
    // Calls decode(position, offset, b) for each object byte b other than 0 of the reply's blocks, while
    // BlockUsable takes them; offset counts within the byte's block, position over all blocks (or within
    // its block: withinBlock).
    void ForEachObjectByte(const TUDLBulkReply& reply, bool withinBlock,
        const std::function<void(int position, int offset, std::uint8_t b)>& decode) const;
    // An item as its messages show it: the row's label and name, and its picture's kind ("bzone", ...).
    struct TShownItem {
        QString Label;
        QString Name;
        bool ZoneRow = false;
        TLiveState& Live;
        QString Kind;
        QUuid ID;
        // False for a copy of an item whose change another copy reports: its picture follows, no row and
        // no sound.
        bool Reports = true;
    };
    // One row per message of a decoded item, the picture of each more severe message, and the confirm
    // sound for those whose priority is in confirmed (rows and sounds only when the item reports). Messages
    // below blinkBelow let a blinking picture stop blinking (click).
    void ShowItemMessages(const TShownItem& item, const QList<TPanelMsgObj>& messages,
        std::initializer_list<TEventPriority> confirmed, TEventPriority blinkBelow, bool& click);
    struct TRow {
        QString L2, R2, L3, R3, L4, R4;
        std::uint32_t Color = 0xFF000000u;
        QString Estate, EDevice, EZone, EPanel;
        float TextSize = 12;
        bool EBothLogs = false;
        // The separator after a left text: every row reads "label: value".
        QString Razdelitel = QStringLiteral(": ");
        int RowCount = 4;
        std::int32_t eventType = 0;
        QUuid ItemID;
        bool ItemAlarm = false;
    };
    // Hands one event row to the sink, when any of L2, R2, R3, L4 and R4 has a text.
    void CreateLogItem(const TRow& row);
    // The sound file of that name with the alarm sound button; nothing for "" or "NONE".
    void PlayAlarmSound(const QString& name);
    void PlaySong(int songN, bool fireAlarmButton);
    // Message 1027: kind ":" GUID ":" image. An empty image posts nothing: no view would take it.
    void PostIndicatorChange(const QString& kind, const QUuid& ID, const QString& image);
    // The fire sound with the alarm sound button and one mail per receiver of the fire class.
    void AlarmStep(const QString& plan, const QString& area, const QString& zone, const QString& output,
        const QString& event);
    // The name of a plan, empty when there is none.
    QString GetVirtualZoneNameById(const QUuid& id) const;
    // translate key, else def.
    QString Tr(const char* key, const char* def) const;
    QString Translate(const QString& key) const;
    void Debug(const QString& line) const;
    void Log(const QString& line) const;
    bool Blinking() const;
    std::int32_t EventId(const QString& text) const;
    // The progress overlay step of one object (index among matches, matches − 1).
    void Progress(int index, int overall, const QString& zoneData, const QString& sensorData = {});
    std::int32_t PanelPreviousStatus() const;
    std::int32_t PanelStatus() const;
    // The object bytes of one block reply: without the first 24 and the last 4 bytes.
    static QByteArray ObjectBytes(const QByteArray& blockReply);

    TMasterObject* const FMaster;
    TUDLCommandExecutor* const Executor;
    TIntruderLinkSink* const FSink;
    const TIntruderLinkTimings FTimings;
    const QString FFamily;

private:
    // When the reply's error is a panel refusal (codes −101 to −103, reported, with a text for its key), its
    // row waits for the operator's confirmation, and takes the "error" event type when its key has none.
    void ReportError(const TUDLBulkReply& reply, TRow& row) const;
    // A reply with the command code expected and a panel not busy; a wrong code is logged with its
    // value in place of %1 of wrongCode.
    bool IsAnswer(const QByteArray& bytes, std::uint8_t code, const QString& wrongCode) const;
    void ParseIdent(const TUDLBulkReply& reply);
    void ParsePanelStatus(const TUDLBulkReply& reply);
    void CheckPanelStatus(std::uint8_t low, std::uint8_t high);
    TPanelTroubleTexts TroubleTexts() const;

    // The row of one panel error byte, and the one row of one error of a job (a refusal's included).
    TRow ErrorByteRow(std::uint8_t status) const;
    TRow CommandErrorRow(const TUDLBulkReply& reply) const;
    // The three-line error row of the panel: "Error" text, then the panel's name; its state is "Error: "
    // and the text.
    TRow PanelErrorRow(const QString& text) const;
    // Writes row, or only counts it when the same error of the panel's reads is already shown (key names
    // the error).
    void FoldedErrorRow(const QString& key, std::int32_t commandType, const TRow& row);
    // A reply of that command type was read without error: the errors of those reads end once they have
    // read well for the end time.
    void ReadsWentWell(std::int32_t commandType);
    int NextReplyWaitMs() const;
    // The longest wait for a reply: a reply and a stop request end it before.
    static constexpr int IdleWaitMs = 5000;

    // One error of the panel's reads while it lasts: its first row was written, its failures are counted.
    struct TErrorRun {
        TRow First;
        QString Text; // the error's text, without a count
        // Its failures so far (the first included), and those since its last row.
        int Failures = 1;
        int Folded = 0;
        QElapsedTimer LastRow;
        QElapsedTimer LastSeen;
        // The command types of the reads whose last reply had this error; it ends when none is left and
        // it has not come again for the end time.
        QSet<std::int32_t> Failing;
    };
    // A row of run: its count (its failures so far), or its end.
    void ErrorRunRow(TErrorRun& run, bool ended);
    // Whether run has ended: none of its reads fails any longer, and it has not come for the end time.
    bool RunEnded(const TErrorRun& run) const;
    // By the error's key, in the order the keys sort.
    std::map<QString, TErrorRun> FErrorRuns;
    int FNewStatesAfterOfflineCnt = 0;
    mutable std::optional<TItemTexts> FTexts;
    std::unique_ptr<TSharedLog> FLog;
};
