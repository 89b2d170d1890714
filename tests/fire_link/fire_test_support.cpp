/*
 * Test harness for the fire link. TFirePanelSim runs the panel simulator as a child process and
 * drives it line by line over stdin and stdout, each answer ending in OK or ERR. TRecordingSink
 * stands in for the main window: every call is recorded under one mutex, most of them into
 * FSequence so tests can check their order, and mail goes on to the real sender only when
 * FRealMail is set. TFireTestSite builds panels, zones, devices, cameras and plans in Master. The
 * free functions fill the EventType table, read log files and wait on conditions.
 */
#include "fire_test_support.h"

#include "model/fire/comm_params.h"
#include "records/scoped_connection.h"
#include "records/vantor_database.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QThread>

namespace vantor::test {

namespace {

// Each event type's id is its index here plus one; CreateEventTypes and EventTypeId both rely on
// this order.
const QStringList EventTypeNames = { "active", "alarm", "attention", "break", "command", "common", "disabled",
    "error", "fault", "fire", "login", "normal", "offline", "online", "prealarm", "short" };

} // namespace

// ---- simulator ----

TFirePanelSim::TFirePanelSim(int panels, int type)
{
    // Stderr stays apart so that only the simulator's answer lines are parsed.
    FProcess.setProcessChannelMode(QProcess::SeparateChannels);
    FProcess.start(QStringLiteral(VANTOR_FIRE_PANEL_SIM),
        { QStringLiteral("--panels"), QString::number(panels), QStringLiteral("--type"),
            QString::number(type) });
    // On failure a test failure is recorded and FPorts stays empty.
    if (!FProcess.waitForStarted(10000)) {
        ADD_FAILURE() << "the panel simulator did not start";
        return;
    }
    // Blocks until the simulator prints its first full line or exits.
    while (FProcess.state() == QProcess::Running && !FProcess.canReadLine())
        FProcess.waitForReadyRead(200);
    // The first line is "READY" followed by one port per panel, in panel order.
    const QStringList words = QString::fromUtf8(FProcess.readLine()).trimmed().split(QLatin1Char(' '));
    if (words.value(0) != QLatin1String("READY")) {
        ADD_FAILURE() << "the panel simulator is not ready";
        return;
    }
    for (int i = 1; i < words.size(); ++i)
        FPorts << words.at(i).toInt();
}

TFirePanelSim::~TFirePanelSim()
{
    // Closing stdin gives the simulator the end of its input; it is killed if it has not finished
    // within 5 s.
    FProcess.closeWriteChannel();
    if (!FProcess.waitForFinished(5000)) {
        FProcess.kill();
        FProcess.waitForFinished(5000);
    }
}

// Lines before the closing "OK" make up the answer; an "ERR…" line or 10 s with no "OK" records a
// test failure and returns what came so far.
QStringList TFirePanelSim::Command(const QString& line)
{
    QStringList answer;
    FProcess.write(line.toUtf8() + '\n');
    FProcess.waitForBytesWritten(5000);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        // Drains every complete line already buffered before waiting for more output.
        while (FProcess.canReadLine()) {
            const QString text = QString::fromUtf8(FProcess.readLine()).trimmed();
            if (text == QLatin1String("OK"))
                return answer;
            if (text.startsWith(QLatin1String("ERR"))) {
                ADD_FAILURE() << "simulator: " << line.toStdString() << ": " << text.toStdString();
                return answer;
            }
            answer << text;
        }
        FProcess.waitForReadyRead(100);
    }
    ADD_FAILURE() << "simulator did not answer " << line.toStdString();
    return answer;
}

QHash<QString, int> TFirePanelSim::Requests(int panel)
{
    QHash<QString, int> counts;
    // Only five-word lines count: words 1 to 3 form the key and word 4 the count, so "r 4 596 1 3"
    // gives key "4 596 1" with count 3.
    for (const QString& line : Command(QStringLiteral("@%1 requests").arg(panel))) {
        const QStringList w = line.split(QLatin1Char(' '));
        if (w.size() == 5)
            counts.insert(w.mid(1, 3).join(QLatin1Char(' ')), w.at(4).toInt());
    }
    return counts;
}

