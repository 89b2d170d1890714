#pragma once
// Subject and body texts of alarm mails. Texts come from the language selected in the monitor through
// a translator that any thread may call (senders and link threads build mails off the GUI thread).
// Body lines end with a single CR; the sender turns them into CR LF on the wire.
#include <QDateTime>
#include <QString>

#include <functional>

class TEmailBodyHelper {
public:
    TEmailBodyHelper() = delete;

    // key -> text of the current language, empty when the key is missing. The function must be safe
    // to call from any thread (for example it holds its own copy of the language table).
    using TTranslator = std::function<QString(const QString& key)>;
    // Publishes the translator of the language now selected; replaces the previous one as a whole.
    static void SetTranslator(TTranslator translator);
    // The text of a key in the current language; empty without a translator or for a missing key.
    static QString L(const QString& key);

    static QString GetSubject();
    // Fire panel events: the device line shows the zone when given, else the sensor; the plan line
    // only when a plan is given.
    static QString PrepareFelkBody(const QString& planData, const QString& panelData, const QString& zoneData,
        const QString& sensorData, const QString& event, const QDateTime& now = QDateTime::currentDateTime());
    // Intruder panel events: the device line shows the first of area, zone, output that is given; the
    // plan line is always there.
    static QString PrepareVostrelBody(const QString& planData, const QString& panelData,
        const QString& areaData, const QString& zoneData, const QString& pgmData, const QString& event,
        const QDateTime& now = QDateTime::currentDateTime());
};
