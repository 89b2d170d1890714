#pragma once
// What the intruder link tests share: a site of intruder panels built in memory (monitor mode), a sink
// that records everything the link hands to the main window, and the panel simulator of tools/ run as a
// process of its own.
#include "intruder_link/intruder_link_sink.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"

#include "smtp_sink_process.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

QT_BEGIN_NAMESPACE
// Texts in failure messages as texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "{ \"" << list.join(QStringLiteral("\", \"")).toStdString() << "\" }";
}
QT_END_NAMESPACE

namespace vantor::test {

// Intruder panels with their items, plans and shadow copies, owned here.
class TIntruderSite {
public:
    TIntruderSite();
    ~TIntruderSite();
    TIntruderSite(const TIntruderSite&) = delete;
    TIntruderSite& operator=(const TIntruderSite&) = delete;

    TVostrelPanel* AddVostrel(
        const QString& name, quint16 port, const QString& ip = QStringLiteral("127.0.0.1"));
    TVostrelArea* AddArea(TVostrelPanel* panel, const QString& name, int index);
    TVostrelZone* AddZone(
        TVostrelArea* area, const QString& name, int index, const QString& zoneType = QStringLiteral("1"));
    TVostrelPGM* AddPGM(TVostrelArea* area, const QString& name, int index);

    TKeltoPanel* AddKelto(const QString& name, quint16 port, const QString& ip = QStringLiteral("127.0.0.1"));
    TKeltoArea* AddArea(TKeltoPanel* panel, const QString& name, int index);
    TKeltoZone* AddZone(
        TKeltoArea* area, const QString& name, int index, const QString& zoneType = QStringLiteral("1"));
    TKeltoSiren* AddSiren(TKeltoArea* area, const QString& name, int index);

    TvirtualZoneObject* AddPlan(const QString& name);
    // A copy of area on plan, as the project reading makes it.
    TVostrelArea* ShowOnPlan(TVostrelArea* area, TvirtualZoneObject* plan);
    // Receivers of the panel's mails: one per address, each subscribed to the fire class.
    static TEmailSettingsListPtr Receivers(const QStringList& addresses, int smtpPort = 0);

    TMasterObject Master { TProgramMode::Monitor };
    TVostrelMaster Vostrel;
    TKeltoMaster Kelto;
    std::vector<std::unique_ptr<TVostrelPanel>> VostrelPanels;
    std::vector<std::unique_ptr<TKeltoPanel>> KeltoPanels;
    std::vector<std::unique_ptr<TvirtualZoneObject>> Plans;
    std::vector<std::unique_ptr<TVostrelArea>> Copies;
};

// One event row as the sink got it.
struct TRowCopy {
    QString L2, R2, L3, R3, L4, R4, State, Device, Zone, Panel;
    quint32 Color = 0;
    bool Confirm = false;
    qint32 Type = 0;
    // The item the row names.
    QUuid Item;
    std::chrono::steady_clock::time_point When;
};

struct TSongCopy {
    int Song = -1;
    QString Cmd;
    bool Button = false;
    bool operator==(const TSongCopy&) const = default;
};

struct TMailCopy {
    QString Receiver;
    QString Body;
};

class TRecordingSink : public TIntruderLinkSink {
public:
    void AddToLog(std::unique_ptr<TeventLogItem> row) override;
    void PostIndicatorChange(const QString& text) override;
    void PlaySong(int songN, const QString& cmd, bool fireAlarmButton) override;
    void SendAlarmMail(const TEmailSettings& receiver, const QString& body) override;
    void MsgError(const QString& text) override;
    void UpdateLoadProgress(const TLoadProgress& progress) override;
    void SetLoadProgressVisible(bool visible) override;
    QString translateMessage(const QString& key) const override;
    bool DebugMode() const override { return Debug; }
    bool FireAlarmBlinking() const override { return Blink; }

    // Snapshots, safe while the link runs.
    std::vector<TRowCopy> Rows() const;
    QStringList States() const;
    QStringList Indicators() const;
    QList<TSongCopy> Songs() const;
    QList<TMailCopy> Mails() const;
    QStringList Errors() const;
    QList<bool> ProgressShown() const;
    int ProgressSteps() const;
    void Clear();
    // Waits (serving the event loop) until pred holds on the sink; returns pred().
    bool WaitFor(const std::function<bool(const TRecordingSink&)>& pred, int timeoutMs = 10000) const;

    // Set before the link runs.
    bool Debug = false;
    bool Blink = false;
    // Mails go out for real too (through the records' mail sender).
    bool SendMails = false;
    // Language texts; a key missing here has no text.
    QHash<QString, QString> Texts;
    // Journal each row as the event list does.
    bool Journal = false;

private:
    mutable QMutex FLock;
    std::vector<TRowCopy> FRows;
    QStringList FIndicators;
    QList<TSongCopy> FSongs;
    QList<TMailCopy> FMails;
    QStringList FErrors;
    QList<bool> FProgressShown;
    int FProgressSteps = 0;
};

// The panel simulator of tools/, one process with any number of panels of one family.
class TPanelSimulator {
public:
    struct TRequest {
        qint64 Ms;
        int Cop;
        int Sub;
        int Block;
    };

    explicit TPanelSimulator(int panels = 1, const QString& family = QStringLiteral("vostrel"));
    ~TPanelSimulator();
    TPanelSimulator(const TPanelSimulator&) = delete;
    TPanelSimulator& operator=(const TPanelSimulator&) = delete;

    bool Ready() const { return !FPorts.isEmpty(); }
    quint16 Port(int panel = 0) const { return FPorts.value(panel); }
    // Sends one command line and returns the lines before its "OK"; an "ERR" or no answer raises.
    QStringList Command(const QString& line);
    void Set(int panel, const QString& kind, int position, int value);
    QList<TRequest> Requests(int panel = 0);
    QString Errors();

private:
    QProcess FProcess;
    QList<quint16> FPorts;
};

// Sets the process's soft open-files limit so that room descriptors beyond the descriptor budget's
// reserve are free, and puts the limit back when it goes.
class TScarceDescriptors {
public:
    explicit TScarceDescriptors(int room);
    ~TScarceDescriptors();
    TScarceDescriptors(const TScarceDescriptors&) = delete;
    TScarceDescriptors& operator=(const TScarceDescriptors&) = delete;

    // False when there is no limit to work under.
    bool Set() const { return FSet; }
    // Room for more descriptors.
    void Widen(int more);
    // A soft limit under which no descriptor number is left (those open stay open), or (false) back to
    // the scarce one.
    void UseUp(bool on) const;

private:
    rlimit FSaved {};
    rlimit FScarce {};
    bool FSet = false;
};

// The loopback SMTP server of tools/ (Debian's python3-aiosmtpd), plain SMTP, one per test.
class TSmtpServer : public SmtpSinkProcess {
public:
    TSmtpServer();
    // Each mail received: its first receiver and its body.
    QList<TMailCopy> Mails() const;
};

} // namespace vantor::test
