/*
 * Test scaffolding for the intruder-link tests. TIntruderSite builds panels, areas, zones, PGMs,
 * sirens and plans that it owns, and hands raw pointers to the two masters and to the parents.
 * TScarceDescriptors narrows the open-files soft limit around the descriptors the links already
 * hold. TRecordingSink keeps copies of every sink callback under one mutex so tests can poll them
 * from another thread. TPanelSimulator drives an external simulator process over a line protocol,
 * and TSmtpServer turns captured mail into the same TMailCopy rows the sink records.
 */
#include "intruder_test_support.h"

#include "model/plans/jorv_object_helpers.h"
#include "model/services/descriptor_budget.h"
#include "records/event_log_item.h"
#include "records/event_log_thread.h"
#include "test_support.h"

#include <QDir>
#include <QDomNode>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <stdexcept>

namespace vantor::test {

namespace {

// Property lookup that answers an empty string for every node and name, so objects built here read
// nothing from XML.
const SearchProperty NoProperties = [](const QDomNode&, const QString&) { return QString(); };

} // namespace

// ---- open-files limit ----

namespace {

// The descriptors free as the links leave them: counted among the openings of the links, so never while
// one is between its socket and its place, and the most of a few counts, so that a file another thread
// has open for a moment (a log being written) is not taken for one the program keeps.
int settledFree()
{
    // Five samples taken 2 ms apart; the largest wins.
    int most = 0;
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            QThread::msleep(2);
        // The opener only reads Free() and returns -1, and the closer does nothing, so Open is
        // used just to take the reading at the point where links open their descriptors.
        TDescriptorBudget::Open(
            [&most] {
                most = std::max(most, TDescriptorBudget::Free());
                return -1;
            },
            [](int) {});
    }
    return most;
}

} // namespace

TScarceDescriptors::TScarceDescriptors(int room)
{
    ::getrlimit(RLIMIT_NOFILE, &FSaved);
    FScarce = FSaved;
    // New soft limit = current soft limit - free + Kept + room, which leaves exactly Kept + room
    // descriptors to open. For example, a soft limit of 1024 with 1000 free, Kept 8 and room 4
    // gives 1024 - 1000 + 12 = 36.
    FScarce.rlim_cur = FSaved.rlim_cur - rlim_t(settledFree()) + rlim_t(TDescriptorBudget::Kept + room);
    // FSet stays false, and the limit stays as it was, when the soft limit is unlimited, when the
    // new value exceeds the hard limit, or when setrlimit fails; short-circuiting means setrlimit
    // is not even called in the first two cases.
    FSet = FSaved.rlim_cur != RLIM_INFINITY && FScarce.rlim_cur <= FSaved.rlim_max
        && ::setrlimit(RLIMIT_NOFILE, &FScarce) == 0;
}

TScarceDescriptors::~TScarceDescriptors()
{
    ::setrlimit(RLIMIT_NOFILE, &FSaved);
}

void TScarceDescriptors::Widen(int more)
{
    // FScarce keeps the raised value, so a later UseUp(false) returns to the widened limit rather
    // than the first one.
    FScarce.rlim_cur += rlim_t(more);
    ::setrlimit(RLIMIT_NOFILE, &FScarce);
}

void TScarceDescriptors::UseUp(bool on) const
{
    rlimit none = FScarce;
    // With a soft limit of 3, any new descriptor, numbered 3 or above while 0 to 2 are open, is
    // refused; UseUp(false) puts FScarce back.
    none.rlim_cur = 3;
    ::setrlimit(RLIMIT_NOFILE, on ? &none : &FScarce);
}

// ---- site ----

TIntruderSite::TIntruderSite()
{
    // Both masters point at the site's own panel lists, so panels added later are seen through
    // them.
    Master.SetVostrelMaster(&Vostrel);
    Master.SetKeltoMaster(&Kelto);
}

TIntruderSite::~TIntruderSite()
{
    // Copies refer to their sources' items: they go first.
    Copies.clear();
    // The master holds raw pointers into Plans; it is emptied here, before the members that own
    // the plans are destroyed.
    Master.VirtualZones().clear();
}

TVostrelPanel* TIntruderSite::AddVostrel(const QString& name, quint16 port, const QString& ip)
{
    auto panel = std::make_unique<TVostrelPanel>(TProgramMode::Monitor);
    panel->ID = QUuid::createUuid();
    panel->PanelName = name;
    panel->IP = ip;
    panel->Port = port;
    panel->PCID = QStringLiteral("0000");
    // The master list gets a raw pointer, and the site keeps ownership in VostrelPanels; the
    // returned pointer lives as long as the site.
    Vostrel.VostrelPanels().append(panel.get());
    VostrelPanels.push_back(std::move(panel));
    return VostrelPanels.back().get();
}

