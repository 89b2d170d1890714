/*
 * Default bodies of the sink's non-abstract hooks: sound and mail go straight to the model's
 * requester and sender, texts come from the mail translator, and the load progress calls do
 * nothing.
 */
#include "intruder_link/intruder_link_sink.h"

#include "model/services/sound_requester.h"
#include "records/email_body_helper.h"
#include "records/email_sender.h"
#include "records/va_vod_helper.h"

void TIntruderLinkSink::PlaySong(int songN, const QString& cmd, bool)
{
    TSoundRequester::Request(songN, cmd);
}

void TIntruderLinkSink::SendAlarmMail(const TEmailSettings& receiver, const QString& body)
{
    TEmailSender::Post(receiver, body);
}

void TIntruderLinkSink::UpdateLoadProgress(const TLoadProgress&)
{
}

void TIntruderLinkSink::SetLoadProgressVisible(bool)
{
}

QString TIntruderLinkSink::translateMessage(const QString& key) const
{
    return TEmailBodyHelper::L(key);
}

// Debug lines stay off unless an implementation overrides this.
bool TIntruderLinkSink::DebugMode() const
{
    return false;
}

bool TIntruderLinkSink::FireAlarmBlinking() const
{
    return TVaVodHelper::Blinking();
}
