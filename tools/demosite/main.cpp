// demosite: writes the demo working folder that scripts/run starts the programs in.
//   demosite --out FOLDER [--fire-port P] [--vostrel-port P] [--kelto-port P]
// The site: two fire panels (zones, detectors, a camera each), one Vostrel and one Kelto panel, two drawn
// plans and the system plan, items placed and unplaced. Panel n of a family listens on 127.0.0.1 at the
// family's port + n, where scripts/run starts its simulators. Also written: "panels.txt" (one line per
// panel: family, port), "simulators/<family>.init" (the commands that set the simulators up for the
// site: fire detectors at rest; room for every intruder item, the panels' PC ID, the user code 1234 that
// the intruder commands take, zones that may be bypassed), and the database with the silent-login account
// of the settings in force and the journal's event types.
#include "model/panel_object.h"
#include "model/sensor_object.h"
#include "model/vantor_settings.h"
#include "model/zone_object.h"
#include "project/project_file_set.h"
#include "project/save_kvp_thread.h"
#include "records/open_scope.h"
#include "records/records_shutdown.h"
#include "records/scoped_connection.h"
#include "records/user_list.h"
#include "records/user_store.h"
#include "records/vantor_database.h"
#include "site_fixture.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygonF>
#include <QSqlQuery>

#include <cstdio>
#include <exception>

namespace {

int fail(const QString& why)
{
    std::fprintf(stderr, "demosite: %s\n", qPrintable(why));
    return 1;
}

// The journal's event types with the colours of their rows (background, text).
struct TDemoEventType {
    const char* Description;
    quint32 Background;
    quint32 Text;
};
constexpr TDemoEventType EventTypes[] = {
    { "active", 0xFFFFF3C4, 0xFF5A4500 },
    { "alarm", 0xFFFFD6D6, 0xFF8B0000 },
    { "attention", 0xFFFFE8C7, 0xFF7A3E00 },
    { "break", 0xFFFFE8C7, 0xFF7A3E00 },
    { "command", 0xFFE3ECFF, 0xFF1B3A73 },
    { "common", 0xFFFFFFFF, 0xFF000000 },
    { "disabled", 0xFFE6E6E6, 0xFF404040 },
    { "error", 0xFFFFE0E0, 0xFF8B0000 },
    { "fault", 0xFFFFEBCC, 0xFF7A3E00 },
    { "fire", 0xFFB22222, 0xFFFFFFFF },
    { "login", 0xFFE8F5E9, 0xFF1B5E20 },
    { "normal", 0xFFE8F5E9, 0xFF1B5E20 },
    { "offline", 0xFFD9D9D9, 0xFF303030 },
    { "online", 0xFFE8F5E9, 0xFF1B5E20 },
    { "prealarm", 0xFFFFE0B2, 0xFF8A4B00 },
    { "short", 0xFFFFEBCC, 0xFF7A3E00 },
};

// The demo's own plan icons: a ceiling detector, and a camera.
QImage DetectorIcon()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xB2, 0x22, 0x22), 3));
    painter.setBrush(QColor(0xF5, 0xF5, 0xF5));
    painter.drawEllipse(QRectF(3, 3, 26, 26));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xB2, 0x22, 0x22));
    painter.drawEllipse(QRectF(12, 12, 8, 8));
    return image;
}

QImage CameraIcon()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1B, 0x3A, 0x73));
    painter.drawRoundedRect(QRectF(2, 9, 20, 15), 3, 3);
    painter.drawPolygon(QPolygonF({ QPointF(22, 13), QPointF(30, 9), QPointF(30, 24), QPointF(22, 20) }));
    painter.setBrush(QColor(0xE3, 0xEC, 0xFF));
    painter.drawEllipse(QRectF(7, 12, 9, 9));
    return image;
}

// Demo fire devices: optical, thermal and combined detectors; in the last drawn zone of the last panel output
// modules of one, two and four outputs, so that each device popup of the monitor can be tried.
const char* const DetectorTypes[] = { "26", "24", "28" };
const char* const ModuleTypes[] = { "23", "21", "1C" };

