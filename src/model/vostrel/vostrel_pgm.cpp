/*
 * Builds a programmable output's plan presentation, reads its export settings and project record,
 * and writes that record back. The constructor sets up the base presentation with rules that leave
 * caption visibility to the display code, then applies the defaults. addProperties fills the
 * export texts through the stored search function. addKVPProperties passes the node to the shared
 * record reader, keyed by "PGM_ID" and marked as having no copies. SaveVostrelPGMNode writes every
 * field in one fixed property order. Both search functions are kept as members, so later reads use
 * the same lookups that were given at construction.
 */
#include "model/vostrel/vostrel_pgm.h"

#include "model/items/vostrel_item_record.h"
#include "model/services/common_strings_helper.h"
#include "model/services/project_record.h"
#include "model/services/value_text.h"

namespace {

// Outputs leave the caption's visibility to the code that shows them.
const TPlanItemPresentation::TRules PgmRules { /*CaptionFollowsTextVisible*/ false };

} // namespace

TVostrelPGM::TVostrelPGM(
    const SearchProperty& FsearchProperty, TProgramMode mode, const SearchNode& FsearchNode)
    : TPlanItemPresentation(mode, PgmRules, TItemKind::VostrelPGM)
    , FSearchProperty(FsearchProperty)
    , FSearchNode(FsearchNode)
{
    // The background colour is set after DefaultSettings, so whatever the defaults give it is
    // replaced here; a zone does these two steps in the other order.
    setHasBackground(false);
    DefaultSettings();
    setBackGround(0xFF000000u);
}

TVostrelPGM::~TVostrelPGM() = default;

void TVostrelPGM::DefaultSettings()
{
    // Outputs add nothing to the base defaults, whereas a zone also sets its custom name and
    // register value.
    TPlanItemPresentation::DefaultSettings();
}

void TVostrelPGM::addProperties(const QDomNode& Node)
{
    AttDeviceNumber = FSearchProperty(Node, QStringLiteral("ATTDEVICENUMBER"));
    // "ATTTERMINALNMBER" is spelled as the export spells it, and the save writes the same key, so
    // the value survives a round trip.
    AttTerminalNumber = FSearchProperty(Node, QStringLiteral("ATTTERMINALNMBER"));
    AttributesS1 = FSearchProperty(Node, QStringLiteral("ATTRIBUTES1"));
    ActEvent = FSearchProperty(Node, QStringLiteral("ACTEVENT"));
    P1 = FSearchProperty(Node, QStringLiteral("P1"));
    P2 = FSearchProperty(Node, QStringLiteral("P2"));
    DeactivationTimer = FSearchProperty(Node, QStringLiteral("DEACTIVATION_TIMER"));
    Delay = FSearchProperty(Node, QStringLiteral("DELAY"));
}

void TVostrelPGM::addKVPProperties(const QDomNode& Node)
{
    // HasCopies is false, matching the save, which writes no "HAS_COPIES" property for outputs.
    const TVostrelItemRecord::TRecordKind kind { .IdKey = "PGM_ID",
        .HasCopies = false,
        .OlderRecordNote = "TVostrelPGM: an older output record ends its group early" };
    TVostrelItemRecord::ReadProjectRecord(Node, kind, *this, FSearchProperty, FSearchNode);
}

void TVostrelPGM::SaveVostrelPGMNode(QXmlStreamWriter& writer, const QString& elementName)
{
    // The lambda captures writer by reference, so every property goes into the element opened just
    // below.
    const auto put
        = [&](const QString& id, const QString& v) { TProjectRecord::WriteProperty(writer, id, v); };
    writer.writeStartElement(elementName);
    // Only the name and the custom name pass through ToUtf8; every other text is written as it is
    // held.
    put(QStringLiteral("NAME"), TCommonStringsHelper::ToUtf8(Name));
    put(QStringLiteral("CUSTOMNAME"), TCommonStringsHelper::ToUtf8(CustomName()));
    put(QStringLiteral("ATTDEVICENUMBER"), AttDeviceNumber);
    put(QStringLiteral("ATTTERMINALNMBER"), AttTerminalNumber);
    TVostrelItemRecord::WriteSeries(writer, QStringLiteral("AREAS"), Areas, 1);
    put(QStringLiteral("ATTRIBUTES1"), AttributesS1);
    put(QStringLiteral("ACTEVENT"), ActEvent);
    put(QStringLiteral("P1"), P1);
    put(QStringLiteral("P2"), P2);
    put(QStringLiteral("DEACTIVATION_TIMER"), DeactivationTimer);
    put(QStringLiteral("DELAY"), Delay);
    put(QStringLiteral("PGM4MODE"), PGM4Mode);
    // A null sub-zone ID writes no property at all, rather than an empty one.
    if (!SubZoneId.isNull())
        put(QStringLiteral("SubZoneID"), TValueText::GuidToText(SubZoneId));
    TVostrelItemRecord::WriteSeries(writer, QStringLiteral("MOD_A"), MODS, 0);
    put(QStringLiteral("INDEX_POSITION"), TValueText::IntToText(indexPosition));
    put(QStringLiteral("PGM_ID"), TValueText::GuidToText(ID));
    put(QStringLiteral("PANEL_ID"), TValueText::GuidToText(PanelID));
    put(QStringLiteral("AREA_ID"), TValueText::GuidToText(AreaID));
    put(QStringLiteral("IS_SET"), TValueText::BoolToText(IsSet));
    put(QStringLiteral("ADDED"), TValueText::BoolToText(Added));
    TVostrelItemRecord::WritePresentation(writer, *this);
    // EnsureFilename may first give the item an icon file name, so saving can change the item it
    // writes.
    put(QStringLiteral("IMAGE"), EnsureFilename(ID));
    writer.writeEndElement();
}