int TFirePanelSim::RequestTotal(int panel)
{
    // The second word of the first answer line; a missing line or word gives 0.
    const QStringList w = Command(QStringLiteral("@%1 stats").arg(panel)).value(0).split(QLatin1Char(' '));
    return w.value(1).toInt();
}

QStringList TFirePanelSim::Writes(int panel)
{
    QStringList writes;
    // Three-word lines become "word1=word2".
    for (const QString& line : Command(QStringLiteral("@%1 writes").arg(panel))) {
        const QStringList w = line.split(QLatin1Char(' '));
        if (w.size() == 3)
            writes << w.at(1) + QLatin1Char('=') + w.at(2);
    }
    return writes;
}

QList<TFirePanelSim::TLogged> TFirePanelSim::Log(int panel)
{
    QList<TLogged> log;
    // Five-word lines fill the four TLogged fields from words 1 to 4, in order.
    for (const QString& line : Command(QStringLiteral("@%1 log").arg(panel))) {
        const QStringList w = line.split(QLatin1Char(' '));
        if (w.size() == 5)
            log.append({ w.at(1).toLongLong(), w.at(2).toInt(), w.at(3).toInt(), w.at(4).toInt() });
    }
    return log;
}

// ---- sink ----

QString TRecordingSink::translateMessage(const QString& key)
{
    QMutexLocker lock(&FLock);
    return FTexts.value(key);
}

void TRecordingSink::AddToLog(std::unique_ptr<TeventLogItem> row)
{
    QMutexLocker lock(&FLock);
    // The clock starts at the first row or camera command; Clear does not restart it, so Ms keeps
    // counting from that first call.
    if (!FClock.isValid())
        FClock.start();
    TRow r;
    r.Line2L = row->Line2L();
    r.Line2R = row->Line2R();
    r.Line3L = row->Line3L();
    r.Line3R = row->Line3R();
    r.Line4L = row->Line4L();
    r.Line4R = row->Line4R();
    r.TextColor = row->TextColor();
    r.EventState = row->EventState();
    r.EventDevice = row->EventDevice();
    r.EventZone = row->EventZone();
    r.EventPanel = row->EventPanel();
    r.BothLogs = row->BothLogs();
    r.EventType = row->EventType();
    // Only the sensor pointer is kept; the row object itself is destroyed when this returns.
    r.Sensor = row->sensor();
    r.Ms = FClock.elapsed();
    FRows << r;
    FSequence << "row " + r.EventState;
    ++FCalls;
}

void TRecordingSink::PostIndicator(const QString& text)
{
    // The hook is copied under the lock but called after it is released, so the hook may take its
    // own lock or call back into the sink without deadlocking on FLock.
    std::function<void(const QString&)> hook;
    {
        QMutexLocker lock(&FLock);
        FIndicators << text;
        FSequence << "indicator " + text;
        ++FCalls;
        hook = FIndicatorHook;
    }
    if (hook)
        hook(text);
}

void TRecordingSink::PostCameraCommand(const QString& text)
{
    QMutexLocker lock(&FLock);
    if (!FClock.isValid())
        FClock.start();
    FCameraCommands << text;
    FCameraTimes << FClock.elapsed();
    FSequence << "camera " + text;
    ++FCalls;
}

void TRecordingSink::PlaySong(int songN, const QString& cmd, bool fireAlarmButton)
{
    QMutexLocker lock(&FLock);
    FSounds.append({ songN, cmd, fireAlarmButton });
    FSequence << QStringLiteral("sound %1 %2").arg(songN).arg(fireAlarmButton ? "button" : "-");
    ++FCalls;
}

