/*
 * Reads, saves and shows a Vostrel bus device on the plan. The constructor builds the plan item
 * presentation with the device rules and stores the two search functions. addKVPProperties uses
 * those functions to fill the fields from a saved record, and SaveVostrelDeviceNode writes the
 * same property IDs back with the same series numbering, so a device round-trips through a project
 * file. SetImageIndicator changes the indicator picture and notifies observers.
 */
#include "model/vostrel/vostrel_device.h"

#include "model/items/jorv_image_helpers.h"
#include "model/items/vostrel_item_record.h"
#include "model/services/common_strings_helper.h"
#include "model/services/project_record.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"

#include <QByteArray>
#include <QDomElement>

#include <exception>

namespace {

// Devices leave the caption's visibility to the code that shows them and have no alarm overlay.
const TPlanItemPresentation::TRules DeviceRules { /*CaptionFollowsTextVisible*/ false };

} // namespace

TVostrelDevice::TVostrelDevice(
    const SearchProperty& FsearchProperty, TProgramMode mode, const SearchNode& FsearchNode)
    : TPlanItemPresentation(mode, DeviceRules, TItemKind::VostrelDevice)
    , FSearchProperty(FsearchProperty)
    , FSearchNode(FsearchNode)
{
    setHasBackground(false);
    setBackGround(0xFF000000u);
    DefaultSettings();
}

void TVostrelDevice::addProperties(const QDomNode& Node)
{
    DeviceType = FSearchProperty(Node, QStringLiteral("TYPE"));
    Identification = FSearchProperty(Node, QStringLiteral("IDENTIFICATION"));
    Input = FSearchProperty(Node, QStringLiteral("INPUT"));
    Output = FSearchProperty(Node, QStringLiteral("OUTPUT"));
}

void TVostrelDevice::addKVPProperties(const QDomNode& Node)
{
    const auto value = [&](const char* id) { return FSearchProperty(Node, QString::fromLatin1(id)); };
    try {
        // ID and the presentation are read before Name, so a failure in either reports the Name
        // the device had before this call.
        ID = TValueText::TextToGuid(value("DEVICE_ID"));
        TVostrelItemRecord::ReadPresentation(Node, FSearchProperty, *this);
        Name = value("NAME");
        setLabelText(value("CUSTOMNAME"));
        addProperties(Node);
        // An empty or missing INDEX_POSITION leaves indexPosition as it was.
        const QString index = value("INDEX_POSITION");
        if (!index.isEmpty())
            indexPosition = TValueText::TextToInt(index);
        const QString subZone = value("SubZoneID");
        // A missing or empty SubZoneID means no sub-zone, a null QUuid. The writer marks the same
        // case by leaving the property out.
        SubZoneId = subZone.isEmpty() ? QUuid() : TValueText::TextToGuid(subZone);
        // The start numbers and the extra argument match the WriteSeries calls in
        // SaveVostrelDeviceNode: AREAS and FIELD_ count from 1, and MOD_A counts from 0.
        Areas
            = TVostrelItemRecord::ReadSeries(Node, QStringLiteral("AREAS"), 1, FSearchProperty, FSearchNode);
        Fields = TVostrelItemRecord::ReadSeries(
            Node, QStringLiteral("FIELD_"), 1, FSearchProperty, FSearchNode, 2);
        MODS = TVostrelItemRecord::ReadSeries(Node, QStringLiteral("MOD_A"), 0, FSearchProperty, FSearchNode);
        if (FSearchNode) {
            // Whitespace around the Base64 text is dropped. An empty IMAGE, as written for a
            // device without an icon, leaves the current image untouched.
            const QString base64 = FSearchNode(Node, QStringLiteral("IMAGE")).text().trimmed();
            if (!base64.isEmpty()) {
                QImage icon;
                if (!icon.loadFromData(QByteArray::fromBase64(base64.toLatin1()), "PNG"))
                    throw EVantorError(QStringLiteral("The device icon is not a PNG picture"));
                SetImageBitmap(icon);
            }
        }
    } catch (const std::exception& e) {
        throw EVantorError(QStringLiteral("Error reading kvp properties item [") + Name + QStringLiteral("]")
            + ErrorMessage(e));
    }
}

void TVostrelDevice::SaveVostrelDeviceNode(QXmlStreamWriter& writer, const QString& elementName) const
{
    const auto put
        = [&](const QString& id, const QString& v) { TProjectRecord::WriteProperty(writer, id, v); };
    writer.writeStartElement(elementName);
    // NAME and CUSTOMNAME pass through ToUtf8 on the way out; the other texts are written as held.
    put(QStringLiteral("NAME"), TCommonStringsHelper::ToUtf8(Name));
    put(QStringLiteral("CUSTOMNAME"), TCommonStringsHelper::ToUtf8(CustomName()));
    put(QStringLiteral("TYPE"), DeviceType);
    put(QStringLiteral("IDENTIFICATION"), Identification);
    TVostrelItemRecord::WriteSeries(writer, QStringLiteral("AREAS"), Areas, 1);
    TVostrelItemRecord::WriteSeries(writer, QStringLiteral("FIELD_"), Fields, 1, 2);
    TVostrelItemRecord::WriteSeries(writer, QStringLiteral("MOD_A"), MODS, 0);
    put(QStringLiteral("INPUT"), Input);
    put(QStringLiteral("OUTPUT"), Output);
    put(QStringLiteral("INDEX_POSITION"), TValueText::IntToText(indexPosition));
    put(QStringLiteral("DEVICE_ID"), TValueText::GuidToText(ID));
    put(QStringLiteral("ADDED"), TValueText::BoolToText(Added));
    TVostrelItemRecord::WritePresentation(writer, *this);
    if (!SubZoneId.isNull())
        put(QStringLiteral("SubZoneID"), TValueText::GuidToText(SubZoneId));
    const QImage icon = Icon();
    // The reader treats this empty IMAGE as no icon, so a device saved without one reloads without
    // one.
    if (icon.isNull()) {
        // No icon: an element without text, in the short empty form like every childless element.
        writer.writeEmptyElement(QStringLiteral("PROPERTY"));
        writer.writeAttribute(QStringLiteral("ID"), QStringLiteral("IMAGE"));
    } else {
        TProjectRecord::WritePropertyText(
            writer, QStringLiteral("IMAGE"), TJorvImageHelpers::Base64FromBitmap_old(icon));
    }
    writer.writeEndElement();
}

void TVostrelDevice::SetImageIndicator(const QImage& Img)
{
    // Notify() comes after the assignment, so anything it informs already sees the new picture.
    FIndicatorImage = Img;
    Notify();
}
