/*
 * Holds one fire panel's identity, network settings, zones and link state for both programs.
 * Single link values are atomics, so each read or write stands alone, while the error list,
 * picture name and mail settings sit under FLock and leave only as copies. setErrorList feeds
 * CheckPriority, whose summary is cached in FErrorPriority. ReadAttributes and WriteAttributes
 * carry the project's PANEL element, and setCommparams turns IP and port into Modbus parameters.
 */
#include "model/panel_object.h"

#include "model/comm_params.h"
#include "model/common_strings_helper.h"
#include "model/panel_messages_holder.h"
#include "model/sensor_object.h"
#include "model/value_text.h"
#include "model/vantor_error.h"
#include "model/zone_object.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QTimeZone>

TPanelObject::TPanelObject(TProgramMode mode)
    : QObject(nullptr)
    , FMode(mode)
    , FID(QUuid::createUuid())
    , FLastRead(LocalNowAsUtcSeconds())
    , FCommParams(std::make_shared<TcommParams>())
    , FMessagesHolder(std::make_unique<TPanelMessagesHolder>(TValueText::GuidToText(FID)))
    , FCircle(QStringLiteral("green_circle"))
{
}

TPanelObject::~TPanelObject() = default;

std::int32_t TPanelObject::LocalNowAsUtcSeconds()
{
    const QDateTime local = QDateTime::currentDateTime();
    // Local date and time are relabelled as UTC, not converted: at 14:00 local on a UTC+2 machine
    // this gives the seconds of 14:00 UTC.
    return static_cast<std::int32_t>(QDateTime(local.date(), local.time(), QTimeZone::utc()).toSecsSinceEpoch());
}

void TPanelObject::SetRegister(int index, std::uint16_t value)
{
    // exchange returns the old value, so storing 5 over 5 clears the flag and 7 over 5 sets it.
    if (index == 597)
        FR597IsChanged.store(FRegister597.exchange(value) != value);
    else if (index == 598)
        FR598IsChanged.store(FRegister598.exchange(value) != value);
}

bool TPanelObject::getloop(int n) const
{
    // Loop n lives at element n-1, so loop 1 is FLoops[0]; 0 or 5 read false.
    return n >= 1 && n <= 4 ? FLoops[n - 1].load() : false;
}

void TPanelObject::setLoop(int n, bool value)
{
    if (n >= 1 && n <= 4)
        FLoops[n - 1].store(value);
}

QMap<QUuid, TEventPriority> TPanelObject::ErrorList() const
{
    QMutexLocker lock(&FLock);
    return FErrorList;
}

TEventPriority TPanelObject::CheckPriority() const
{
    QMutexLocker lock(&FLock);
    bool attention = false;
    bool common = false;
    for (const TEventPriority p : FErrorList) {
        // Alarm ends the scan at once; an empty list gives None, and {Fault, Common} gives
        // Attention.
        if (p == TEventPriority::Alarm)
            return TEventPriority::Alarm;
        attention = attention || p == TEventPriority::Fault || p == TEventPriority::Attention;
        common = common || p == TEventPriority::Common;
    }
    return attention ? TEventPriority::Attention : common ? TEventPriority::Common : TEventPriority::None;
}

TEventPriority TPanelObject::setErrorList(const QUuid& item, TEventPriority priority)
{
    {
        // The lock closes before CheckPriority, which takes the non-recursive FLock itself and
        // would deadlock inside this scope.
        QMutexLocker lock(&FLock);
        // insert replaces an item's earlier entry, so each item counts once, with its latest
        // priority.
        FErrorList.insert(item, priority);
    }
    // Concurrent writers may interleave here; each stores a summary of a list that held its own entry.
    const TEventPriority summary = CheckPriority();
    FErrorPriority.store(summary);
    return summary;
}

void TPanelObject::ResetErrorList()
{
    QMutexLocker lock(&FLock);
    // FErrorPriority is not touched, so ErrorPriority keeps the old summary until the next
    // setErrorList.
    FErrorList.clear();
}

