/*
 * Reads a Vostrel panel's codes and system settings from two DOM nodes into optional records and
 * writes them back. Each property is fetched by ID through the given search function.
 * SaveVostrelGeneralSettingsNode writes the same IDs, so what the constructor reads it can write
 * again. The two records are independent: either may be absent, and the writer leaves out
 * whichever one is.
 */
#include "model/vostrel/vostrel_general_settings.h"

#include "model/services/project_record.h"
#include "model/services/vantor_log.h"

#include <exception>

TVostrelGeneralSettings::TVostrelGeneralSettings(const QDomNode& CodesNode,
    const QDomNode& SystemSettingsNode, const SearchProperty& SearchTarget, TProgramMode mode)
{
    try {
        // The codes are read before the system settings, so a failure while reading them leaves
        // both records unset.
        if (!CodesNode.isNull() && mode == TProgramMode::Designer) {
            const QString eng = SearchTarget(CodesNode, QStringLiteral("ENG_CODE"));
            const QString mai = SearchTarget(CodesNode, QStringLiteral("MAI_CODE"));
            const QString ambush = SearchTarget(CodesNode, QStringLiteral("AMBUSHCODE"));
            // The codes record is made only after all three values have been read, so it is either
            // complete or absent.
            VostrelCodes = std::make_unique<TVostrelCodes>(eng, mai, ambush);
        }
        if (!SystemSettingsNode.isNull()) {
            // The system settings record exists before its fields are filled, so a failure part
            // way through leaves it present with the later fields empty.
            VostrelSystemSettings = std::make_unique<TVostrelSystemSettings>();
            TVostrelSystemSettings& s = *VostrelSystemSettings;
            const QDomNode& n = SystemSettingsNode;
            s.KbdLocking = SearchTarget(n, QStringLiteral("KBDBLOCKING"));
            s.ChimeGlobal = SearchTarget(n, QStringLiteral("CHIMEGLOBAL"));
            s.TroublesSoundmask = SearchTarget(n, QStringLiteral("TROUBLESSOUNDMASK"));
            s.ConfModeTimer = SearchTarget(n, QStringLiteral("CONFMODETIMER"));
            s.AclossDelay = SearchTarget(n, QStringLiteral("ACLOSSDELAY"));
            s.TamperAlarm = SearchTarget(n, QStringLiteral("TAMPERALARM"));
            s.EntryDelayEDAlarm = SearchTarget(n, QStringLiteral("ENTRYDELAYEDALARM"));
            s.HardwareReset = SearchTarget(n, QStringLiteral("HARDWARERESET"));
            s.SystemName = SearchTarget(n, QStringLiteral("SYSTEMNAME"));
            s.EngeneerMenuStyle = SearchTarget(n, QStringLiteral("ENGINEERMENUSTYLE"));
            s.Standard = SearchTarget(n, QStringLiteral("STANDARD"));
            s.SoftwareVersion = SearchTarget(n, QStringLiteral("SOFTWAREVERSION"));
        }
    } catch (const std::exception&) {
        // A settings record is informative only: keep what was read.
        TVantorLog::Caught("TVostrelGeneralSettings");
    }
}

void TVostrelGeneralSettings::SaveVostrelGeneralSettingsNode(
    QXmlStreamWriter& writer, const TVostrelGeneralSettings& settings, const QString& name)
{
    writer.writeStartElement(name);
    writer.writeAttribute(QStringLiteral("ID"), name);
    // A record read in TProgramMode::Monitor has no codes, so saving it writes no VOSTREL_CODES
    // element.
    if (settings.VostrelCodes) {
        const TVostrelCodes& c = *settings.VostrelCodes;
        writer.writeStartElement(QStringLiteral("VOSTREL_CODES"));
        writer.writeAttribute(QStringLiteral("ID"), QStringLiteral("VOSTREL_CODES"));
        TProjectRecord::WriteProperty(writer, QStringLiteral("ENG_CODE"), c.EngCode());
        TProjectRecord::WriteProperty(writer, QStringLiteral("MAI_CODE"), c.MaiCode());
        TProjectRecord::WriteProperty(writer, QStringLiteral("AMBUSHCODE"), c.AmbushCode());
        writer.writeEndElement();
    }
    // Each property ID matches the one the constructor reads, so all twelve settings reload into
    // the same fields.
    if (settings.VostrelSystemSettings) {
        const TVostrelSystemSettings& s = *settings.VostrelSystemSettings;
        writer.writeStartElement(QStringLiteral("VOSTREL_SYSTEMSETTINGS"));
        writer.writeAttribute(QStringLiteral("ID"), QStringLiteral("VOSTREL_SYSTEMSETTINGS"));
        TProjectRecord::WriteProperty(writer, QStringLiteral("KBDBLOCKING"), s.KbdLocking);
        TProjectRecord::WriteProperty(writer, QStringLiteral("CHIMEGLOBAL"), s.ChimeGlobal);
        TProjectRecord::WriteProperty(writer, QStringLiteral("TROUBLESSOUNDMASK"), s.TroublesSoundmask);
        TProjectRecord::WriteProperty(writer, QStringLiteral("CONFMODETIMER"), s.ConfModeTimer);
        TProjectRecord::WriteProperty(writer, QStringLiteral("ACLOSSDELAY"), s.AclossDelay);
        TProjectRecord::WriteProperty(writer, QStringLiteral("TAMPERALARM"), s.TamperAlarm);
        TProjectRecord::WriteProperty(writer, QStringLiteral("ENTRYDELAYEDALARM"), s.EntryDelayEDAlarm);
        TProjectRecord::WriteProperty(writer, QStringLiteral("HARDWARERESET"), s.HardwareReset);
        TProjectRecord::WriteProperty(writer, QStringLiteral("SYSTEMNAME"), s.SystemName);
        TProjectRecord::WriteProperty(writer, QStringLiteral("ENGINEERMENUSTYLE"), s.EngeneerMenuStyle);
        TProjectRecord::WriteProperty(writer, QStringLiteral("STANDARD"), s.Standard);
        TProjectRecord::WriteProperty(writer, QStringLiteral("SOFTWAREVERSION"), s.SoftwareVersion);
        writer.writeEndElement();
    }
    // The outer element is written even when neither record exists, which gives an empty element
    // named and identified by name.
    writer.writeEndElement();
}
