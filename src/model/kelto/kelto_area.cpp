/*
 * Implements a Kelto area. The node constructor creates owning zone, siren and camera lists; the
 * bare constructor creates none. The zone list is held in a shared_ptr so shadow copies can refer
 * to it through a weak_ptr and see null once the source is gone. The live state is also shared:
 * copies take the source's shared_ptr, and the source detaches itself in its destructor. Records
 * are written with the XML writer and read back through the stored search function.
 */
#include "model/kelto/kelto_area.h"

#include "model/fire/sensor_object.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/services/common_strings_helper.h"
#include "model/services/project_record.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"

#include <algorithm>

// The random ID stands until addKVPProperties replaces it with the stored one.
TKeltoArea::TKeltoArea(const SearchProperty& FsearchProperty, const QDomNode& node, TProgramMode mode)
    : ID(QUuid::createUuid())
    , FMode(mode)
    , FSearchProperty(FsearchProperty)
    , FOwnZones(std::make_shared<TKeltoZoneList>())
    , FKeltoSirens(std::make_unique<TKeltoSirenList>())
    , FLive(std::make_shared<TLiveState>(TItemKind::KeltoArea, &ID))
    , FOwnLive(FLive)
{
    // Runs after FSearchProperty is initialised. A text that is not an integer raises out of the
    // constructor.
    ReadIndexPosition(node);
}

TKeltoArea::TKeltoArea(TProgramMode mode)
    : ID(QUuid::createUuid())
    , FMode(mode)
    , FLive(std::make_shared<TLiveState>(TItemKind::KeltoArea, &ID))
    , FOwnLive(FLive)
{
}

TKeltoArea::~TKeltoArea()
{
    // Copies that share this area's state keep it, with this area's GUID.
    if (const auto own = FOwnLive.lock())
        own->DetachFromOwner();
}

TsensorObject* TKeltoArea::AddSensor(std::unique_ptr<TsensorObject> camera)
{
    FSensors.push_back(std::move(camera));
    return FSensors.back().get();
}

std::unique_ptr<TsensorObject> TKeltoArea::TakeSensor(const TsensorObject* camera)
{
    // Matches by pointer identity with a linear search. On a miss the list is left unchanged.
    const auto it = std::find_if(
        FSensors.begin(), FSensors.end(), [camera](const auto& owned) { return owned.get() == camera; });
    if (it == FSensors.end())
        return nullptr;
    std::unique_ptr<TsensorObject> taken = std::move(*it);
    FSensors.erase(it);
    return taken;
}

void TKeltoArea::ReadIndexPosition(const QDomNode& node)
{
    // A bare area has no search function, so indexPosition keeps its value (0 unless set).
    if (!FSearchProperty)
        return;
    const QString index = FSearchProperty(node, QStringLiteral("INDEX_POSITION"));
    // An empty value keeps the previous index position.
    if (!index.isEmpty())
        indexPosition = TValueText::TextToInt(index);
}

TKeltoZoneList* TKeltoArea::KeltoZones() const
{
    if (FOwnZones)
        return FOwnZones.get();
    // The pointer stays valid only while the source area keeps its list. The result is null before
    // ShareKeltoZones, or after the source is destroyed.
    return FSourceZones.lock().get();
}

void TKeltoArea::ShareKeltoZones(const TKeltoArea& source)
{
    if (FOwnZones)
        throw EVantorError(QStringLiteral("The area holds zones of its own"));
    // Sharing from another shadow copies that shadow's weak reference, so every copy points at the
    // owning area's list and never at a shadow.
    FSourceZones = source.FOwnZones ? std::weak_ptr<TKeltoZoneList>(source.FOwnZones) : source.FSourceZones;
}

TKeltoZone* TKeltoArea::AddKeltoZone(std::unique_ptr<TKeltoZone> zone)
{
    // Only the node constructor creates a zone list, so every bare area refuses.
    if (!FOwnZones)
        throw EVantorError(QStringLiteral("A shadow area holds no zones of its own"));
    FOwnZones->push_back(std::move(zone));
    return FOwnZones->back().get();
}

TKeltoSiren* TKeltoArea::AddKeltoSiren(std::unique_ptr<TKeltoSiren> siren)
{
    if (!FKeltoSirens)
        throw EVantorError(QStringLiteral("A shadow area holds no sirens of its own"));
    FKeltoSirens->push_back(std::move(siren));
    return FKeltoSirens->back().get();
}

void TKeltoArea::SaveKeltoAreaNode(QXmlStreamWriter& writer, const QString& elementName) const
{
    try {
        // The element is left open on purpose; writing more properties after this call puts them
        // inside the area element.
        writer.writeStartElement(elementName);
        writer.writeAttribute(QStringLiteral("ID"), QStringLiteral("KELTO_AREA"));
        TProjectRecord::WriteProperty(writer, QStringLiteral("ID"), TValueText::GuidToText(ID));
        TProjectRecord::WriteProperty(writer, QStringLiteral("NAME"), TCommonStringsHelper::ToUtf8(Name));
        TProjectRecord::WriteProperty(writer, QStringLiteral("HASITEMS"), TValueText::BoolToText(HasItems));
        TProjectRecord::WriteProperty(
            writer, QStringLiteral("INDEX_POSITION"), TValueText::IntToText(indexPosition));
    } catch (const EVantorError& e) {
        throw EVantorError(QStringLiteral("Error creating Kelto area node ") + e.Message());
    } catch (const std::exception& e) {
        throw EVantorError(
            QStringLiteral("Error creating Kelto area node ") + QString::fromLocal8Bit(e.what()));
    }
}

void TKeltoArea::addKVPProperties(const QDomNode& node)
{
    if (!FSearchProperty)
        return;
    // ID and NAME are read unconditionally. HASITEMS and INDEX_POSITION keep their earlier values
    // when empty.
    ID = TValueText::TextToGuid(FSearchProperty(node, QStringLiteral("ID")));
    Name = FSearchProperty(node, QStringLiteral("NAME"));
    const QString hasItems = FSearchProperty(node, QStringLiteral("HASITEMS"));
    if (!hasItems.isEmpty())
        HasItems = TValueText::TextToBool(hasItems);
    ReadIndexPosition(node);
}
