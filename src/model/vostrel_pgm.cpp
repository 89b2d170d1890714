/*
 * Implements a Vostrel output as a plan item. The constructor sets the presentation defaults.
 * addProperties copies the export's output settings as raw texts, and addKVPProperties loads the
 * project record: the ID, presentation, flags and index, plus the sub-zone and the MOD_A series in
 * the designer. SaveVostrelPGMNode writes one element that holds both sets of properties. Reading
 * and writing go through the search functions given at construction and the shared
 * TVostrelItemRecord helpers, so the property IDs written here must match the ones read.
 */
#include "model/vostrel_pgm.h"

#include "model/common_strings_helper.h"
#include "model/project_record.h"
#include "model/value_text.h"
#include "model/vantor_error.h"
#include "model/vantor_log.h"
#include "model/vostrel_item_record.h"

#include <exception>

namespace {

// Outputs leave the caption's visibility to the code that shows them.
const TPlanItemPresentation::TRules PgmRules { /*CaptionFollowsTextVisible*/ false };

} // namespace

// Every later read uses the stored search functions. setBackGround runs after DefaultSettings, so
// the background colour set last is not overwritten by the defaults.
TVostrelPGM::TVostrelPGM(const SearchProperty& FsearchProperty, TProgramMode mode, const SearchNode& FsearchNode)
    : TPlanItemPresentation(mode, PgmRules, TItemKind::VostrelPGM)
    , FSearchProperty(FsearchProperty)
    , FSearchNode(FsearchNode)
{
    setHasBackground(false);
    DefaultSettings();
    setBackGround(0xFF000000u);
}

TVostrelPGM::~TVostrelPGM() = default;

// Defers only to the base defaults; outputs add none of their own.
void TVostrelPGM::DefaultSettings()
{
    TPlanItemPresentation::DefaultSettings();
}

void TVostrelPGM::addProperties(const QDomNode& Node)
{
    // Each value is stored as the export's text, without conversion or checks.
    AttDeviceNumber = FSearchProperty(Node, QStringLiteral("ATTDEVICENUMBER"));
    AttTerminalNumber = FSearchProperty(Node, QStringLiteral("ATTTERMINALNMBER"));
    AttributesS1 = FSearchProperty(Node, QStringLiteral("ATTRIBUTES1"));
    ActEvent = FSearchProperty(Node, QStringLiteral("ACTEVENT"));
    P1 = FSearchProperty(Node, QStringLiteral("P1"));
    P2 = FSearchProperty(Node, QStringLiteral("P2"));
    DeactivationTimer = FSearchProperty(Node, QStringLiteral("DEACTIVATION_TIMER"));
    Delay = FSearchProperty(Node, QStringLiteral("DELAY"));
}

// Follows the same steps as TVostrelItemRecord::ReadProjectRecord, with the ID key PGM_ID and no
// HAS_COPIES.
void TVostrelPGM::addKVPProperties(const QDomNode& Node)
{
    const auto value = [&](const char* id) { return FSearchProperty(Node, QString::fromLatin1(id)); };
    try {
        ID = TValueText::TextToGuid(value("PGM_ID"));
        TVostrelItemRecord::ReadPresentation(Node, FSearchProperty, *this);
        Name = value("NAME");
        setLabelText(value("CUSTOMNAME"));
        if (Mode() == TProgramMode::Monitor) {
            IsSet = TValueText::TextToBool(value("IS_SET"));
        } else {
            // Output records carry no "HAS_COPIES"; a missing value ends the group without an error.
            try {
                IsSet = TValueText::TextToBool(value("IS_SET"));
                PanelID = TValueText::TextToGuid(value("PANEL_ID"));
                AreaID = TValueText::TextToGuid(value("AREA_ID"));
            } catch (const EConvertError&) {
                TVantorLog::Caught("TVostrelPGM: an older output record ends its group early");
            }
        }
        const QString index = value("INDEX_POSITION");
        if (!index.isEmpty())
            indexPosition = TValueText::TextToInt(index);
        if (Mode() == TProgramMode::Designer) {
            const QString subZone = value("SubZoneID");
            SubZoneId = subZone.isEmpty() ? QUuid() : TValueText::TextToGuid(subZone);
            MODS = TVostrelItemRecord::ReadSeries(Node, QStringLiteral("MOD_A"), 0, FSearchProperty, FSearchNode);
        }
    } catch (const std::exception& e) {
        // The message uses Name as it stood when the failure happened, which is empty or stale if
        // NAME had not yet been read.
        throw EVantorError(QStringLiteral("Error reading kvp properties item [") + Name + QStringLiteral("]")
                           + ErrorMessage(e));
    }
}

// ADDED is written here because WritePresentation leaves it out; ReadPresentation reads it back.
void TVostrelPGM::SaveVostrelPGMNode(QXmlStreamWriter& writer, const QString& elementName)
{
    const auto put = [&](const QString& id, const QString& v) { TProjectRecord::WriteProperty(writer, id, v); };
    writer.writeStartElement(elementName);
    put(QStringLiteral("NAME"), TCommonStringsHelper::ToUtf8(Name));
    put(QStringLiteral("CUSTOMNAME"), TCommonStringsHelper::ToUtf8(CustomName()));
    put(QStringLiteral("ATTDEVICENUMBER"), AttDeviceNumber);
    put(QStringLiteral("ATTTERMINALNMBER"), AttTerminalNumber);
    // The AREAS series counts from 1 (AREAS1, AREAS2, ...), while MOD_A counts from 0. A reader
    // must use the same first number.
    TVostrelItemRecord::WriteSeries(writer, QStringLiteral("AREAS"), Areas, 1);
    put(QStringLiteral("ATTRIBUTES1"), AttributesS1);
    put(QStringLiteral("ACTEVENT"), ActEvent);
    put(QStringLiteral("P1"), P1);
    put(QStringLiteral("P2"), P2);
    put(QStringLiteral("DEACTIVATION_TIMER"), DeactivationTimer);
    put(QStringLiteral("DELAY"), Delay);
    put(QStringLiteral("PGM4MODE"), PGM4Mode);
    // SubZoneID is left out when it is null. When the designer reads back an empty value, it turns
    // it into a null ID again.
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
    // IMAGE is derived from this item's ID by EnsureFilename; addKVPProperties does not read it
    // back.
    put(QStringLiteral("IMAGE"), EnsureFilename(ID));
    writer.writeEndElement();
}
