// What the camera relay stand-in prints: the program that starts it hands it its own output, so every
// line it prints reaches the program's console and logs. A request is printed with the camera's secrets
// masked as the program's own log masks them; the record file its starter asks for keeps the request as
// received.
#include "camera_link_fixture.h"

#include <QHostAddress>
#include <QTcpSocket>

using vantor::test::CameraLinkTest;
using vantor::test::waitUntil;

TEST_F(CameraLinkTest, RelayStandInPrintsRequestsWithTheCamerasSecretsMasked)
{
    TsensorObject* gate = AddCamera(QStringLiteral("Gate"), QStringLiteral("admin"),
        QStringLiteral("S3cr Qz9w"), QStringLiteral("rtsp://cam:Vb7Lm2@10.0.0.5:554/live?token=Tk9xQ2"));
    TsensorObject* yard = AddCamera(
        QStringLiteral("Yard"), {}, {}, QStringLiteral("http://10.0.0.6/video.cgi?user=yd&pwd=Hq4Zr8"));
    StartRelay({ QStringLiteral("stopped"), QStringLiteral("stopped") });
    StartLink();

    // The program's own requests.
    PostCommand(QStringLiteral("CMD WRITE|create|0|ended "));
    PostCommand(QStringLiteral("CMD WRITE|create|1|ended "));
    const QString gateCreate = QStringLiteral("cmd:create:") + gate->StringID()
        + QStringLiteral(":Gate:admin:S3cr Qz9w:rtsp://cam:Vb7Lm2@10.0.0.5:554/live?token=Tk9xQ2~");
    ASSERT_TRUE(waitUntil([&] { return Relay->Commands().contains(gateCreate); }))
        << "the record keeps the request as received";
    const QString printedCreates[] = {
        QStringLiteral("CMD cmd:create:") + gate->StringID()
            + QStringLiteral(":Gate:***:***:rtsp://***@10.0.0.5:554/live?***~"),
        QStringLiteral("CMD cmd:create-direct:") + yard->StringID()
            + QStringLiteral(":Yard:http://10.0.0.6/video.cgi?***~"),
    };
    for (const QString& line : printedCreates)
        EXPECT_TRUE(waitUntil([&] { return Relay->Printed().contains(line); })) << line.toStdString();

    // Lines as any peer may send them, one a connection.
    const QString id = gate->StringID();
    const struct {
        QString sent;
        QString printed;
    } lines[] = {
        // Cut short: no "~".
        { "cmd:create:" + id + ":Door:admin:S3cr Qz9w:rtsp://10.0.0.9/a",
            "cmd:create:" + id + ":Door:***:***:rtsp://10.0.0.9/a" },
        { "cmd:create:" + id + ":Door:admin:S3cr Qz9w", "cmd:create:" + id + ":Door:***" },
        { "cmd:create-direct:" + id + ":Door:rtsp://admin:S3cr@10.0.0.9/a~",
            "cmd:create-direct:" + id + ":Door:rtsp://***@10.0.0.9/a~" },
        { "cmd:login:admin:S3cr Qz9w~", "cmd:login:***~" },
        { "admin:S3cr Qz9w", "***" },
        { "cmd:focus:" + id + "~", "cmd:focus:" + id + "~" },
        { "cmd:shutdown~", "cmd:shutdown~" },
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.sent.toStdString());
        QTcpSocket peer;
        peer.connectToHost(QHostAddress::LocalHost, Relay->Port());
        ASSERT_TRUE(peer.waitForConnected(5000));
        peer.write(line.sent.toLatin1() + "\r\n");
        ASSERT_TRUE(peer.waitForBytesWritten(5000));
        EXPECT_TRUE(waitUntil([&] { return Relay->Commands().contains(line.sent); }));
        EXPECT_TRUE(waitUntil([&] { return Relay->Printed().contains("CMD " + line.printed); }));
    }

    // Not one secret of the cameras in anything printed, whatever the request.
    const QStringList printed = Relay->Printed();
    ASSERT_FALSE(printed.isEmpty());
    for (const char* secret : { "admin", "S3cr", "Qz9w", "cam:", "Vb7Lm2", "Tk9xQ2", "user=yd", "Hq4Zr8" })
        for (const QString& line : printed)
            EXPECT_FALSE(line.contains(QLatin1String(secret))) << secret << " in: " << line.toStdString();
}
