/*
 * Implements the record helpers that the Vostrel item types share. WriteSeries and ReadSeries work
 * as a pair: a series is written under numbered property IDs that Numbered builds, and read back
 * by counting up from the same first number until the first gap. WritePresentation and
 * ReadPresentation move the presentation fields of a TPlanItemPresentation. ReadProjectRecord
 * combines ReadPresentation and ReadSeries to load a zone's or an output's project record, and it
 * is instantiated only for TVostrelZone and TVostrelPGM.
 */
#include "model/vostrel_item_record.h"

#include "model/plan_item_geometry.h"
#include "model/project_record.h"
#include "model/value_text.h"
#include "model/vantor_error.h"
#include "model/vantor_log.h"
#include "model/vostrel_pgm.h"
#include "model/vostrel_zone.h"

#include <QDomElement>

#include <exception>

namespace {

// Pads n in base 10 with leading zeros up to minDigits. For example, prefix "MOD_A" with n 3 gives
// "MOD_A3" when minDigits is 1 and "MOD_A03" when it is 2. A number with more digits than
// minDigits is never cut short.
QString Numbered(const QString& prefix, int n, int minDigits)
{
    return prefix + QStringLiteral("%1").arg(n, minDigits, 10, QLatin1Char('0'));
}

} // namespace

void TVostrelItemRecord::WriteSeries(QXmlStreamWriter& writer, const QString& prefix, const QStringList& values,
                                     int first, int minDigits)
{
    // An empty list writes nothing. Entry i gets the number first + i, so a list of two values
    // written with first 1 becomes PREFIX1 and PREFIX2.
    for (int i = 0; i < values.size(); ++i)
        TProjectRecord::WriteProperty(writer, Numbered(prefix, first + i, minDigits), values.at(i));
}

QStringList TVostrelItemRecord::ReadSeries(const QDomNode& node, const QString& prefix, int first,
                                           const SearchProperty& search, const SearchNode& find, int minDigits)
{
    QStringList values;
    // The loop has no upper bound and stops only at the first missing entry, so a gap hides every
    // entry after it. For example, if MOD_A0 and MOD_A1 exist but MOD_A2 does not, the result
    // holds two values.
    for (int n = first;; ++n) {
        const QString id = Numbered(prefix, n, minDigits);
        // With an element search, an element that exists but has an empty VALUE attribute still
        // counts, so empty entries are kept. The plain search path cannot tell an empty value from
        // a missing one.
        if (find) {
            const QDomElement element = find(node, id);
            if (element.isNull())
                break;
            values << element.attribute(QStringLiteral("VALUE"));
        } else {
            const QString value = search(node, id);
            if (value.isEmpty())
                break;
            values << value;
        }
    }
    return values;
}

// ADDED is not written here, although ReadPresentation reads it. Callers such as
// SaveVostrelPGMNode write ADDED themselves.
void TVostrelItemRecord::WritePresentation(QXmlStreamWriter& writer, const TPlanItemPresentation& item)
{
    TProjectRecord::WriteProperty(writer, QStringLiteral("HASBACKGROUND"), TValueText::BoolToText(item.hasBackground()));
    TProjectRecord::WriteProperty(writer, QStringLiteral("TEXTBACKGROUNDCOLOR"),
                                  TValueText::ColorToText(item.textBackground()));
    TProjectRecord::WriteProperty(writer, QStringLiteral("FONTSIZE"), TValueText::SingleToText(item.FontSize()));
    TProjectRecord::WriteProperty(writer, QStringLiteral("POSX"), TValueText::RealToText(item.PosX));
    TProjectRecord::WriteProperty(writer, QStringLiteral("POSY"), TValueText::RealToText(item.PosY));
    TProjectRecord::WriteProperty(writer, QStringLiteral("TEXTCOLOR"), TValueText::ColorToText(item.textColor()));
    TProjectRecord::WriteProperty(writer, QStringLiteral("VZONE_ID"), TValueText::GuidToText(item.VZoneID));
    TProjectRecord::WriteProperty(writer, QStringLiteral("TEXTVISIBLE"), TValueText::BoolToText(item.textVisible()));
    TProjectRecord::WriteProperty(writer, QStringLiteral("TEXTBOLD"), TValueText::BoolToText(item.textBold()));
    TProjectRecord::WriteProperty(writer, QStringLiteral("IMAGESIZE"), TValueText::IntToText(item.ImageSize));
}

