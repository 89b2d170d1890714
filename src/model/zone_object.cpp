/*
 * Keeps one fire zone's detectors, an error level per detector and the indicator picture summed up
 * from those levels, and reads and writes the zone's project record. SetErrorList stores a level
 * under FLock, releases it, then calls setIndicator; that asks CheckErrorList for the summary
 * level and stores the picture name under the lock again. FLock guards the error map and both
 * picture names. The disable, old-value and changed fields are atomics that the link's threads
 * write without the lock. CreateShadow links a shadow to its main zone through a QPointer, so the
 * shadow reads the main zone's detector list as its OriginalSensors.
 */
#include "model/zone_object.h"

#include "model/common_strings_helper.h"
#include "model/project_record.h"
#include "model/sensor_object.h"
#include "model/value_text.h"

#include <QMutexLocker>

TzoneObject::TzoneObject(QObject* owner, TProgramMode mode)
    : QObject(owner), FMode(mode), FID(QUuid::createUuid())
{
}

TzoneObject::~TzoneObject() = default;

// The shadow keeps main's FID. Its new non-null FShadowID is what makes IsShadow true, and main
// maps that ShadowID to planId.
TzoneObject* TzoneObject::CreateShadow(TzoneObject& main, const QUuid& planId, QObject* owner)
{
    auto* shadow = new TzoneObject(owner, main.FMode);
    shadow->FShadowID = QUuid::createUuid();
    shadow->FID = main.FID;
    shadow->FName = main.FName;
    shadow->FCustomName = main.FCustomName;
    shadow->FxmlZoneIndex = main.FxmlZoneIndex;
    shadow->FPanelID = main.FPanelID;
    shadow->FVirtualZoneID = planId;
    shadow->FMainZone = &main;
    main.FShadowZoneIDs.insert(shadow->FShadowID, planId);
    return shadow;
}

const QList<TsensorObject*>& TzoneObject::OriginalSensors() const
{
    // If the main zone has been destroyed, the QPointer is null and the shadow falls back to its
    // own FOriginalSensors.
    if (IsShadow() && FMainZone)
        return FMainZone->FSensors;
    return FOriginalSensors;
}

void TzoneObject::setOldValue(std::int32_t value)
{
    // exchange stores the new value and returns the old one in a single step. Held 5, given 5:
    // IsChanged false. Given 7: true. The first call against the initial 0 with a value of 0 also
    // gives false.
    FIsChanged.store(FOldValue.exchange(value) != value);
}

QMap<QUuid, std::int32_t> TzoneObject::ErrorList() const
{
    QMutexLocker lock(&FLock);
    return FErrorList;
}

std::int32_t TzoneObject::SetErrorList(const QUuid& detector, std::int32_t level)
{
    {
        // The inner scope drops the lock before setIndicator, because CheckErrorList and
        // setIndicator lock FLock again and a QMutex held twice by one thread deadlocks.
        QMutexLocker lock(&FLock);
        FErrorList.insert(detector, level);
    }
    setIndicator();
    return 0;
}

std::int32_t TzoneObject::CheckErrorList() const
{
    QMutexLocker lock(&FLock);
    bool two = false;
    bool one = false;
    // A level of 3 ends the scan at once. {1,2,1} gives 2, {1,1} gives 1, and {} or {5} gives 4.
    for (const std::int32_t level : FErrorList) {
        if (level == 3)
            return 3;
        two = two || level == 2;
        one = one || level == 1;
    }
    return two ? 2 : one ? 1 : 4;
}

std::int32_t TzoneObject::setIndicator()
{
    const std::int32_t level = CheckErrorList();
    QString name;
    switch (level) {
    case 2:
        name = QStringLiteral("orange_circle");
        break;
    case 3:
        name = QStringLiteral("red_circle");
        break;
    case 4:
        name = QStringLiteral("gray_circle");
        break;
    default:
        name = QStringLiteral("green_circle");
        break;
    }
    QMutexLocker lock(&FLock);
    FLastIndicator = name;
    FIndicatorName = name;
    return level;
}

void TzoneObject::InitErrorList()
{
    QMutexLocker lock(&FLock);
    // Every non-null detector is set to 1, which overwrites any level it had. Entries for IDs no
    // longer in FSensors stay. The picture is not updated here.
    for (const TsensorObject* sensor : std::as_const(FSensors)) {
        if (sensor)
            FErrorList.insert(sensor->ID(), 1);
    }
}

QString TzoneObject::LastIndicator() const
{
    QMutexLocker lock(&FLock);
    return FLastIndicator;
}

QString TzoneObject::IndicatorName() const
{
    QMutexLocker lock(&FLock);
    return FIndicatorName;
}

void TzoneObject::SetImageIndicatorResourceByName(const QString& name)
{
    QMutexLocker lock(&FLock);
    FIndicatorName = name;
}

QList<TsensorObject*> TzoneObject::getSensorByGroup(const QString& group) const
{
    QList<TsensorObject*> result;
    // In the monitor, a main zone reads FOriginalSensors, not FSensors, so an unfilled list gives
    // no results.
    const QList<TsensorObject*>& source = FMode == TProgramMode::Designer ? FSensors : OriginalSensors();
    for (TsensorObject* sensor : source) {
        if (sensor && sensor->SensorGroup() == group)
            result.append(sensor);
    }
    return result;
}

void TzoneObject::WriteRecord(QXmlStreamWriter& w, int n, const QUuid& systemPlanId)
{
    w.writeStartElement(TProjectRecord::RecordName(QStringLiteral("ZONE"), n));
    TProjectRecord::WriteProperty(w, QStringLiteral("ZoneName"), TCommonStringsHelper::ToUtf8(FName));
    TProjectRecord::WriteProperty(w, QStringLiteral("ZoneCustomName"), TCommonStringsHelper::ToUtf8(FCustomName));
    TProjectRecord::WriteProperty(w, QStringLiteral("ZoneGUID"), TValueText::GuidToText(FID));
    TProjectRecord::WriteProperty(w, QStringLiteral("ZoneIndex"), TValueText::IntToText(FxmlZoneIndex));
    // ZoneImage is written as a PROPERTY with no VALUE.
    w.writeEmptyElement(QStringLiteral("PROPERTY"));
    w.writeAttribute(QStringLiteral("ID"), QStringLiteral("ZoneImage"));
    w.writeStartElement(QStringLiteral("SENSORS"));
    int m = 1;
    for (TsensorObject* sensor : std::as_const(FSensors)) {
        w.writeStartElement(TProjectRecord::RecordName(QStringLiteral("SENSOR"), m++));
        // Writing changes the model: each sensor not yet added takes systemPlanId as its plan
        // before its properties are written.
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
    // find gives the named property element. present reports whether it exists, and a missing one
    // yields an empty VALUE.
    auto value = [&](const char* id, bool* present = nullptr) {
        const QDomElement e = find(record, QString::fromLatin1(id));
        if (present)
            *present = !e.isNull();
        return e.attribute(QStringLiteral("VALUE"));
    };
    bool present = false;
    QString v = value("ZoneName", &present);
    if (present)
        FName = v;
    v = value("ZoneGUID", &present);
    // Unlike the other fields, a missing ZoneGUID clears FID instead of keeping the old ID.
    FID = present ? TValueText::TextToGuid(v) : QUuid();
    v = value("ZoneCustomName", &present);
    if (present)
        FCustomName = v;
    v = value("ZoneIndex", &present);
    if (present)
        FxmlZoneIndex = TValueText::TextToInt(v);
    // The zone is enabled after any read, whatever it was before.
    FIsEnabled = true;
}