QString TPanelObject::Circle() const
{
    QMutexLocker lock(&FLock);
    return FCircle;
}

void TPanelObject::SetCircle(const QString& name)
{
    QMutexLocker lock(&FLock);
    FCircle = name;
}

TEmailSettingsListPtr TPanelObject::EmailSettings() const
{
    QMutexLocker lock(&FLock);
    return FEmailSettings;
}

void TPanelObject::SetEmailSettings(TEmailSettingsListPtr settings)
{
    QMutexLocker lock(&FLock);
    FEmailSettings = std::move(settings);
}

TzoneObject* TPanelObject::getZoneByID(const QUuid& id) const
{
    for (TzoneObject* zone : FZones) {
        if (zone && zone->ID() == id)
            return zone;
    }
    return nullptr;
}

TzoneObject* TPanelObject::getZoneByZindex(const QString& text, bool& invalid) const
{
    TzoneObject* found = nullptr;
    if (!text.isEmpty()) {
        for (TzoneObject* zone : FZones) {
            if (zone && zone->ZIndex() == text)
                found = zone;
        }
    }
    if (!found)
        invalid = true;
    return found;
}

QList<TsensorObject*> TPanelObject::getAllSensors() const
{
    QList<TsensorObject*> result;
    for (const TzoneObject* zone : FZones) {
        if (zone)
            result.append(zone->sensors());
    }
    return result;
}

void TPanelObject::setCommparams()
{
    // The parameters object is shared with the panel's detectors and operations, so these writes
    // reach them too.
    FCommParams->IP = FIP;
    FCommParams->TimeOut = 6000;
    FCommParams->ConnectTimeOut = 6000;
    if (!Fport.isEmpty())
        FCommParams->Port = TValueText::TextToInt(Fport);
    FCommParams->ModBusUnit = 1;
    FCommParams->BaseRegister = 0;
}

QString TPanelObject::TypeText(std::int16_t panelType)
{
    switch (panelType) {
    case Felk:
        return QStringLiteral("FELK");
    case Tarvo:
        return QStringLiteral("TARVO");
    case Felk8:
        return QStringLiteral("FELK8");
    case Felk4:
        return QStringLiteral("FELK4");
    default:
        return QString();
    }
}

void TPanelObject::WriteAttributes(QXmlStreamWriter& w) const
{
    w.writeAttribute(QStringLiteral("GUID"), TValueText::GuidToText(FID));
    const QString type = TypeText(FPanelType);
    // Unknown models get no Type attribute; PanelType below still carries the number, which is all
    // ReadAttributes reads back.
    if (!type.isEmpty())
        w.writeAttribute(QStringLiteral("Type"), type);
    w.writeAttribute(QStringLiteral("Name"), TCommonStringsHelper::ToUtf8(FName));
    w.writeAttribute(QStringLiteral("IP"), FIP);
    w.writeAttribute(QStringLiteral("NetMask"), Fmask);
    w.writeAttribute(QStringLiteral("Port"), Fport);
    w.writeAttribute(QStringLiteral("PanelType"), QString::number(FPanelType));
}

void TPanelObject::ReadAttributes(const QDomElement& panel)
{
    FName = panel.attribute(QStringLiteral("Name"));
    FIP = panel.attribute(QStringLiteral("IP"));
    Fmask = panel.attribute(QStringLiteral("NetMask"));
    Fport = panel.attribute(QStringLiteral("Port"));
    if (FMode == TProgramMode::Designer && TValueText::TextToInt(Fport) == 7000)
        Fport = QStringLiteral("502");
    // When a bad GUID or PanelType throws, Name, IP, mask and port have already been replaced.
    FID = TValueText::TextToGuid(panel.attribute(QStringLiteral("GUID")));
    const std::int32_t type = TValueText::TextToInt(panel.attribute(QStringLiteral("PanelType")));
    // Checked before narrowing: 40000 throws rather than wrapping to -25536 in the 16-bit field.
    if (type < INT16_MIN || type > INT16_MAX)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(type));
    FPanelType = static_cast<std::int16_t>(type);
}
