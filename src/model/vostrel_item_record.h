#pragma once
// Reading and writing helpers shared by the Vostrel item records (zones, outputs, devices): numbered
// property series and the presentation properties every placed item stores.
#include "model/plan_item_presentation.h"
#include "model/search_functions.h"

#include <QDomNode>
#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>

class TVostrelItemRecord {
public:
    // Writes one property per entry, IDs prefix + number counting from first; with minDigits 2 the
    // number has at least two digits ("FIELD_01").
    static void WriteSeries(QXmlStreamWriter& writer, const QString& prefix, const QStringList& values, int first,
                            int minDigits = 1);
    // Reads the series prefix + first, prefix + (first + 1), ... back. With an element search the series
    // ends at the first missing number; without one, at the first empty value.
    static QStringList ReadSeries(const QDomNode& node, const QString& prefix, int first,
                                  const SearchProperty& search, const SearchNode& find, int minDigits = 1);

    // The presentation properties from "HASBACKGROUND" to "IMAGESIZE", as every item record writes them.
    static void WritePresentation(QXmlStreamWriter& writer, const TPlanItemPresentation& item);
    // Reads "ADDED" to "IMAGESIZE" in the readers' order: ADDED, HASBACKGROUND, TEXTBACKGROUNDCOLOR
    // (through its writer), FONTSIZE, POSX, POSY, TEXTCOLOR, VZONE_ID, TEXTVISIBLE, TEXTBOLD, IMAGESIZE.
    // An empty or malformed value raises EConvertError; what was read before it stays.
    static void ReadPresentation(const QDomNode& node, const SearchProperty& search, TPlanItemPresentation& item);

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
    // error, and takes back "SubZoneID" and the "MOD_A" series. Any other failure raises EVantorError
    // "Error reading kvp properties item [" + Name + "]" + message; fields read before it keep their values.
    template <class Item>
    static void ReadProjectRecord(const QDomNode& node, const TRecordKind& kind, Item& item,
                                  const SearchProperty& search, const SearchNode& find);
};
