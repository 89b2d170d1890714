#include "records/va_vod_helper.h"

#include "model/services/fire_alarm_button.h"
#include "model/services/vantor_log.h"
#include "model/services/vantor_settings.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

namespace {

bool onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

// Runs step on the GUI thread: now when called there, else queued for it (nothing without an
// application: there is no button then either).
void onGui(void (*step)())
{
    if (onGuiThread())
        step();
    else if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, step, Qt::QueuedConnection);
}

} // namespace

const QString TVaVodHelper::KeyPort = QStringLiteral("relays/soundRelayPort");

const QStringList& TVaVodHelper::SoundFiles()
{
    static const QStringList files { QStringLiteral("alarm.wav"), QStringLiteral("connect.wav"),
        QStringLiteral("error.wav"), QStringLiteral("fire.wav"), QStringLiteral("notify.wav"),
        QStringLiteral("warning.wav") };
    return files;
}

std::uint16_t TVaVodHelper::ConfiguredPort()
{
    bool ok = false;
    const uint port = TVantorSettings::Value(KeyPort, DefaultPort).toUInt(&ok);
    return ok && port > 0 && port <= 65535 ? static_cast<std::uint16_t>(port) : DefaultPort;
}

TVaVodHelper::TVaVodHelper()
    : TVaVodHelper(QStringLiteral("127.0.0.1"), ConfiguredPort())
{
}

TVaVodHelper::TVaVodHelper(const QString& host, std::uint16_t port, int connectTimeoutMs, int readTimeoutMs)
    : FHost(host)
    , FPort(port)
    , FConnectTimeoutMs(connectTimeoutMs)
    , FReadTimeoutMs(readTimeoutMs)
{
}

int TVaVodHelper::SongMatch(const QString& fileName)
{
    return static_cast<int>(SoundFiles().indexOf(fileName));
}

void TVaVodHelper::SetFireAlarmButton(TFireAlarmButton* button)
{
    FButton = button;
    if (button == nullptr)
        FBlinking.store(false);
}

void TVaVodHelper::BringUpFireButton()
{
    if (FButton == nullptr || FBlinking.load())
        return;
    try {
        if (FButton->ShowAndBlink())
            FBlinking.store(true);
    } catch (...) {
        TVantorLog::Caught("TVaVodHelper: fire alarm button");
    }
}

void TVaVodHelper::EndBlink()
{
    FBlinking.store(false);
    if (FButton == nullptr)
        return;
    try {
        FButton->StopBlink();
    } catch (...) {
        TVantorLog::Caught("TVaVodHelper: fire alarm button");
    }
}

void TVaVodHelper::PlaySong(int songN, const QString& cmd)
{
    PlaySong(songN, cmd, false);
}

void TVaVodHelper::PlaySong(int songN, const QString& cmd, bool fireButton)
{
    if (fireButton && songN == FireSong)
        onGui(&TVaVodHelper::BringUpFireButton);
    Post(TSoundRequestQueue::TKind::Play, songN, cmd);
}

void TVaVodHelper::StopSound()
{
    onGui(&TVaVodHelper::EndBlink);
    Post(TSoundRequestQueue::TKind::Stop);
}

void TVaVodHelper::ShutDown()
{
    // Queued behind what was asked before it, so the relay plays or stops those first; then waited for,
    // within a bound, because it is sent when the program ends. A relay that has not taken it by then
    // gets it from the records' shut-down, which gives the queue a bounded time of its own.
    const std::uint64_t id = Post(TSoundRequestQueue::TKind::Shutdown);
    if (id != 0 && !TSoundRequestQueue::Instance().WaitHandled(id, ShutDownWaitMs))
        TVantorLog::Warning(
            "TVaVodHelper::ShutDown", QStringLiteral("the sound relay has not taken the shut-down yet"));
}

bool TVaVodHelper::WaitIdle(int timeoutMs)
{
    return TSoundRequestQueue::Instance().WaitIdle(timeoutMs);
}

std::uint64_t TVaVodHelper::Post(TSoundRequestQueue::TKind kind, int songN, const QString& verb) const
{
    TSoundRequestQueue::TRequest request;
    request.Host = FHost;
    request.Port = FPort;
    request.ConnectTimeoutMs = FConnectTimeoutMs;
    request.ReadTimeoutMs = FReadTimeoutMs;
    request.Kind = kind;
    request.SongNumber = songN;
    request.Verb = verb;
    return TSoundRequestQueue::Instance().Post(request);
}
