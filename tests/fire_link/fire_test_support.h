#pragma once
// What the fire link's tests share: the panel simulator of tools/ run as a child process, a sink that
// records everything the link hands to the main window, and a small monitor site built in memory.
#include "fire_link/fire_link_sink.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "records/event_log_item.h"

#include "smtp_sink_process.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// Texts in the test output as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace vantor::test {

// The fire panel simulator (tools/fire_panel_sim), one process per test.
class TFirePanelSim {
public:
    explicit TFirePanelSim(int panels = 1, int type = 0);
    ~TFirePanelSim();
    TFirePanelSim(const TFirePanelSim&) = delete;
    TFirePanelSim& operator=(const TFirePanelSim&) = delete;

    int Port(int panel = 0) const { return FPorts.value(panel); }
    // Sends one command; returns the lines of its answer without the final "OK" (fails the test on "ERR").
    QStringList Command(const QString& line);
    // Request counts by (function, address, count): "4 596 1" -> times.
    QHash<QString, int> Requests(int panel = 0);
    int RequestTotal(int panel = 0);
    // Register writes in order, as "register=value".
    QStringList Writes(int panel = 0);
    // The request log: milliseconds, function, address, count or value.
    struct TLogged {
        qint64 Ms;
        int Function;
        int Address;
        int CountOrValue;
    };
    QList<TLogged> Log(int panel = 0);
    void Clear(int panel = 0) { Command(QStringLiteral("@%1 clear").arg(panel)); }

private:
    QProcess FProcess;
    QList<int> FPorts;
};

// Everything the link handed over, in order; safe from any thread.
class TRecordingSink : public TFireLinkSink {
public:
    struct TRow {
        QString Line2L, Line2R, Line3L, Line3R, Line4L, Line4R;
        quint32 TextColor = 0;
        QString EventState, EventDevice, EventZone, EventPanel;
        bool BothLogs = false;
        qint32 EventType = 0;
        TsensorObject* Sensor = nullptr;
        qint64 Ms = 0;
    };
    struct TSound {
        int Song;
        QString Cmd;
        bool Button;
    };
    struct TMail {
        QString Receiver;
        QString Body;
    };

    QString translateMessage(const QString& key) override;
    void AddToLog(std::unique_ptr<TeventLogItem> row) override;
    void PostIndicator(const QString& text) override;
    void PostCameraCommand(const QString& text) override;
    void MsgError(const QString& text) override;
    void PlaySong(int songN, const QString& cmd, bool fireAlarmButton) override;
    void SendMail(const TEmailSettings& settings, const QString& body) override;
    void SetItemEnabled(const QUuid& key, bool enabled) override;
    void UpdateLoadProgress(bool loading, int current, int overall, const QString& panelText,
        const QString& zoneName, const QString& detectorName) override;
    void HideLoadProgress() override;
    bool IsMainWindowMinimized() override;
    void RestoreMainWindow() override;
    void RepaintMainWindow() override;

    // Language texts the sink answers (missing keys answer empty).
    void SetTexts(const QHash<QString, QString>& texts);
    // Mails go to the real sender instead of the record.
    void SetRealMail(bool real) { FRealMail = real; }
    void SetMinimized(bool minimized);
    // Called (on the link's thread) with each indicator text.
    void SetIndicatorHook(std::function<void(const QString&)> hook);

    QList<TRow> Rows() const;
    QStringList Indicators() const;
    QStringList CameraCommands() const;
    // The command error callouts asked for: panel GUID, "|", language key.
    QStringList Errors() const;
    QList<qint64> CameraCommandTimes() const;
    QList<TSound> Sounds() const;
    QList<TMail> Mails() const;
    // The last enabled state per key, and how many calls were made.
    QHash<QUuid, bool> Enabled() const;
    int ProgressUpdates() const;
    int ProgressHidden() const;
    int Restores() const;
    int Repaints() const;
    // Calls of every kind so far (a change of nothing gives none).
    int Calls() const;
    // Rows, mails, sounds, indicators, camera commands and command errors in the order they came:
    // "row <state>", "mail <receiver>", "sound <song> <button>", "indicator <text>", "camera <text>",
    // "error <text>".
    QStringList Sequence() const;
    void Clear();

private:
    mutable QMutex FLock;
    QElapsedTimer FClock;
    QHash<QString, QString> FTexts;
    bool FRealMail = false;
    bool FMinimized = false;
    std::function<void(const QString&)> FIndicatorHook;
    QList<TRow> FRows;
    QStringList FIndicators;
    QStringList FCameraCommands;
    QList<qint64> FCameraTimes;
    QStringList FErrors;
    QList<TSound> FSounds;
    QList<TMail> FMails;
    QHash<QUuid, bool> FEnabled;
    int FProgress = 0;
    int FHidden = 0;
    int FRestores = 0;
    int FRepaints = 0;
    int FCalls = 0;
    QStringList FSequence;
};

// A monitor site in memory: fire panels on loopback with their zones, detectors and cameras, and plans
// holding the zones' copies.
class TFireTestSite {
public:
    TFireTestSite();
    ~TFireTestSite();
    TFireTestSite(const TFireTestSite&) = delete;
    TFireTestSite& operator=(const TFireTestSite&) = delete;

    TMasterObject Master { TProgramMode::Monitor };

    // A panel at 127.0.0.1:port with short Modbus time-outs.
    TPanelObject* AddPanel(const QString& name, int port, int type = 0, int timeoutMs = 400);
    TzoneObject* AddZone(TPanelObject* panel, int index, const QString& name);
    // A device of the type code (hexadecimal text) on loop and number; placed on plan when given.
    TsensorObject* AddDevice(TzoneObject* zone, const QString& typeCode, int loop, int number,
        const QString& name, TvirtualZoneObject* plan = nullptr);
    // A camera of the zone, in the site's camera list.
    TsensorObject* AddCamera(TzoneObject* zone, const QString& name, TvirtualZoneObject* plan = nullptr);
    TvirtualZoneObject* AddPlan(const QString& name);
    // Shows the device on the plan (added: whether it is drawn there, or only listed as unplaced).
    void Place(TsensorObject* device, TvirtualZoneObject* plan, bool added = true);
    // The copy of zone on plan, made when missing.
    TzoneObject* CopyOn(TzoneObject* zone, TvirtualZoneObject* plan);
    // Mail receivers of the panel, each subscribed to the classes given.
    void SetReceivers(
        TPanelObject* panel, const QList<QPair<QString, QList<TEventType>>>& receivers, int smtpPort = 0);

private:
    std::vector<std::unique_ptr<TvirtualZoneObject>> FPlans;
    int FNext = 1;
};

// The loopback SMTP server of tools/ (plain SMTP), one per test; every mail it takes is a JSON file.
class TSmtpSink : public SmtpSinkProcess {
public:
    TSmtpSink();
};

// The journal's event types the link looks up, with their identifiers (1 "active" ... 16 "short").
void CreateEventTypes();
qint32 EventTypeId(const QString& description);

// The lines of a log file under log/ (the log must have been freed, so that everything is written).
QStringList ReadLogLines(const QString& name);

// Runs the event loop until pred holds (or the time passes); returns pred().
bool WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace vantor::test
