/*
 * Holds one fire zone: its devices, its project record and its live state (disabled flag, last
 * value with change flag, and a level per device that picks the zone's indicator picture). A
 * shadow zone copies a main zone's identity for another plan. It keeps a weak link to the main
 * zone's list and fills its own list by reference. All live values are read and written through
 * FLive's Read/Update, so threads writing levels and views reading the picture stay consistent.
 */
#include "model/fire/zone_object.h"

#include "model/fire/sensor_object.h"
#include "model/live/state_picture.h"
#include "model/services/common_strings_helper.h"
#include "model/services/project_record.h"
#include "model/services/project_xml_writer.h"
#include "model/services/record_properties.h"
#include "model/services/value_text.h"

// Every new zone gets a random ID; ReadRecord then replaces it with the record's ZoneGUID.
TzoneObject::TzoneObject(TProgramMode mode)
    : FMode(mode)
    , FSensors(std::make_shared<TItemList<TsensorObject>>(true))
    , FID(QUuid::createUuid())
{
}

TzoneObject::~TzoneObject() = default;

// The shadow keeps the main zone's ID but gets its own ShadowID. The main zone records ShadowID to
// planId so it can find its shadows. FMainSensors holds only a weak link, so a shadow never keeps
// the main zone's list alive.
std::unique_ptr<TzoneObject> TzoneObject::CreateShadow(TzoneObject& main, const QUuid& planId)
{
    auto shadow = std::make_unique<TzoneObject>(main.FMode);
    shadow->FSensors = std::make_shared<TItemList<TsensorObject>>(false);
    shadow->FMainSensors = main.FSensors;
    shadow->FShadowID = QUuid::createUuid();
    shadow->FID = main.FID;
    shadow->FName = main.FName;
    shadow->FCustomName = main.FCustomName;
    shadow->FxmlZoneIndex = main.FxmlZoneIndex;
    shadow->FPanelID = main.FPanelID;
    shadow->FVirtualZoneID = planId;
    main.FShadowZoneIDs.insert(shadow->FShadowID, planId);
    return shadow;
}

TsensorObject* TzoneObject::AddSensor(std::unique_ptr<TsensorObject> item)
{
    // A null item is ignored. Otherwise the back-pointer is set before Add, so the stored item
    // already reports this zone.
    if (!item)
        return nullptr;
    item->SetZone(this);
    return FSensors->Add(std::move(item));
}

std::unique_ptr<TsensorObject> TzoneObject::TakeSensor(TsensorObject* item)
{
    std::unique_ptr<TsensorObject> taken = FSensors->Take(item);
    // When Take gives nothing back, no back-pointer is touched.
    if (taken)
        taken->SetZone(nullptr);
    return taken;
}

void TzoneObject::ReferSensor(TsensorObject* item)
{
    if (item)
        FSensors->Refer(item);
}

QList<TsensorObject*> TzoneObject::OriginalSensors() const
{
    if (IsShadow()) {
        const auto main = FMainSensors.lock();
        // If the main zone's list has already gone, a shadow sees an empty list instead of a
        // dangling one.
        return main ? main->Items() : QList<TsensorObject*>();
    }
    return FOriginalSensors;
}

std::int32_t TzoneObject::isDisabled() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Registers.Disabled; });
}

void TzoneObject::SetisDisabled(std::int32_t value)
{
    FLive.Update([value](TLiveValues& v) { v.Registers.Disabled = value; });
}

std::int32_t TzoneObject::OldValue() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Registers.OldValue; });
}

// Changed compares against the previous value. For example, with OldValue 5, setting 5 gives
// Changed false and setting 7 gives true.
void TzoneObject::setOldValue(std::int32_t value)
{
    FLive.Update([value](TLiveValues& v) {
        v.Registers.Changed = v.Registers.OldValue != value;
        v.Registers.OldValue = value;
    });
}

bool TzoneObject::IsChanged() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Registers.Changed; });
}

void TzoneObject::SetIsChanged(bool value)
{
    FLive.Update([value](TLiveValues& v) { v.Registers.Changed = value; });
}

QMap<QUuid, std::int32_t> TzoneObject::ErrorList() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Errors.Levels; });
}

// 3 ends the scan at once. A map with no 1, 2 or 3 in it (empty, or only other numbers) gives 4.
std::int32_t TzoneObject::CheckLevels(const QMap<QUuid, std::int32_t>& levels)
{
    bool two = false;
    bool one = false;
    for (const std::int32_t level : levels) {
        if (level == 3)
            return 3;
        two = two || level == 2;
        one = one || level == 1;
    }
    return two ? 2 : one ? 1 : 4;
}

// Any level outside 2..4, including 1 and 0, falls through to the green picture.
QString TzoneObject::PictureOfLevel(std::int32_t level)
{
    switch (level) {
    case 2:
        return StatePictureName(TStatePicture::Orange);
    case 3:
        return StatePictureName(TStatePicture::Red);
    case 4:
        return StatePictureName(TStatePicture::Gray);
    default:
        return StatePictureName(TStatePicture::Green);
    }
}

namespace {

// The zone's indicator follows its error list.
std::int32_t ShowLevel(TLiveValues& v)
{
    const std::int32_t level = TzoneObject::CheckLevels(v.Errors.Levels);
    const QString name = TzoneObject::PictureOfLevel(level);
    v.Indicator.LastChosen = name;
    v.Indicator.Name = name;
    v.Indicator.Picture = name;
    v.Indicator.Source = TIndicatorSource::Resource;
    return level;
}

} // namespace