TVostrelArea* TIntruderSite::AddArea(TVostrelPanel* panel, const QString& name, int index)
{
    // The area gets no ID of its own here; it is tied to its panel by PanelID, and the panel takes
    // ownership.
    auto area = std::make_unique<TVostrelArea>(NoProperties, QDomNode(), QDomNode(), TProgramMode::Monitor);
    area->Name = name;
    area->IndexPosition = index;
    area->PanelID = panel->ID;
    return panel->AddVostrelArea(std::move(area));
}

TVostrelZone* TIntruderSite::AddZone(
    TVostrelArea* area, const QString& name, int index, const QString& zoneType)
{
    auto zone = std::make_unique<TVostrelZone>(QDomNode(), NoProperties, QString(), TProgramMode::Monitor);
    // Each zone gets a fresh ID, and AreaID ties it to its area, whose zone list takes ownership
    // and returns the stored pointer.
    zone->ID = QUuid::createUuid();
    zone->Name = name;
    zone->ZoneType = zoneType;
    zone->indexPosition = index;
    zone->AreaID = area->ID;
    return area->VostrelZones().Add(std::move(zone));
}

TVostrelPGM* TIntruderSite::AddPGM(TVostrelArea* area, const QString& name, int index)
{
    auto pgm = std::make_unique<TVostrelPGM>(NoProperties, TProgramMode::Monitor);
    // Same as AddZone, with the area's PGM list as owner.
    pgm->ID = QUuid::createUuid();
    pgm->Name = name;
    pgm->indexPosition = index;
    pgm->AreaID = area->ID;
    return area->VostrelPGMs().Add(std::move(pgm));
}

TKeltoPanel* TIntruderSite::AddKelto(const QString& name, quint16 port, const QString& ip)
{
    // Mirrors AddVostrel for the Kelto master and list.
    auto panel = std::make_unique<TKeltoPanel>(TProgramMode::Monitor);
    panel->ID = QUuid::createUuid();
    panel->PanelName = name;
    panel->IP = ip;
    panel->Port = port;
    panel->PCID = QStringLiteral("0000");
    Kelto.KeltoPanels().append(panel.get());
    KeltoPanels.push_back(std::move(panel));
    return KeltoPanels.back().get();
}

TKeltoArea* TIntruderSite::AddArea(TKeltoPanel* panel, const QString& name, int index)
{
    auto area = std::make_unique<TKeltoArea>(NoProperties, QDomNode(), TProgramMode::Monitor);
    area->Name = name;
    area->indexPosition = index;
    area->PanelID = panel->ID;
    // The panel takes ownership and returns the pointer it keeps.
    return panel->AddArea(std::move(area));
}

TKeltoZone* TIntruderSite::AddZone(TKeltoArea* area, const QString& name, int index, const QString& zoneType)
{
    auto zone = std::make_unique<TKeltoZone>(QDomNode(), NoProperties, QString(), TProgramMode::Monitor);
    zone->ID = QUuid::createUuid();
    zone->Name = name;
    zone->ZoneType = zoneType;
    zone->indexPosition = index;
    zone->AreaID = area->ID;
    return area->AddKeltoZone(std::move(zone));
}

TKeltoSiren* TIntruderSite::AddSiren(TKeltoArea* area, const QString& name, int index)
{
    auto siren = std::make_unique<TKeltoSiren>(QDomNode(), NoProperties, QString(), TProgramMode::Monitor);
    siren->ID = QUuid::createUuid();
    siren->Name = name;
    // Sirens get a fixed zone type instead of one chosen by the caller.
    siren->ZoneType = QStringLiteral("41");
    siren->indexPosition = index;
    siren->AreaID = area->ID;
    return area->AddKeltoSiren(std::move(siren));
}

TvirtualZoneObject* TIntruderSite::AddPlan(const QString& name)
{
    // The plan is created with an empty image, kept in Plans, and registered with the master.
    Plans.push_back(std::make_unique<TvirtualZoneObject>(QImage(), name));
    Master.VirtualZones().append(Plans.back().get());
    return Plans.back().get();
}

TVostrelArea* TIntruderSite::ShowOnPlan(TVostrelArea* area, TvirtualZoneObject* plan)
{
    // The plan ID is set on the copy before CopyVostrelArea fills it from the source area; the
    // plan lists the copy, and Copies owns it.
    auto copy = std::make_unique<TVostrelArea>(TProgramMode::Monitor);
    copy->VzoneID = plan->ID();
    TJorvObjectHelpers::CopyVostrelArea(*area, *copy);
    plan->AttachedVostrelAreas.append(copy.get());
    Copies.push_back(std::move(copy));
    return Copies.back().get();
}

