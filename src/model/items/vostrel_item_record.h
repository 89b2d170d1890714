#pragma once
// Reading and writing helpers shared by the Vostrel item records (zones, outputs, devices): numbered
// property series and the presentation properties every placed item stores.
#include "model/items/plan_item_presentation.h"
#include "model/services/program_mode.h"
#include "model/services/search_functions.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"

#include <QDomNode>
#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>

#include <exception>

class TVostrelItemRecord {
public:
    // Writes one property per entry, IDs prefix + number counting from first; with minDigits 2 the
    // number has at least two digits ("FIELD_01").
    static void WriteSeries(QXmlStreamWriter& writer, const QString& prefix, const QStringList& values,
        int first, int minDigits = 1);
    // Reads the series prefix + first, prefix + (first + 1), ... back. With an element search the series
    // ends at the first missing number; without one, at the first empty value.
    static QStringList ReadSeries(const QDomNode& node, const QString& prefix, int first,
        const SearchProperty& search, const SearchNode& find, int minDigits = 1);

    // The presentation properties from "HASBACKGROUND" to "IMAGESIZE", as every item record writes them.
    static void WritePresentation(QXmlStreamWriter& writer, const TPlanItemPresentation& item);
    // Reads "ADDED" to "IMAGESIZE" in the readers' order: ADDED, HASBACKGROUND, TEXTBACKGROUNDCOLOR
    // (through its writer), FONTSIZE, POSX, POSY, TEXTCOLOR, VZONE_ID, TEXTVISIBLE, TEXTBOLD, IMAGESIZE.
    // An empty or malformed value raises EConvertError; what was read before it stays.
    static void ReadPresentation(
        const QDomNode& node, const SearchProperty& search, TPlanItemPresentation& item);

    // What tells a zone's project record from an output's: the ID key ("ZONE_ID", "PGM_ID"), whether the
    // designer's group holds "HAS_COPIES", and the note logged when an older record ends that group early.
    struct TRecordKind {
        const char* IdKey;
        bool HasCopies;
        const char* OlderRecordNote;
    };
    // Reads the project record of a zone or an output (Item: TVostrelZone or TVostrelPGM): the ID, the
    // presentation, "NAME", "CUSTOMNAME", "IS_SET", "INDEX_POSITION" when present. The designer reads
    // "IS_SET", ("HAS_COPIES",) "PANEL_ID" and "AREA_ID" as one group that a missing value ends without an
    // error, and takes back the "MOD_A" series. Both take back "SubZoneID" (the monitor ignores one it
    // cannot read). Any other failure raises EVantorError
    // "Error reading kvp properties item [" + Name + "]" + message; fields read before it keep their values.
    template <class Item>
    static void ReadProjectRecord(const QDomNode& node, const TRecordKind& kind, Item& item,
        const SearchProperty& search, const SearchNode& find);
};

// Defined here so that each family's item instantiates it with its own class.
template <class Item>
void TVostrelItemRecord::ReadProjectRecord(const QDomNode& node, const TRecordKind& kind, Item& item,
    const SearchProperty& search, const SearchNode& find)
{
    const auto value = [&](const char* id) { return search(node, QString::fromLatin1(id)); };
    try {
        item.ID = TValueText::TextToGuid(value(kind.IdKey));
        ReadPresentation(node, search, item);
        item.Name = value("NAME");
        item.setLabelText(value("CUSTOMNAME"));
        if (item.Mode() == TProgramMode::Monitor) {
            item.IsSet = TValueText::TextToBool(value("IS_SET"));
        } else {
            try {
                item.IsSet = TValueText::TextToBool(value("IS_SET"));
                if (kind.HasCopies)
                    item.hasCopies = TValueText::TextToBool(value("HAS_COPIES"));
                item.PanelID = TValueText::TextToGuid(value("PANEL_ID"));
                item.AreaID = TValueText::TextToGuid(value("AREA_ID"));
            } catch (const EConvertError&) {
                TVantorLog::Caught(kind.OlderRecordNote);
            }
        }
        const QString index = value("INDEX_POSITION");
        if (!index.isEmpty())
            item.indexPosition = TValueText::TextToInt(index);
        const QString subZone = value("SubZoneID");
        if (item.Mode() == TProgramMode::Designer) {
            item.SubZoneId = subZone.isEmpty() ? QUuid() : TValueText::TextToGuid(subZone);
            item.MODS = ReadSeries(node, QStringLiteral("MOD_A"), 0, search, find);
        } else {
            // The monitor draws an item placed in a sub-zone where the designer does; a sub-zone it
            // cannot read leaves the item at its stored place.
            bool ok = false;
            const QUuid id = subZone.isEmpty() ? QUuid() : TValueText::TryTextToGuid(subZone, &ok);
            item.SubZoneId = ok ? id : QUuid();
        }
    } catch (const std::exception& e) {
        throw EVantorError(QStringLiteral("Error reading kvp properties item [") + item.Name
            + QStringLiteral("]") + ErrorMessage(e));
    }
}