void TVostrelItemRecord::ReadPresentation(const QDomNode& node, const SearchProperty& search,
                                          TPlanItemPresentation& item)
{
    const auto value = [&](const char* id) { return search(node, QString::fromLatin1(id)); };
    item.Added = TValueText::TextToBool(value("ADDED"));
    item.SetHasBackgroundField(TValueText::TextToBool(value("HASBACKGROUND")));
    item.setBackGround(TValueText::TextToColor(value("TEXTBACKGROUNDCOLOR")));
    item.SetFontSizeField(TValueText::TextToSingle(value("FONTSIZE")));
    item.PosX = TValueText::TextToReal(value("POSX"));
    item.PosY = TValueText::TextToReal(value("POSY"));
    item.SetTextColorField(TValueText::TextToColor(value("TEXTCOLOR")));
    item.VZoneID = TValueText::TextToGuid(value("VZONE_ID"));
    item.SetTextVisibleField(TValueText::TextToBool(value("TEXTVISIBLE")));
    item.SetTextBoldField(TValueText::TextToBool(value("TEXTBOLD")));
    // IMAGESIZE is parsed by the geometry helper, while WritePresentation writes it with
    // IntToText.
    item.ImageSize = TPlanItemGeometry::ImageSizeFromText(value("IMAGESIZE"));
}

template <class Item>
void TVostrelItemRecord::ReadProjectRecord(const QDomNode& node, const TRecordKind& kind, Item& item,
                                           const SearchProperty& search, const SearchNode& find)
{
    const auto value = [&](const char* id) { return search(node, QString::fromLatin1(id)); };
    // The outer try turns any std::exception into an EVantorError that names the item. Name is
    // assigned only after the ID and the presentation are read, so a failure there reports the
    // name the item already had.
    try {
        item.ID = TValueText::TextToGuid(value(kind.IdKey));
        ReadPresentation(node, search, item);
        item.Name = value("NAME");
        item.setLabelText(value("CUSTOMNAME"));
        if (item.Mode() == TProgramMode::Monitor) {
            item.IsSet = TValueText::TextToBool(value("IS_SET"));
        } else {
            // The designer reads IS_SET, then HAS_COPIES when the kind has it, then PANEL_ID and
            // AREA_ID. The first EConvertError is logged with the kind's note and skips the rest
            // of the group, which keeps its previous values.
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
        // INDEX_POSITION is optional: an empty value leaves indexPosition unchanged. A text that
        // is not an integer throws, and the outer catch wraps the error.
        const QString index = value("INDEX_POSITION");
        if (!index.isEmpty())
            item.indexPosition = TValueText::TextToInt(index);
        if (item.Mode() == TProgramMode::Designer) {
            const QString subZone = value("SubZoneID");
            // An empty SubZoneID gives a null QUuid instead of an error.
            item.SubZoneId = subZone.isEmpty() ? QUuid() : TValueText::TextToGuid(subZone);
            // The MOD_A series starts at MOD_A0, matching the writer's first number of 0.
            item.MODS = ReadSeries(node, QStringLiteral("MOD_A"), 0, search, find);
        }
    } catch (const std::exception& e) {
        throw EVantorError(QStringLiteral("Error reading kvp properties item [") + item.Name + QStringLiteral("]")
                           + ErrorMessage(e));
    }
}

// These explicit instantiations let the template body stay in this file. Only these two item types
// can use the template.
template void TVostrelItemRecord::ReadProjectRecord(const QDomNode&, const TRecordKind&, TVostrelZone&,
                                                    const SearchProperty&, const SearchNode&);
template void TVostrelItemRecord::ReadProjectRecord(const QDomNode&, const TRecordKind&, TVostrelPGM&,
                                                    const SearchProperty&, const SearchNode&);