// The mail is recorded in every case; it reaches the real sender only with FRealMail, and then
// outside the lock.
void TRecordingSink::SendMail(const TEmailSettings& settings, const QString& body)
{
    {
        QMutexLocker lock(&FLock);
        FMails.append({ settings.ReceiverEmail(), body });
        FSequence << "mail " + settings.ReceiverEmail();
        ++FCalls;
        if (!FRealMail)
            return;
    }
    TFireLinkSink::SendMail(settings, body);
}

void TRecordingSink::SetItemEnabled(const QUuid& key, bool enabled)
{
    QMutexLocker lock(&FLock);
    FEnabled.insert(key, enabled);
    ++FCalls;
}

void TRecordingSink::UpdateLoadProgress(bool, int, int, const QString&, const QString&, const QString&)
{
    QMutexLocker lock(&FLock);
    ++FProgress;
    ++FCalls;
}

void TRecordingSink::HideLoadProgress()
{
    QMutexLocker lock(&FLock);
    ++FHidden;
    ++FCalls;
}

bool TRecordingSink::IsMainWindowMinimized()
{
    QMutexLocker lock(&FLock);
    return FMinimized;
}

void TRecordingSink::RestoreMainWindow()
{
    QMutexLocker lock(&FLock);
    ++FRestores;
    FMinimized = false;
    ++FCalls;
}

// Repaints, like text lookups and the minimized query, add nothing to FCalls, so they never break
// a check that Calls() is 0.
void TRecordingSink::RepaintMainWindow()
{
    QMutexLocker lock(&FLock);
    ++FRepaints;
}

void TRecordingSink::SetTexts(const QHash<QString, QString>& texts)
{
    QMutexLocker lock(&FLock);
    FTexts = texts;
}

void TRecordingSink::SetMinimized(bool minimized)
{
    QMutexLocker lock(&FLock);
    FMinimized = minimized;
}

void TRecordingSink::SetIndicatorHook(std::function<void(const QString&)> hook)
{
    QMutexLocker lock(&FLock);
    FIndicatorHook = std::move(hook);
}

// Each getter returns a copy taken under the lock, so the caller can iterate it while link threads
// keep adding.
QList<TRecordingSink::TRow> TRecordingSink::Rows() const
{
    QMutexLocker lock(&FLock);
    return FRows;
}

QStringList TRecordingSink::Indicators() const
{
    QMutexLocker lock(&FLock);
    return FIndicators;
}

void TRecordingSink::MsgError(const QString& text)
{
    QMutexLocker lock(&FLock);
    FErrors << text;
    FSequence << "error " + text;
    ++FCalls;
}

QStringList TRecordingSink::Errors() const
{
    QMutexLocker lock(&FLock);
    return FErrors;
}

QStringList TRecordingSink::CameraCommands() const
{
    QMutexLocker lock(&FLock);
    return FCameraCommands;
}

QList<qint64> TRecordingSink::CameraCommandTimes() const
{
    QMutexLocker lock(&FLock);
    return FCameraTimes;
}

QList<TRecordingSink::TSound> TRecordingSink::Sounds() const
{
    QMutexLocker lock(&FLock);
    return FSounds;
}

QList<TRecordingSink::TMail> TRecordingSink::Mails() const
{
    QMutexLocker lock(&FLock);
    return FMails;
}

QHash<QUuid, bool> TRecordingSink::Enabled() const
{
    QMutexLocker lock(&FLock);
    return FEnabled;
}

int TRecordingSink::ProgressUpdates() const
{
    QMutexLocker lock(&FLock);
    return FProgress;
}

int TRecordingSink::ProgressHidden() const
{
    QMutexLocker lock(&FLock);
    return FHidden;
}

int TRecordingSink::Restores() const
{
    QMutexLocker lock(&FLock);
    return FRestores;
}

int TRecordingSink::Repaints() const
{
    QMutexLocker lock(&FLock);
    return FRepaints;
}

