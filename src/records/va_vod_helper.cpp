#include "records/va_vod_helper.h"

#include "model/vantor_log.h"
#include "records/sounder.h"

#include <QStringList>

const QStringList& TVaVodHelper::SoundFiles()
{
    static const QStringList files {QStringLiteral("alarm.wav"),  QStringLiteral("connect.wav"),
                                    QStringLiteral("error.wav"),  QStringLiteral("fire.wav"),
                                    QStringLiteral("notify.wav"), QStringLiteral("warning.wav")};
    return files;
}

TVaVodHelper::TVaVodHelper(const QString& host, std::uint16_t port, int connectTimeoutMs, int readTimeoutMs)
    : FHost(host), FPort(port), FConnectTimeoutMs(connectTimeoutMs), FReadTimeoutMs(readTimeoutMs)
{
}

int TVaVodHelper::SongMatch(const QString& fileName)
{
    return static_cast<int>(SoundFiles().indexOf(fileName));
}

void TVaVodHelper::PlaySong(int songN, const QString& cmd)
{
    try {
        TSounder sounder(FHost, FPort, FConnectTimeoutMs, FReadTimeoutMs);
        sounder.SetSongNumber(songN);
        sounder.SetCMD(cmd);
        sounder.PlaySound();
    } catch (...) {
        // never raised into the caller
        TVantorLog::Caught("TVaVodHelper::PlaySong");
    }
}

void TVaVodHelper::StopSound()
{
    FBlinking.store(false);
    try {
        TSounder sounder(FHost, FPort, FConnectTimeoutMs, FReadTimeoutMs);
        sounder.StopSound();
    } catch (...) {
        TVantorLog::Caught("TVaVodHelper::StopSound");
    }
}

void TVaVodHelper::ShutDown()
{
    try {
        TSounder sounder(FHost, FPort, FConnectTimeoutMs, FReadTimeoutMs);
        sounder.ShutDown();
    } catch (...) {
        TVantorLog::Caught("TVaVodHelper::ShutDown");
    }
}