// What the demo's intruder panels send and what their operators type in the code prompt.
const QString DemoPcId = QStringLiteral("4321");
const QString DemoUserCode = QStringLiteral("1234");

// The simulator commands for intruder panel n: room for every item the demo's panels hold (so that their
// pollers ask for all of them), the panel's PC ID and the user code, and every zone (and Kelto siren)
// closed with remote bypass allowed (status bit 7), so that the operator can bypass it.
QStringList simulatorSetUp(int n, const QString& pcId, bool kelto)
{
    QStringList commands { QStringLiteral("counts %1 8 32 16").arg(n),
        QStringLiteral("pcid %1 %2").arg(n).arg(pcId), QStringLiteral("code %1 %2").arg(n).arg(DemoUserCode) };
    for (int position = 0; position < 32; ++position)
        commands << QStringLiteral("set %1 zone %2 0x81").arg(n).arg(position);
    for (int position = 0; kelto && position < 16; ++position)
        commands << QStringLiteral("set %1 siren %2 0x81").arg(n).arg(position);
    return commands;
}

} // namespace

int main(int argc, char** argv)
{
    // The site's pictures are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption out(
        QStringLiteral("out"), QStringLiteral("The demo folder."), QStringLiteral("FOLDER"));
    const QCommandLineOption firePort(QStringLiteral("fire-port"), QStringLiteral("First fire panel's port."),
        QStringLiteral("P"), QStringLiteral("15502"));
    const QCommandLineOption vostrelPort(QStringLiteral("vostrel-port"),
        QStringLiteral("First Vostrel panel's port."), QStringLiteral("P"), QStringLiteral("15600"));
    const QCommandLineOption keltoPort(QStringLiteral("kelto-port"),
        QStringLiteral("First Kelto panel's port."), QStringLiteral("P"), QStringLiteral("15700"));
    parser.addOptions({ out, firePort, vostrelPort, keltoPort });
    parser.addHelpOption();
    parser.process(app);
    if (!parser.isSet(out))
        return fail(QStringLiteral("--out is missing"));

    const QString folder = QDir(parser.value(out)).absolutePath();
    if (!QDir().mkpath(QDir(folder).filePath(QStringLiteral("config/images"))))
        return fail(QStringLiteral("cannot make ") + folder);
    try {
        vantor::fixture::TSiteOptions options;
        options.FirePanels = 2;
        options.ZonesPerPanel = 2;
        options.DetectorsPerZone = 3;
        options.Plans = 2;
        options.VostrelPanels = 1;
        options.KeltoPanels = 1;
        vantor::fixture::TSite site(options);

        QStringList panels;
        const QString loopback = QStringLiteral("127.0.0.1");
        int n = 0;
        // Fire panels of the simulator's layout, each device of loop 1 at an address of its own, so that
        // scripts/run can put them at rest and tools/raise_alarm can set one of them in fire.
        QStringList fireInit;
        for (TPanelObject* panel : site.Master.Panels()) {
            const int port = parser.value(firePort).toInt() + n;
            panel->SetIP(loopback);
            panel->Setport(QString::number(port));
            panel->SetPanelType(0);
            panels << QStringLiteral("fire %1").arg(port);
            fireInit << QStringLiteral("@%1 autochange off").arg(n);
            int number = 1;
            int row = 0;
            for (TzoneObject* zone : panel->Zones()) {
                const bool modules = panel == site.Master.Panels().last()
                    && zone == panel->Zones().At(options.ZonesPerPanel - 1);
                int modulesPlaced = 0;
                int column = 0;
                for (TsensorObject* device : zone->sensors()) {
                    // Spread over the plan (in percent of its size): a row per zone, one panel to each
                    // half, so that no two items hide each other.
                    device->SetPosX(8 + 45 * n + 11 * column++);
                    device->SetPosY(18 + 16 * row);
                    device->SetIcon(device->IsCamera() ? CameraIcon() : DetectorIcon());
                    device->SetImageSize(4);
                    if (device->IsCamera())
                        continue;
                    device->SetsensType(QString::fromLatin1(
                        modules ? ModuleTypes[modulesPlaced++ % 3] : DetectorTypes[(number - 1) % 3]));
                    device->SetloopIndex(QStringLiteral("1"));
                    device->SetNumberinTview(QString::number(number));
                    device->setSensorType();
                    fireInit << QStringLiteral("@%1 state 1 %2 6").arg(n).arg(number);
                    ++number;
                }
                ++row;
            }
            fireInit << QStringLiteral("@%1 autochange on").arg(n);
            ++n;
        }
        // Each intruder simulator expects the PC ID its panel sends and the demo's user code; the
        // intruder commands open a session with them.
        QStringList vostrelInit;
        QStringList keltoInit;
        n = 0;
        for (const auto& panel : site.VostrelPanels) {
            panel->IP = loopback;
            panel->Port = static_cast<std::uint16_t>(parser.value(vostrelPort).toInt() + n);
            panel->PCID = DemoPcId;
            panels << QStringLiteral("vostrel %1").arg(panel->Port);
            vostrelInit << simulatorSetUp(n++, panel->PCID, false);
        }
        n = 0;
        for (const auto& panel : site.KeltoPanels) {
            panel->IP = loopback;
            panel->Port = static_cast<quint16>(parser.value(keltoPort).toInt() + n);
            panel->PCID = DemoPcId;
            panels << QStringLiteral("kelto %1").arg(panel->Port);
            keltoInit << simulatorSetUp(n++, panel->PCID, true);
        }

        TsaveWorker save(TProjectFileSet::RootFileName, &site.Master, site.Plans, folder);
        save.VostrelMasterObj = &site.Vostrel;
        save.KeltoMasterObj = &site.Kelto;
        save.Execute();
        if (!save.Ferr.isEmpty())
            return fail(QStringLiteral("saving the project: ") + save.Ferr);

        QDir(folder).mkpath(QStringLiteral("simulators"));
        QFile init(QDir(folder).filePath(QStringLiteral("simulators/fire.init")));
        if (!init.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(QStringLiteral("cannot write simulators/fire.init"));
        init.write((fireInit.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        init.close();

        for (const char* family : { "vostrel", "kelto" }) {
            const bool vostrel = qstrcmp(family, "vostrel") == 0;
            const QStringList& commands = vostrel ? vostrelInit : keltoInit;
            QFile file(
                QDir(folder).filePath(QStringLiteral("simulators/%1.init").arg(QLatin1String(family))));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return fail(QStringLiteral("cannot write ") + file.fileName());
            file.write((commands.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        }

        QFile list(QDir(folder).filePath(QStringLiteral("panels.txt")));
        if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(QStringLiteral("cannot write panels.txt"));
        list.write((panels.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        list.close();

        // The database as the monitor sets it up, with the account its silent login tries.
        QDir::setCurrent(folder);
        {
            TScopedConnection connection(QStringLiteral("demosite"));
            TVantorDatabase::check_db(connection.Database(), TProgramMode::Monitor);
            const QString account
                = TVantorSettings::Value(QStringLiteral("security/silentLoginUser"), QStringLiteral("user"))
                      .toString();
            if (!TUserStore::UserNameExists(connection.Database(), account))
                TUserStore::AddUser(connection.Database(), account, TVantorSettings::SilentLoginPassword(),
                    UserLevelMaintenance);
            // The program only reads the event types: the demo brings its own.
            TOpenScope open(connection.Database());
            QSqlQuery q(connection.Database());
            TVantorDatabase::Exec(q,
                QStringLiteral("CREATE TABLE IF NOT EXISTS EventType (etId INTEGER, etDescription TEXT, "
                               "etLogRowColor INTEGER, etLogRowTextColor INTEGER)"));
            TVantorDatabase::Exec(q, QStringLiteral("DELETE FROM EventType"));
            int id = 1;
            for (const TDemoEventType& type : EventTypes)
                TVantorDatabase::Exec(q, QStringLiteral("INSERT INTO EventType VALUES (?, ?, ?, ?)"),
                    { id++, QString::fromLatin1(type.Description), qint64(type.Background),
                        qint64(type.Text) });
        }
        TRecordsShutdown::Run();
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    std::printf("demo site written to %s\n", qPrintable(folder));
    return 0;
}
