/*
 * Builds, tears down and saves a Vostrel area. The shadow-copy constructor makes non-owning item
 * lists and leaves ID empty. The reading constructor gives the area a new GUID and owning lists,
 * then fills its settings from the area node, the panel-wide node and the index position. Each
 * area makes a live state given a pointer to its ID field; a copy that later took its source's
 * state through ShareLiveState holds the only pointer to its first state, so the destructor's lock
 * fails for it and nothing is detached. SaveVostrelAreaNode writes the settings back under the tag
 * names they were read from, plus ID and HASITEMS.
 */
#include "model/vostrel/vostrel_area.h"

#include "model/services/common_strings_helper.h"
#include "model/services/project_record.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"

#include <exception>

// Every list is built with false, matching FOwnsItems, so a copy only refers to the source's
// items. ID stays null, and ShadowID is this copy's only identity.
TVostrelArea::TVostrelArea(TProgramMode mode)
    : ShadowID(QUuid::createUuid())
    , FMode(mode)
    , FOwnsItems(false)
    , FSensors(std::make_unique<TItemList<TsensorObject>>(false))
    , FVostrelDevices(false)
    , FVostrelZones(false)
    , FVostrelPGMs(false)
    , FLive(std::make_shared<TLiveState>(TItemKind::VostrelArea, &ID))
    , FOwnLive(FLive)
{
}

// ID is a fresh GUID, because none of the steps below reads one from the node, while ShadowID
// stays null.
TVostrelArea::TVostrelArea(const SearchProperty& searchProperty, const QDomNode& node,
    const QDomNode& generalNode, TProgramMode mode)
    : ID(QUuid::createUuid())
    , FMode(mode)
    , FOwnsItems(true)
    , FSearchProperty(searchProperty)
    , FSensors(std::make_unique<TItemList<TsensorObject>>(true))
    , FVostrelDevices(true)
    , FVostrelZones(true)
    , FVostrelPGMs(true)
    , FLive(std::make_shared<TLiveState>(TItemKind::VostrelArea, &ID))
    , FOwnLive(FLive)
{
    // addKVPProperties runs last. If it throws on a bad INDEX_POSITION, the constructor does not
    // finish and no area results.
    addProperties(node);
    generalProperties(generalNode);
    addKVPProperties(node);
}

TVostrelArea::~TVostrelArea()
{
    // Items first: a zone or output may still be drawn by a view that the area's owner tears down later.
    FVostrelZones.Clear();
    FVostrelPGMs.Clear();
    FVostrelDevices.Clear();
    FSensors->Clear();
    // Copies that share this area's state keep it, with this area's GUID.
    if (const auto own = FOwnLive.lock())
        own->DetachFromOwner();
}

void TVostrelArea::addProperties(const QDomNode& node)
{
    ExitTime = FSearchProperty(node, QStringLiteral("EXITTIME"));
    EntryTime = FSearchProperty(node, QStringLiteral("ENTRYTIME"));
    BellTime = FSearchProperty(node, QStringLiteral("BELLTIME"));
    ACCCode = FSearchProperty(node, QStringLiteral("ACCCODE"));
    Attr1 = FSearchProperty(node, QStringLiteral("ATTR1"));
    Attr2 = FSearchProperty(node, QStringLiteral("ATTR2"));
    Panics = FSearchProperty(node, QStringLiteral("PANICS"));
    Name = FSearchProperty(node, QStringLiteral("NAME"));
    BellDellay = FSearchProperty(node, QStringLiteral("BELLDELAY"));
    TimeSlot = FSearchProperty(node, QStringLiteral("TIMESLOT"));
}

void TVostrelArea::generalProperties(const QDomNode& node)
{
    AccLen = FSearchProperty(node, QStringLiteral("ACCLEN"));
    DblKnockTime = FSearchProperty(node, QStringLiteral("DBLKNOCKTIME"));
    AutoArmNoMov = FSearchProperty(node, QStringLiteral("AUTOARMNOMOV"));
    PostPoneAlarm = FSearchProperty(node, QStringLiteral("POSTPONEALARM"));
}

void TVostrelArea::addKVPProperties(const QDomNode& node)
{
    const QString index = FSearchProperty(node, QStringLiteral("INDEX_POSITION"));
    // A missing or empty INDEX_POSITION leaves IndexPosition at 0. Both "7" and " 7 " give 7,
    // because TextToInt trims.
    if (!index.isEmpty())
        IndexPosition = TValueText::TextToInt(index);
}

void TVostrelArea::SaveVostrelAreaNode(QXmlStreamWriter& writer, const QString& elementName) const
{
    try {
        const auto put = [&](const char* id, const QString& v) {
            TProjectRecord::WriteProperty(writer, QString::fromLatin1(id), v);
        };
        writer.writeStartElement(elementName);
        writer.writeAttribute(QStringLiteral("ID"), QStringLiteral("VOSTREL_AREA"));
        // The GUID is written in braced upper case, which is the form TValueText::TextToGuid reads
        // back.
        put("ID", TValueText::GuidToText(ID));
        put("ACCLEN", AccLen);
        put("DBLKNOCKTIME", DblKnockTime);
        put("AUTOARMNOMOV", AutoArmNoMov);
        put("POSTPONEALARM", PostPoneAlarm);
        put("EXITTIME", ExitTime);
        put("ENTRYTIME", EntryTime);
        put("BELLTIME", BellTime);
        put("ACCCODE", ACCCode);
        put("ATTR1", Attr1);
        put("ATTR2", Attr2);
        put("PANICS", Panics);
        // Only the name passes through ToUtf8; the other settings go out as stored.
        put("NAME", TCommonStringsHelper::ToUtf8(Name));
        put("BELLDELAY", BellDellay);
        put("TIMESLOT", TimeSlot);
        // HASITEMS is written as "true" or "false", and INDEX_POSITION as a plain decimal.
        put("HASITEMS", TValueText::BoolToText(HasItems));
        put("INDEX_POSITION", TValueText::IntToText(IndexPosition));
        // The stream's error is checked once, after all properties. It is raised as EVantorError
        // so that the catch below adds the node prefix.
        if (writer.hasError())
            throw EVantorError(QStringLiteral("the record could not be written"));
    } catch (const EVantorError& e) {
        // Every failure leaves as EVantorError with the prefix. By then the start element and some
        // properties may already be in the writer.
        throw EVantorError(QStringLiteral("Error creating AREA node ") + e.Message());
    } catch (const std::exception& e) {
        throw EVantorError(QStringLiteral("Error creating AREA node ") + QString::fromLocal8Bit(e.what()));
    }
}
