/*
 * Builds alarm mail subjects and bodies from translated labels. One translator, shared by every
 * thread, is published by SetTranslator and read by L. The header and line helpers build the
 * body's header and each "label: value" line. Both Prepare methods share one layout: header,
 * event, an optional device line, panel, plan and footer.
 */
#include "records/email_body_helper.h"

#include "records/date_texts.h"

#include <QLocale>
#include <QMutex>

#include <memory>

namespace {

QMutex translatorLock;
// A shared_ptr guarded by a mutex lets L copy the pointer briefly and call the translator
// unlocked; a translator replaced meanwhile lives until the last copy is dropped.
std::shared_ptr<const TEmailBodyHelper::TTranslator> translator;

const QChar CR(u'\r');

QString header(const QDateTime& now)
{
    const QLocale locale;
    return TEmailBodyHelper::L(QStringLiteral("label_smtp_body_message_header")) + QStringLiteral(": ")
        + TDateTexts::ShortDate(now.date(), locale) + QLatin1Char(' ')
        + TDateTexts::LongTime(now.time(), locale) + CR + CR;
}

QString line(const char* key, const QString& value)
{
    return TEmailBodyHelper::L(QString::fromLatin1(key)) + QStringLiteral(": ") + value + CR;
}

} // namespace

void TEmailBodyHelper::SetTranslator(TTranslator fn)
{
    // An empty function publishes null, so L then returns empty text.
    auto published = fn ? std::make_shared<const TTranslator>(std::move(fn)) : nullptr;
    QMutexLocker lock(&translatorLock);
    translator = std::move(published);
}

QString TEmailBodyHelper::L(const QString& key)
{
    std::shared_ptr<const TTranslator> fn;
    {
        QMutexLocker lock(&translatorLock);
        fn = translator;
    }
    return fn ? (*fn)(key) : QString();
}

QString TEmailBodyHelper::GetSubject()
{
    return L(QStringLiteral("label_smtp_subject"));
}

QString TEmailBodyHelper::PrepareFelkBody(const QString& planData, const QString& panelData,
    const QString& zoneData, const QString& sensorData, const QString& event, const QDateTime& now)
{
    QString body = header(now);
    body += line("label_smtp_body_message_event", event);
    if (!zoneData.isEmpty())
        body += line("label_smtp_body_message_sensor", zoneData);
    else if (!sensorData.isEmpty())
        body += line("label_smtp_body_message_sensor", sensorData);
    body += line("label_smtp_body_message_panel", panelData);
    if (!planData.isEmpty())
        body += line("label_smtp_body_message_plan", planData) + CR;
    body += L(QStringLiteral("label_smtp_body_message_footer")) + CR;
    return body;
}

QString TEmailBodyHelper::PrepareVostrelBody(const QString& planData, const QString& panelData,
    const QString& areaData, const QString& zoneData, const QString& pgmData, const QString& event,
    const QDateTime& now)
{
    QString body = header(now);
    body += line("label_smtp_body_message_event", event);
    // The first non-empty of area, zone and output is used: with only zone and output given, the
    // zone is shown.
    const QString device = !areaData.isEmpty() ? areaData : !zoneData.isEmpty() ? zoneData : pgmData;
    if (!device.isEmpty())
        body += line("label_smtp_body_message_sensor", device);
    body += line("label_smtp_body_message_panel", panelData);
    body += line("label_smtp_body_message_plan", planData) + CR;
    body += L(QStringLiteral("label_smtp_body_message_footer")) + CR;
    return body;
}
