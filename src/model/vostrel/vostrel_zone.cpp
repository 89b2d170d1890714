/*
 * Builds a zone of a Vostrel panel and keeps its data for the plan. The constructor reads the
 * zone's connection settings and gives up if any read fails. addExportProperties fills the export
 * texts, and addKVPProperties passes the project record to the shared reader keyed by "ZONE_ID".
 * SaveVostrelZoneNode writes the connection settings as a nested element, then every field in a
 * fixed order. The search functions and the prefix are stored so later reads use them.
 */
#include "model/vostrel/vostrel_zone.h"

#include "model/items/vostrel_item_record.h"
#include "model/services/common_strings_helper.h"
#include "model/services/project_record.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"

#include <QMutexLocker>

#include <exception>

namespace {

// Unlike outputs, a zone's caption follows the visibility of its text.
const TPlanItemPresentation::TRules ZoneRules { /*CaptionFollowsTextVisible*/ true };

} // namespace

TVostrelZone::TVostrelZone(const QDomNode& CommNode, const SearchProperty& pSearchProperty,
    const QString& prefix, TProgramMode mode, const SearchNode& pSearchNode)
    : TPlanItemPresentation(mode, ZoneRules, TItemKind::VostrelZone, &ZoneType)
    , FSearchProperty(pSearchProperty)
    , FSearchNode(pSearchNode)
    , FPrefix(prefix)
{
    try {
        const QString connType = FSearchProperty(CommNode, QStringLiteral("CONNTYPE"));
        const QString bpsCounter = FSearchProperty(CommNode, QStringLiteral("BPSCOUNTER"));
        const QString instantZones = FSearchProperty(CommNode, QStringLiteral("INSTANTZONES"));
        const QString pulseCount = FSearchProperty(CommNode, QStringLiteral("PULSECOUNT"));
        const QString pulseCountTimer = FSearchProperty(CommNode, QStringLiteral("PULSECOUNTTIMER"));
        // The settings object is made only after all five reads succeed; every later use of
        // FZoneSettings relies on it being set.
        FZoneSettings = std::make_unique<TVostrelZoneSettings>(
            connType, bpsCounter, instantZones, pulseCount, pulseCountTimer);
    } catch (const std::exception& e) {
        throw EVantorError(ErrorMessage(e));
    }
    // The colour is set before DefaultSettings, so any value the defaults give it takes effect.
    setHasBackground(false);
    setBackGround(0xFF000000u);
    DefaultSettings();
}

TVostrelZone::~TVostrelZone() = default;

void TVostrelZone::DefaultSettings()
{
    TPlanItemPresentation::DefaultSettings();
    // At construction Name is still empty, so the custom name starts empty; a later call copies
    // whatever name has been read by then.
    SetCustomNameField(Name);
    Live().SetOldRegisterValue(255);
}

void TVostrelZone::addExportProperties(const QDomNode& Node)
{
    Name = FSearchProperty(Node, QStringLiteral("NAME"));
    AttDeviceNumber = FSearchProperty(Node, QStringLiteral("ATTDEVICENUMBER"));
    AttTerminalNumber = FSearchProperty(Node, QStringLiteral("ATTTERMINALNMBER"));
    // "TYPE" lands in ZoneType, the field whose address was handed to the base presentation.
    ZoneType = FSearchProperty(Node, QStringLiteral("TYPE"));
    AttributesS1 = FSearchProperty(Node, QStringLiteral("ATTRIBUTES1"));
    AttributesS2 = FSearchProperty(Node, QStringLiteral("ATTRIBUTES2"));
    AttributesKeySwitch = FSearchProperty(Node, QStringLiteral("ATTRIBUTESKEYSWITCH"));
    Attraux = FSearchProperty(Node, QStringLiteral("ATTRAUX"));
}

void TVostrelZone::addKVPProperties(const QDomNode& Node)
{
    // HasCopies is true, matching the "HAS_COPIES" property that the save writes.
    const TVostrelItemRecord::TRecordKind kind { .IdKey = "ZONE_ID",
        .HasCopies = true,
        .OlderRecordNote = "TVostrelZone: an older zone record ends its group early" };
    TVostrelItemRecord::ReadProjectRecord(Node, kind, *this, FSearchProperty, FSearchNode);
}

void TVostrelZone::SaveVostrelZoneNode(QXmlStreamWriter& writer, const QString& elementName)
{
    const auto put
        = [&](const QString& id, const QString& v) { TProjectRecord::WriteProperty(writer, id, v); };
    writer.writeStartElement(elementName);

    writer.writeStartElement(QStringLiteral("ZONE_SETTINGS"));
    // FZoneSettings is dereferenced without a check, because a zone cannot exist without it.
    put(QStringLiteral("CONNTYPE"), FZoneSettings->ConnectionType());
    put(QStringLiteral("BPSCOUNTER"), FZoneSettings->BPSCounter());
    put(QStringLiteral("INSTANTZONES"), FZoneSettings->InstantZones());
    put(QStringLiteral("PULSECOUNT"), FZoneSettings->PulseCount());
    // The accessor's spelling is PulsCountTimer, while the key written is "PULSECOUNTTIMER".
    put(QStringLiteral("PULSECOUNTTIMER"), FZoneSettings->PulsCountTimer());
    writer.writeEndElement();

    // Only the name and custom name pass through ToUtf8.
    put(QStringLiteral("NAME"), TCommonStringsHelper::ToUtf8(Name));
    put(QStringLiteral("CUSTOMNAME"), TCommonStringsHelper::ToUtf8(CustomName()));
    put(QStringLiteral("ATTDEVICENUMBER"), AttDeviceNumber);
    put(QStringLiteral("ATTTERMINALNMBER"), AttTerminalNumber);
    put(QStringLiteral("TYPE"), ZoneType);
    TVostrelItemRecord::WriteSeries(writer, QStringLiteral("AREAS"), Areas, 1);
    put(QStringLiteral("ATTRIBUTES1"), AttributesS1);
    put(QStringLiteral("ATTRIBUTES2"), AttributesS2);
    put(QStringLiteral("ATTRIBUTESKEYSWITCH"), AttributesKeySwitch);
    put(QStringLiteral("ATTRAUX"), Attraux);
    // A null sub-zone ID writes no property at all.
    if (!SubZoneId.isNull())
        put(QStringLiteral("SubZoneID"), TValueText::GuidToText(SubZoneId));
    TVostrelItemRecord::WriteSeries(writer, QStringLiteral("MOD_A"), MODS, 0);
    put(QStringLiteral("INDEX_POSITION"), TValueText::IntToText(indexPosition));
    put(QStringLiteral("ZONE_ID"), TValueText::GuidToText(ID));
    put(QStringLiteral("PANEL_ID"), TValueText::GuidToText(PanelID));
    put(QStringLiteral("AREA_ID"), TValueText::GuidToText(AreaID));
    put(QStringLiteral("ADDED"), TValueText::BoolToText(Added));
    put(QStringLiteral("IS_SET"), TValueText::BoolToText(IsSet));
    // Only the zone record carries "HAS_COPIES"; an output's record has no such property.
    put(QStringLiteral("HAS_COPIES"), TValueText::BoolToText(hasCopies));
    TVostrelItemRecord::WritePresentation(writer, *this);
    // EnsureFilename may assign the icon file name first, so saving can change the zone.
    put(QStringLiteral("IMAGE"), EnsureFilename(ID));

    writer.writeEndElement();
}
