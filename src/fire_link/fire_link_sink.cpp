/*
 * Default mail posting, and translation of a key with a fallback, for every sink.
 */
#include "fire_link/fire_link_sink.h"

#include "records/email_sender.h"

void TFireLinkSink::SendMail(const TEmailSettings& settings, const QString& body)
{
    TEmailSender::Post(settings, body);
}

QString TFireLinkSink::Translate(const QString& key, const QString& fallback)
{
    const QString text = translateMessage(key);
    // An empty translation gives the fallback.
    return text.isEmpty() ? fallback : text;
}