// Insert replaces the detector's earlier level. The picture is refreshed in the same update, so no
// reader sees a list and a picture that disagree. The return value is always 0.
std::int32_t TzoneObject::SetErrorList(const QUuid& detector, std::int32_t level)
{
    FLive.Update([&](TLiveValues& v) {
        v.Errors.Levels.insert(detector, level);
        ShowLevel(v);
    });
    return 0;
}

std::int32_t TzoneObject::CheckErrorList() const
{
    return FLive.Read([](const TLiveValues& v) { return CheckLevels(v.Errors.Levels); });
}

// Recomputes the picture from the list as it stands without changing any level, for example after
// InitErrorList.
std::int32_t TzoneObject::setIndicator()
{
    std::int32_t level = 0;
    FLive.Update([&level](TLiveValues& v) { level = ShowLevel(v); });
    return level;
}

// Each item in this zone's own list goes back to level 1. Entries for IDs not in the list stay.
// The indicator is not redrawn here.
void TzoneObject::InitErrorList()
{
    const QList<TsensorObject*> items = FSensors->Items();
    FLive.Update([&items](TLiveValues& v) {
        for (const TsensorObject* sensor : items) {
            if (sensor)
                v.Errors.Levels.insert(sensor->ID(), 1);
        }
    });
}

QString TzoneObject::LastIndicator() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Indicator.LastChosen; });
}

QString TzoneObject::IndicatorName() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Indicator.Name; });
}

void TzoneObject::SetImageIndicatorResourceByName(const QString& name)
{
    FLive.SetImageIndicatorResourceByName(name);
}

QList<TsensorObject*> TzoneObject::getSensorByGroup(const QString& group) const
{
    QList<TsensorObject*> result;
    // The designer searches the zone's own list. Any other mode searches OriginalSensors, which
    // for a shadow is the main zone's list.
    const QList<TsensorObject*> source
        = FMode == TProgramMode::Designer ? FSensors->Items() : OriginalSensors();
    for (TsensorObject* sensor : source) {
        if (sensor && sensor->SensorGroup() == group)
            result.append(sensor);
    }
    return result;
}

void TzoneObject::WriteRecord(QXmlStreamWriter& w, int n, const QUuid& systemPlanId)
{
    WriteRecordTo(w, n, systemPlanId);
}

void TzoneObject::WriteRecord(TProjectXmlWriter& w, int n, const QUuid& systemPlanId)
{
    WriteRecordTo(w, n, systemPlanId);
}

template <class Writer> void TzoneObject::WriteRecordTo(Writer& w, int n, const QUuid& systemPlanId)
{
    w.writeStartElement(TProjectRecord::RecordName(QStringLiteral("ZONE"), n));
    TProjectRecord::WriteProperty(w, QStringLiteral("ZoneName"), TCommonStringsHelper::ToUtf8(FName));
    TProjectRecord::WriteProperty(
        w, QStringLiteral("ZoneCustomName"), TCommonStringsHelper::ToUtf8(FCustomName));
    TProjectRecord::WriteProperty(w, QStringLiteral("ZoneGUID"), TValueText::GuidToText(FID));
    TProjectRecord::WriteProperty(w, QStringLiteral("ZoneIndex"), TValueText::IntToText(FxmlZoneIndex));
    // ZoneImage is written as an empty PROPERTY with only its ID attribute.
    w.writeEmptyElement(QStringLiteral("PROPERTY"));
    w.writeAttribute(QStringLiteral("ID"), QStringLiteral("ZoneImage"));
    w.writeStartElement(QStringLiteral("SENSORS"));
    int m = 1;
    // Sensors are numbered from 1 in list order.
    for (TsensorObject* sensor : *FSensors) {
        w.writeStartElement(TProjectRecord::RecordName(QStringLiteral("SENSOR"), m++));
        // An item not yet placed on a plan is moved onto systemPlanId. Writing therefore changes
        // the item itself, not just the output.
        if (!sensor->added())
            sensor->SetVzoneID(systemPlanId);
        sensor->WriteSensorProperties(w);
        w.writeEndElement();
    }
    w.writeEndElement(); // SENSORS
    w.writeEndElement(); // ZONE_n
}

void TzoneObject::ReadRecord(const QDomNode& record, const SearchNode& find)
{
    ReadRecord(TElementRecordProperties(record, find));
}

// Missing ZoneName, ZoneCustomName or ZoneIndex leave the field as it was. A missing ZoneGUID
// resets the ID to a null QUuid. Every read zone ends up enabled.
void TzoneObject::ReadRecord(const TRecordProperties& properties)
{
    // Gives the empty text when the property is absent. The present flag tells this apart from a
    // property that is present but empty.
    auto value = [&](const char* id, bool* present = nullptr) {
        const TRecordProperty* e = properties.Find(QLatin1String(id));
        if (present)
            *present = e != nullptr;
        return e ? e->Value : QString();
    };
    bool present = false;
    QString v = value("ZoneName", &present);
    if (present)
        FName = v;
    v = value("ZoneGUID", &present);
    FID = present ? TValueText::TextToGuid(v) : QUuid();
    v = value("ZoneCustomName", &present);
    if (present)
        FCustomName = v;
    v = value("ZoneIndex", &present);
    if (present)
        FxmlZoneIndex = TValueText::TextToInt(v);
    FIsEnabled = true;
}