int TRecordingSink::Calls() const
{
    QMutexLocker lock(&FLock);
    return FCalls;
}

QStringList TRecordingSink::Sequence() const
{
    QMutexLocker lock(&FLock);
    return FSequence;
}

// Texts, the minimized flag, the hook, FRealMail and the clock survive a Clear.
void TRecordingSink::Clear()
{
    QMutexLocker lock(&FLock);
    FRows.clear();
    FIndicators.clear();
    FCameraCommands.clear();
    FCameraTimes.clear();
    FErrors.clear();
    FSounds.clear();
    FMails.clear();
    FEnabled.clear();
    FSequence.clear();
    FProgress = FHidden = FRestores = FRepaints = FCalls = 0;
}

// ---- site ----

TFireTestSite::TFireTestSite() = default;

// Master's plan and camera lists hold pointers added by AddPlan and AddCamera; they are emptied in
// the destructor body, before the members are destroyed.
TFireTestSite::~TFireTestSite()
{
    Master.VirtualZones().clear();
    Master.AllCameras().clear();
}

TPanelObject* TFireTestSite::AddPanel(const QString& name, int port, int type, int timeoutMs)
{
    auto panel = std::make_unique<TPanelObject>(TProgramMode::Monitor);
    panel->SetName(name);
    panel->SetCustomName(name);
    panel->SetIP(QStringLiteral("127.0.0.1"));
    panel->Setport(QString::number(port));
    panel->SetPanelType(static_cast<std::int16_t>(type));
    // Comm params are created before the time-outs are set on them.
    panel->setCommparams();
    panel->CommParams()->TimeOut = timeoutMs;
    panel->CommParams()->ConnectTimeOut = timeoutMs;
    return Master.AddPanel(std::move(panel));
}

TzoneObject* TFireTestSite::AddZone(TPanelObject* panel, int index, const QString& name)
{
    auto zone = std::make_unique<TzoneObject>(TProgramMode::Monitor);
    zone->SetName(name);
    zone->SetCustomName(name);
    zone->SetxmlZoneIndex(index);
    zone->SetZIndex(QString::number(index));
    zone->SetPanelID(panel->ID());
    return panel->AddZone(std::move(zone));
}

TsensorObject* TFireTestSite::AddDevice(TzoneObject* zone, const QString& typeCode, int loop, int number,
    const QString& name, TvirtualZoneObject* plan)
{
    auto device = std::make_unique<TsensorObject>(TProgramMode::Monitor);
    device->SetName(name);
    device->SetCustomName(name);
    device->SetPanelID(zone->PanelID());
    device->SetZoneID(zone->ID());
    device->SetsensType(typeCode);
    device->SetloopIndex(QString::number(loop));
    device->SetNumberinTview(QString::number(number));
    device->setSensorType();
    TsensorObject* added = zone->AddSensor(std::move(device));
    // For a zone with a panel, the device's loop is switched on at that panel and the device
    // shares the panel's comm params.
    if (zone->Panel()) {
        zone->Panel()->setLoop(loop, true);
        added->SetCommParams(zone->Panel()->CommParams());
    }
    if (plan)
        Place(added, plan);
    return added;
}

TsensorObject* TFireTestSite::AddCamera(TzoneObject* zone, const QString& name, TvirtualZoneObject* plan)
{
    auto camera = std::make_unique<TsensorObject>(TProgramMode::Monitor);
    camera->SetName(name);
    camera->SetCustomName(name);
    camera->SetPanelID(zone->PanelID());
    camera->SetZoneID(zone->ID());
    camera->SetsensType(QStringLiteral("3E7"));
    camera->setSensorType();
    TsensorObject* added = zone->AddSensor(std::move(camera));
    Master.AllCameras().append(added);
    if (plan)
        Place(added, plan);
    return added;
}

