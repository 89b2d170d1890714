// demosite: writes the demo working folder that scripts/run starts the programs in.
//   demosite --out FOLDER [--fire-port P] [--vostrel-port P] [--kelto-port P]
// The site: two fire panels (zones, detectors, a camera each), one Vostrel and one Kelto panel, two drawn
// plans and the system plan, items placed and unplaced. Panel n of a family listens on 127.0.0.1 at the
// family's port + n, where scripts/run starts its simulators. Also written: "panels.txt" (one line per
// panel: family, port) and the database with the silent-login account of the settings in force.
#include "model/panel_object.h"
#include "model/vantor_settings.h"
#include "project/project_file_set.h"
#include "project/save_kvp_thread.h"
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

#include <cstdio>
#include <exception>

namespace {

int fail(const QString& why)
{
    std::fprintf(stderr, "demosite: %s\n", qPrintable(why));
    return 1;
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
        for (TPanelObject* panel : site.Master.Panels()) {
            const int port = parser.value(firePort).toInt() + n++;
            panel->SetIP(loopback);
            panel->Setport(QString::number(port));
            panels << QStringLiteral("fire %1").arg(port);
        }
        n = 0;
        for (const auto& panel : site.VostrelPanels) {
            panel->IP = loopback;
            panel->Port = static_cast<std::uint16_t>(parser.value(vostrelPort).toInt() + n++);
            panels << QStringLiteral("vostrel %1").arg(panel->Port);
        }
        n = 0;
        for (const auto& panel : site.KeltoPanels) {
            panel->IP = loopback;
            panel->Port = static_cast<quint16>(parser.value(keltoPort).toInt() + n++);
            panels << QStringLiteral("kelto %1").arg(panel->Port);
        }

        TsaveWorker save(TProjectFileSet::RootFileName, &site.Master, site.Plans, folder);
        save.VostrelMasterObj = &site.Vostrel;
        save.KeltoMasterObj = &site.Kelto;
        save.Execute();
        if (!save.Ferr.isEmpty())
            return fail(QStringLiteral("saving the project: ") + save.Ferr);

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
        }
        TRecordsShutdown::Run();
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    std::printf("demo site written to %s\n", qPrintable(folder));
    return 0;
}