TEmailSettingsListPtr TIntruderSite::Receivers(const QStringList& addresses, int smtpPort)
{
    auto list = std::make_shared<TEmailSettingsList>();
    for (const QString& address : addresses) {
        TEmailSettings s;
        s.SetSmtpHost(QStringLiteral("127.0.0.1"));
        s.SetSmtpPort(smtpPort);
        s.SetUsername(QStringLiteral("alarm@vantor.test"));
        s.SetReceiverName(address.section(QLatin1Char('@'), 0, 0));
        s.SetReceiverEmail(address);
        s.Events() = { TEventType::Fire };
        list->append(s);
    }
    return list;
}

// ---- sink ----

void TRecordingSink::AddToLog(std::unique_ptr<TeventLogItem> row)
{
    // The fields are copied out, so the row itself is freed when this call returns; When is
    // stamped from the monotonic clock so tests can compare arrival times.
    TRowCopy c;
    c.L2 = row->Line2L();
    c.R2 = row->Line2R();
    c.L3 = row->Line3L();
    c.R3 = row->Line3R();
    c.L4 = row->Line4L();
    c.R4 = row->Line4R();
    c.State = row->EventState();
    c.Device = row->EventDevice();
    c.Zone = row->EventZone();
    c.Panel = row->EventPanel();
    c.Color = row->TextColor();
    c.Confirm = row->BothLogs();
    c.Type = row->EventType();
    c.Item = row->ItemID();
    c.When = std::chrono::steady_clock::now();
    // Optionally forwards the row to the event journal, with Confirm inverted; this happens before
    // the lock is taken, so journaling never runs while the lock is held.
    if (Journal)
        TEventLogThread::Journal(
            QString(), c.Panel, c.Zone, c.Device, QString(), c.State, !c.Confirm, c.Type);
    QMutexLocker lock(&FLock);
    FRows.push_back(c);
}

void TRecordingSink::PostIndicatorChange(const QString& text)
{
    QMutexLocker lock(&FLock);
    FIndicators << text;
}

void TRecordingSink::PlaySong(int songN, const QString& cmd, bool fireAlarmButton)
{
    QMutexLocker lock(&FLock);
    FSongs << TSongCopy { songN, cmd, fireAlarmButton };
}

void TRecordingSink::SendAlarmMail(const TEmailSettings& receiver, const QString& body)
{
    {
        // The copy is recorded first, and the lock is released before any real send, so a slow
        // send does not block readers.
        QMutexLocker lock(&FLock);
        FMails << TMailCopy { receiver.ReceiverEmail(), body };
    }
    if (SendMails)
        TIntruderLinkSink::SendAlarmMail(receiver, body);
}

void TRecordingSink::MsgError(const QString& text)
{
    QMutexLocker lock(&FLock);
    FErrors << text;
}

void TRecordingSink::UpdateLoadProgress(const TLoadProgress&)
{
    QMutexLocker lock(&FLock);
    ++FProgressSteps;
}

void TRecordingSink::SetLoadProgressVisible(bool visible)
{
    QMutexLocker lock(&FLock);
    FProgressShown << visible;
}

QString TRecordingSink::translateMessage(const QString& key) const
{
    // Missing keys give an empty string.
    return Texts.value(key);
}

std::vector<TRowCopy> TRecordingSink::Rows() const
{
    // Each getter returns a copy taken under the lock, so callers can read while other threads
    // keep adding.
    QMutexLocker lock(&FLock);
    return FRows;
}

QStringList TRecordingSink::States() const
{
    QMutexLocker lock(&FLock);
    QStringList states;
    for (const TRowCopy& r : FRows)
        states << r.State;
    return states;
}

QStringList TRecordingSink::Indicators() const
{
    QMutexLocker lock(&FLock);
    return FIndicators;
}

QList<TSongCopy> TRecordingSink::Songs() const
{
    QMutexLocker lock(&FLock);
    return FSongs;
}

QList<TMailCopy> TRecordingSink::Mails() const
{
    QMutexLocker lock(&FLock);
    return FMails;
}

QStringList TRecordingSink::Errors() const
{
    QMutexLocker lock(&FLock);
    return FErrors;
}

QList<bool> TRecordingSink::ProgressShown() const
{
    QMutexLocker lock(&FLock);
    return FProgressShown;
}

int TRecordingSink::ProgressSteps() const
{
    QMutexLocker lock(&FLock);
    return FProgressSteps;
}