TvirtualZoneObject* TFireTestSite::AddPlan(const QString& name)
{
    FPlans.push_back(std::make_unique<TvirtualZoneObject>(QImage(), name));
    Master.VirtualZones().append(FPlans.back().get());
    return FPlans.back().get();
}

TzoneObject* TFireTestSite::CopyOn(TzoneObject* zone, TvirtualZoneObject* plan)
{
    TzoneObject* copy = nullptr;
    // A plan keeps one copy of each zone: a second device of the same zone reuses the copy made
    // for the first.
    if (plan->CheckZoneCreated(zone->ID(), copy))
        return copy;
    return plan->AddZone(TzoneObject::CreateShadow(*zone, plan->ID()));
}

void TFireTestSite::Place(TsensorObject* device, TvirtualZoneObject* plan, bool added)
{
    // The device is referred to by its zone's copy on the plan and listed in the plan's sensors;
    // added defaults as declared.
    CopyOn(device->Zone(), plan)->ReferSensor(device);
    plan->sensors.append(device);
    device->SetVzoneID(plan->ID());
    device->Setadded(added);
}

void TFireTestSite::SetReceivers(
    TPanelObject* panel, const QList<QPair<QString, QList<TEventType>>>& receivers, int smtpPort)
{
    auto list = std::make_shared<TEmailSettingsList>();
    for (const auto& [address, events] : receivers) {
        TEmailSettings s;
        // A port of 0 or less leaves the SMTP host empty.
        s.SetSmtpHost(smtpPort > 0 ? QStringLiteral("127.0.0.1") : QString());
        s.SetSmtpPort(smtpPort);
        s.SetUsername(QStringLiteral("alarm@vantor.test"));
        s.SetDisplayName(QStringLiteral("Vantor"));
        s.SetReceiverName(address);
        s.SetReceiverEmail(address);
        s.SetEvents(events);
        list->append(s);
    }
    panel->SetEmailSettings(list);
}

// ---- mail ----

TSmtpSink::TSmtpSink()
    : SmtpSinkProcess(
        QDir::current().filePath(QStringLiteral("mail-%1").arg(QUuid::createUuid().toString(QUuid::Id128))),
        { QStringLiteral("--mode"), QStringLiteral("plain") })
{
}

// ---- records and files ----

void CreateEventTypes()
{
    // The database is created first; the table is created only if it does not exist, then the 16
    // rows are inserted with ids 1 to 16.
    TScopedConnection con(QStringLiteral("event-types"));
    TVantorDatabase::create_db(con.Database(), TProgramMode::Monitor);
    QSqlQuery q(con.Database());
    TVantorDatabase::Exec(q,
        QStringLiteral("CREATE TABLE IF NOT EXISTS EventType (etId INTEGER, etDescription TEXT, "
                       "etLogRowColor INTEGER, etLogRowTextColor INTEGER)"));
    for (int i = 0; i < EventTypeNames.size(); ++i)
        TVantorDatabase::Exec(
            q, QStringLiteral("INSERT INTO EventType VALUES (?, ?, 0, 0)"), { i + 1, EventTypeNames.at(i) });
}

qint32 EventTypeId(const QString& description)
{
    // "Fire" becomes "fire" at index 9, so its id is 10; an unknown name gives -1 + 1 = 0.
    return static_cast<qint32>(EventTypeNames.indexOf(description.toLower()) + 1);
}

QStringList ReadLogLines(const QString& name)
{
    // Read from log/<name> under the current directory; a missing file gives an empty list.
    QFile file(QDir::current().filePath(QStringLiteral("log/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    // Lines are split on CRLF and empty ones dropped.
    for (const QString& line :
        QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        // "<time stamp>: <text>": the stamp holds ": " only in its time part, which has no blank after it.
        const int at = line.indexOf(QStringLiteral(": "));
        lines << (at >= 0 ? line.mid(at + 2) : line);
    }
    return lines;
}

bool WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout)
{
    return vantor::test::waitUntil(pred, timeout);
}

} // namespace vantor::test
