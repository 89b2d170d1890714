/*
 * Holds a Vostrel panel's identity, connection attributes, users and areas. ReadPanelAttributes
 * and WritePanelAttributes move the GUID, type, name, address, port and PCID through XML
 * attributes. The panel owns its users and areas and hands out raw pointers to them.
 * FindItemsByIndex searches the areas for zones, PGMs or areas at a given index position.
 */
#include "model/vostrel/vostrel_panel.h"

#include "model/services/common_strings_helper.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_settings.h"

#include <QMutexLocker>

#include <exception>
#include <limits>

TVostrelPanel::TVostrelPanel(TProgramMode mode)
    : ID(QUuid::createUuid())
    , FMode(mode)
{
}

TVostrelPanel::~TVostrelPanel()
{
    // The match list refers into the areas, so it is emptied before the areas it points into are
    // freed.
    FMatchedItems.clear();
    FVostrelAreas.clear();
}

void TVostrelPanel::WritePanelAttributes(QXmlStreamWriter& writer) const
{
    writer.writeAttribute(QStringLiteral("GUID"), TValueText::GuidToText(ID));
    writer.writeAttribute(QStringLiteral("Type"), PanelType);
    writer.writeAttribute(QStringLiteral("PanelName"), TCommonStringsHelper::ToUtf8(PanelName));
    writer.writeAttribute(QStringLiteral("IP"), IP);
    writer.writeAttribute(QStringLiteral("PORT"), QString::number(Port));
    writer.writeAttribute(QStringLiteral("PCID"), PCID);
}

void TVostrelPanel::ReadPanelAttributes(const QDomElement& panelNode)
{
    try {
        if (panelNode.isNull())
            throw EVantorError(QStringLiteral("no panel element"));
        // Fields are assigned one by one, so a failure further down, such as a bad port, leaves
        // the fields already read changed.
        ID = TValueText::TextToGuid(panelNode.attribute(QStringLiteral("GUID")));
        PanelName = panelNode.attribute(QStringLiteral("PanelName"));
        PanelType = panelNode.attribute(QStringLiteral("Type"));
        IP = panelNode.attribute(QStringLiteral("IP"));
        const std::int32_t port = TValueText::TextToInt(panelNode.attribute(QStringLiteral("PORT")));
        // The port must fit 0 to 65535: "65536" or "-1" fails, "7000" becomes 502, and any other
        // value is kept.
        if (port < 0 || port > std::numeric_limits<std::uint16_t>::max())
            throw EConvertError(QStringLiteral("'%1' is not a valid port").arg(port));
        // Panels once stored with the configuration port are reached on the Modbus port.
        Port = port == 7000 ? 502 : static_cast<std::uint16_t>(port);
        // A missing PCID attribute keeps the current PCID; the default is used only when the
        // result is empty.
        if (panelNode.hasAttribute(QStringLiteral("PCID")))
            PCID = panelNode.attribute(QStringLiteral("PCID"));
        if (PCID.isEmpty())
            PCID = TVantorSettings::DefaultPanelPcId();
    } catch (const EVantorError& e) {
        throw EVantorError(QStringLiteral("Error loading Vostrel Panel ") + e.Message());
    } catch (const std::exception& e) {
        throw EVantorError(QStringLiteral("Error loading Vostrel Panel ") + QString::fromLocal8Bit(e.what()));
    }
}

TVostrelUser* TVostrelPanel::AddVostrelUser(const QString& CodeSize, const QString& Code,
    const QString& ProxyCode, const QString& Attributes, const QString& Name, const QString& ProxyAttr,
    const QString& TimeSlot)
{
    // Unless KeepsPanelSecrets() holds, no user is stored and the caller gets nullptr.
    if (!KeepsPanelSecrets())
        return nullptr;
    auto user = std::make_unique<TVostrelUser>(CodeSize);
    user->Code = Code;
    user->ProxyCode = ProxyCode;
    user->Attributes = Attributes;
    user->Name = Name;
    user->ProxyAttr = ProxyAttr;
    user->TimeSlot = TimeSlot;
    VostrelUsers.push_back(std::move(user));
    // The returned pointer stays owned by VostrelUsers and remains valid while the user is in the
    // list, even as more users are added.
    return VostrelUsers.back().get();
}

TVostrelArea* TVostrelPanel::AddVostrelArea(std::unique_ptr<TVostrelArea> area)
{
    FVostrelAreas.push_back(std::move(area));
    return FVostrelAreas.back().get();
}

QList<TVostrelItemRef> TVostrelPanel::FindItemsByIndex(std::int32_t IND, TVostrelItemKind ItemType)
{
    // Each call replaces the previous matches, and the caller gets its own copy of the list.
    // Matches come in area order, and within an area in list order.
    FMatchedItems.clear();
    for (const auto& area : FVostrelAreas) {
        if (!area)
            continue;
        switch (ItemType) {
        case TVostrelItemKind::Zone:
            for (TVostrelZone* zone : area->VostrelZones())
                if (zone && zone->indexPosition == IND)
                    FMatchedItems << TVostrelItemRef(zone);
            break;
        case TVostrelItemKind::PGM:
            for (TVostrelPGM* pgm : area->VostrelPGMs())
                if (pgm && pgm->indexPosition == IND)
                    FMatchedItems << TVostrelItemRef(pgm);
            break;
        case TVostrelItemKind::Area:
            // For areas, each area itself is compared, so there is at most one match per area.
            if (area->IndexPosition == IND)
                FMatchedItems << TVostrelItemRef(area.get());
            break;
        }
    }
    return FMatchedItems;
}

std::int32_t TVostrelPanel::ConvertStringIdToIntID(const QString& text, QString& errorText)
{
    errorText.clear();
    // Hexadecimal digits only, whose value fits 32 bits; the bits are taken as a signed number.
    const QString digits = text.trimmed();
    bool ok = !digits.isEmpty();
    const QString hexDigits = QStringLiteral("0123456789abcdefABCDEF");
    for (const QChar c : digits)
        if (!hexDigits.contains(c))
            ok = false;
    qulonglong value = 0;
    if (ok)
        value = digits.toULongLong(&ok, 16);
    // Examples: "7FFFFFFF" gives 2147483647. "FFFFFFFF" fits 32 bits but gives -1 with the
    // negative-ID message. "100000000", an empty text, "0x10" and " 1 0" give -1 with the
    // conversion message.
    if (!ok || value > 0xFFFFFFFFull) {
        errorText = QStringLiteral("Error converting string ID to integer!");
        return -1;
    }
    const auto result = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    if (result < 0)
        errorText = QStringLiteral("Error converting string ID! Negative ID!");
    return result;
}
