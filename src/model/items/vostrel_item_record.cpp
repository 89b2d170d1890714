/*
 * Builds and parses the numbered property series and the presentation properties that item records
 * store as PROPERTY entries. WriteSeries and ReadSeries share one ID scheme, prefix plus a number
 * zero-padded to minDigits, so a series read back must use the same prefix, first number and
 * minDigits it was written with. The presentation writer and reader go through TValueText
 * conversions key by key. A conversion failure partway through ReadPresentation leaves the fields
 * set before it in place.
 */
#include "model/items/vostrel_item_record.h"

#include "model/items/plan_item_geometry.h"
#include "model/services/project_record.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"

#include <QDomElement>

#include <exception>

namespace {

QString Numbered(const QString& prefix, int n, int minDigits)
{
    // Pads to at least minDigits but never truncates: ("MOD_A", 3, 1) gives "MOD_A3", ("FIELD_",
    // 7, 2) gives "FIELD_07", and ("FIELD_", 123, 2) gives "FIELD_123".
    return prefix + QStringLiteral("%1").arg(n, minDigits, 10, QLatin1Char('0'));
}

} // namespace

void TVostrelItemRecord::WriteSeries(
    QXmlStreamWriter& writer, const QString& prefix, const QStringList& values, int first, int minDigits)
{
    for (int i = 0; i < values.size(); ++i)
        TProjectRecord::WriteProperty(writer, Numbered(prefix, first + i, minDigits), values.at(i));
}

QStringList TVostrelItemRecord::ReadSeries(const QDomNode& node, const QString& prefix, int first,
    const SearchProperty& search, const SearchNode& find, int minDigits)
{
    QStringList values;
    // No upper bound: the loop stops only at the first gap, so MOD_A0, MOD_A1, MOD_A3 reads back
    // two values and MOD_A3 is lost.
    for (int n = first;; ++n) {
        const QString id = Numbered(prefix, n, minDigits);
        // When both callbacks are given, the element search wins. On that path an element with an
        // empty VALUE attribute is kept as an empty entry, while the text search stops at it.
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

void TVostrelItemRecord::WritePresentation(QXmlStreamWriter& writer, const TPlanItemPresentation& item)
{
    TProjectRecord::WriteProperty(
        writer, QStringLiteral("HASBACKGROUND"), TValueText::BoolToText(item.hasBackground()));
    TProjectRecord::WriteProperty(
        writer, QStringLiteral("TEXTBACKGROUNDCOLOR"), TValueText::ColorToText(item.textBackground()));
    TProjectRecord::WriteProperty(
        writer, QStringLiteral("FONTSIZE"), TValueText::SingleToText(item.FontSize()));
    TProjectRecord::WriteProperty(writer, QStringLiteral("POSX"), TValueText::RealToText(item.PosX));
    TProjectRecord::WriteProperty(writer, QStringLiteral("POSY"), TValueText::RealToText(item.PosY));
    TProjectRecord::WriteProperty(
        writer, QStringLiteral("TEXTCOLOR"), TValueText::ColorToText(item.textColor()));
    TProjectRecord::WriteProperty(writer, QStringLiteral("VZONE_ID"), TValueText::GuidToText(item.VZoneID));
    TProjectRecord::WriteProperty(
        writer, QStringLiteral("TEXTVISIBLE"), TValueText::BoolToText(item.textVisible()));
    TProjectRecord::WriteProperty(
        writer, QStringLiteral("TEXTBOLD"), TValueText::BoolToText(item.textBold()));
    TProjectRecord::WriteProperty(writer, QStringLiteral("IMAGESIZE"), TValueText::IntToText(item.ImageSize));
}

void TVostrelItemRecord::ReadPresentation(
    const QDomNode& node, const SearchProperty& search, TPlanItemPresentation& item)
{
    // Captures node and search by reference, so each key is looked up through the caller's search
    // function at call time.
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
    // Written with IntToText but parsed by the geometry helper rather than TValueText::TextToInt.
    item.ImageSize = TPlanItemGeometry::ImageSizeFromText(value("IMAGESIZE"));
}
