// The watchdesk program as scripts/run starts it: on the demo site, with the relay stand-ins it starts
// itself, without anybody at the screen; it saves a picture of the loaded window and closes in order.
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#ifdef VANTOR_WATCHDESK

namespace {

quint16 freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

void tellToEnd(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (socket.waitForConnected(1000)) {
        // The camera relay reads lines; the sound relay reads up to the "~" and ignores the rest.
        socket.write("cmd:shutdown~\r\n");
        socket.waitForBytesWritten(1000);
    }
}

TEST(ProgramRun, TheDemoSiteLoadsIsPicturedAndClosesInOrder)
{
    const QString work = QDir::current().filePath("demo");
    QProcess builder;
    builder.start(VANTOR_DEMOSITE, { "--out", work });
    ASSERT_TRUE(builder.waitForFinished(60000));
    ASSERT_EQ(builder.exitCode(), 0) << builder.readAllStandardError().toStdString();
    const QDir source(VANTOR_SOURCE_DIR "/assets/lang");
    for (const char* entry : { "languages.txt", "English/English.txt", "English/English.png" }) {
        QDir().mkpath(QFileInfo(work + "/lang/" + entry).absolutePath());
        ASSERT_TRUE(QFile::copy(source.filePath(entry), work + "/lang/" + entry));
    }

    const quint16 camPort = freePort();
    const quint16 soundPort = freePort();
    {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Morvick", "Vantor");
        settings.setValue("relays/camrelay", VANTOR_CAMRELAY);
        settings.setValue("relays/camrelayArguments", QStringList { "--port", QString::number(camPort) });
        settings.setValue("relays/soundrelay", VANTOR_SOUNDRELAY);
        settings.setValue("relays/soundrelayArguments", QStringList { "--port", QString::number(soundPort) });
        settings.setValue("relays/camRelayPort", camPort);
        settings.setValue("relays/soundRelayPort", soundPort);
    }

    QProcess program;
    program.setWorkingDirectory(work);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", QDir::current().filePath("runtime"));
    QDir().mkpath(QDir::current().filePath("runtime"));
    program.setProcessEnvironment(env);
    const QString picture = work + "/screenshot.png";
    program.start(VANTOR_WATCHDESK, { "--screenshot", picture });
    const bool ended = program.waitForFinished(90000);
    tellToEnd(camPort);
    tellToEnd(soundPort);
    ASSERT_TRUE(ended);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    const QImage shot(picture);
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(shot.width(), 300);

    QFile log(work + "/log/VantorLog.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("Login successful: user"));
    EXPECT_TRUE(text.contains("Closing  -  OPERATION FELK / TARVO"));
    EXPECT_TRUE(text.contains("Closed  -  Thread Manager [ALL VOSTREL THREADS]"));
    // The window started both relays it was given (the stand-ins) once the site was read.
    EXPECT_FALSE(text.contains("camrelay not started"));
    EXPECT_FALSE(text.contains("soundrelay not started"));
    EXPECT_TRUE(text.contains("Login successful: user"));
}

} // namespace

#endif