void TRecordingSink::Clear()
{
    // Empties every record and resets the step count in one locked step, so no reader sees a
    // half-cleared sink.
    QMutexLocker lock(&FLock);
    FRows.clear();
    FIndicators.clear();
    FSongs.clear();
    FMails.clear();
    FErrors.clear();
    FProgressShown.clear();
    FProgressSteps = 0;
}

bool TRecordingSink::WaitFor(const std::function<bool(const TRecordingSink&)>& pred, int timeoutMs) const
{
    // WaitFor holds no lock itself, so the predicate may call the locking getters; it returns what
    // waitUntil reports once the predicate holds or timeoutMs passes.
    return waitUntil([&] { return pred(*this); }, std::chrono::milliseconds(timeoutMs));
}

// ---- simulator ----

TPanelSimulator::TPanelSimulator(int panels, const QString& family)
{
    FProcess.setProgram(QStringLiteral(UDL_PANEL_SIM));
    FProcess.setArguments(
        { QStringLiteral("--panels"), QString::number(panels), QStringLiteral("--family"), family });
    FProcess.start();
    // If the process does not start within 10 s, or has not sent a READY line within 20 s, FPorts
    // stays empty.
    if (!FProcess.waitForStarted(10000))
        return;
    QElapsedTimer clock;
    clock.start();
    while (!FProcess.canReadLine() && clock.elapsed() < 20000 && FProcess.state() == QProcess::Running)
        FProcess.waitForReadyRead(100);
    const QString line = QString::fromUtf8(FProcess.readLine()).trimmed();
    if (!line.startsWith(QLatin1String("READY ")))
        return;
    // The words after "READY " are ports: "READY 4001 4002" gives FPorts {4001, 4002}.
    for (const QString& port : line.mid(6).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        FPorts << quint16(port.toUInt());
}

TPanelSimulator::~TPanelSimulator()
{
    // Closing stdin asks the simulator to exit; it is killed if it is still running after 5 s.
    FProcess.closeWriteChannel();
    if (!FProcess.waitForFinished(5000)) {
        FProcess.kill();
        FProcess.waitForFinished(5000);
    }
}

QStringList TPanelSimulator::Command(const QString& line)
{
    FProcess.write(line.toUtf8() + '\n');
    FProcess.waitForBytesWritten(5000);
    QStringList out;
    QElapsedTimer clock;
    clock.start();
    // Reply lines are collected until "OK". A line starting "ERR" throws with the command and the
    // answer. If the process stops, or 10 s pass without OK, this throws as well.
    while (clock.elapsed() < 10000) {
        while (FProcess.canReadLine()) {
            const QString answer = QString::fromUtf8(FProcess.readLine()).trimmed();
            if (answer == QLatin1String("OK"))
                return out;
            if (answer.startsWith(QLatin1String("ERR")))
                throw std::runtime_error(("simulator: " + line + ": " + answer).toStdString());
            out << answer;
        }
        if (FProcess.state() != QProcess::Running)
            break;
        FProcess.waitForReadyRead(50);
    }
    throw std::runtime_error(("simulator gave no answer to " + line).toStdString());
}

void TPanelSimulator::Set(int panel, const QString& kind, int position, int value)
{
    Command(QStringLiteral("set %1 %2 %3 %4").arg(panel).arg(kind).arg(position).arg(value));
}

QList<TPanelSimulator::TRequest> TPanelSimulator::Requests(int panel)
{
    QList<TRequest> requests;
    for (const QString& line : Command(QStringLiteral("log %1").arg(panel))) {
        const QStringList w = line.split(QLatin1Char(' '));
        // Only lines of exactly five words starting with "LOG" become requests; any other line is
        // skipped.
        if (w.size() == 5 && w[0] == QLatin1String("LOG"))
            requests << TRequest { w[1].toLongLong(), w[2].toInt(), w[3].toInt(), w[4].toInt() };
    }
    return requests;
}

QString TPanelSimulator::Errors()
{
    // Returns whatever stderr holds so far and drains it.
    return QString::fromUtf8(FProcess.readAllStandardError());
}

// ---- SMTP server ----

TSmtpServer::TSmtpServer()
    : SmtpSinkProcess(QDir::current().filePath(QStringLiteral("mail-out")))
{
}

QList<TMailCopy> TSmtpServer::Mails() const
{
    QList<TMailCopy> mails;
    for (const QJsonObject& m : SmtpSinkProcess::Mails())
        mails << TMailCopy { m.value(QStringLiteral("rcpt_tos")).toArray().at(0).toString(),
            m.value(QStringLiteral("body")).toString() };
    return mails;
}

} // namespace vantor::test
