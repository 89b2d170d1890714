/*
 * Holds one fire panel's configuration and its live link state. Name, IP, mask, port and type are
 * read from and written to project XML through one shared reader and one writer template.
 * setCommparams copies the IP and port into the TcommParams shared with the link. Live values
 * (registers 597 and 598, link flags, loops, error priorities) are reached only through FLive's
 * Read and Update callbacks. Zones are handed over through AddZone, which gives each one a pointer
 * back to this panel.
 */
#include "model/fire/panel_object.h"

#include "model/fire/comm_params.h"
#include "model/fire/panel_messages_holder.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/services/common_strings_helper.h"
#include "model/services/project_xml_writer.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"

#include <QDateTime>
#include <QTimeZone>

// LastRead starts at construction time, in the form LocalNowAsUtcSeconds gives, rather than at
// zero. The messages holder receives the ID text but does not keep it.
TPanelObject::TPanelObject(TProgramMode mode)
    : FMode(mode)
    , FID(QUuid::createUuid())
    , FCommParams(std::make_shared<TcommParams>())
    , FMessagesHolder(std::make_unique<TPanelMessagesHolder>(TValueText::GuidToText(FID)))
{
    FLive.Initialize([](TLiveValues& v) { v.Link.LastRead = LocalNowAsUtcSeconds(); });
}

// A null zone is refused with nullptr. Otherwise the zone gets its panel pointer before it is
// added, and the pointer returned by FZones.Add is passed back.
TzoneObject* TPanelObject::AddZone(std::unique_ptr<TzoneObject> zone)
{
    if (!zone)
        return nullptr;
    zone->SetPanel(this);
    return FZones.Add(std::move(zone));
}

TPanelObject::~TPanelObject() = default;

// Takes the local wall-clock date and time and labels them UTC without shifting them. At 12:00
// local time in UTC+2, it gives the epoch seconds of 12:00 UTC, two hours more than the true epoch
// time.
std::int32_t TPanelObject::LocalNowAsUtcSeconds()
{
    const QDateTime local = QDateTime::currentDateTime();
    return static_cast<std::int32_t>(
        QDateTime(local.date(), local.time(), QTimeZone::utc()).toSecsSinceEpoch());
}

// Each accessor below reads or writes one live field inside an FLive callback.
std::int32_t TPanelObject::LastRead() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Link.LastRead; });
}

void TPanelObject::SetLastRead(std::int32_t value)
{
    FLive.Update([value](TLiveValues& v) { v.Link.LastRead = value; });
}

bool TPanelObject::ManualOnlineStatus() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Link.ManualOnlineStatus; });
}

void TPanelObject::SetManualOnlineStatus(bool value)
{
    FLive.Update([value](TLiveValues& v) { v.Link.ManualOnlineStatus = value; });
}

bool TPanelObject::CanReportStatus() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Link.CanReportStatus; });
}

void TPanelObject::SetCanReportStatus(bool value)
{
    FLive.Update([value](TLiveValues& v) { v.Link.CanReportStatus = value; });
}

std::int32_t TPanelObject::StatusRetry() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Link.StatusRetry; });
}

void TPanelObject::SetStatusRetry(std::int32_t value)
{
    FLive.Update([value](TLiveValues& v) { v.Link.StatusRetry = value; });
}

// Only registers 597 and 598 are kept; any other index is ignored. The changed flag compares with
// the stored value, so writing 0x0010 twice leaves R597IsChanged false after the second write.
void TPanelObject::SetRegister(int index, std::uint16_t value)
{
    FLive.Update([index, value](TLiveValues& v) {
        TLiveRegisters& r = v.Registers;
        if (index == 597) {
            r.R597IsChanged = r.Register597 != value;
            r.Register597 = value;
        } else if (index == 598) {
            r.R598IsChanged = r.Register598 != value;
            r.Register598 = value;
        }
    });
}

std::uint16_t TPanelObject::Register597() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Registers.Register597; });
}

std::uint16_t TPanelObject::Register598() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Registers.Register598; });
}

bool TPanelObject::R597IsChanged() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Registers.R597IsChanged; });
}

bool TPanelObject::R598IsChanged() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Registers.R598IsChanged; });
}

bool TPanelObject::IsPanelValid() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Link.IsPanelValid; });
}

void TPanelObject::SetIsPanelValid(bool value)
{
    FLive.Update([value](TLiveValues& v) { v.Link.IsPanelValid = value; });
}

bool TPanelObject::EvacuateState() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Link.EvacuateState; });
}

void TPanelObject::SetEvacuateState(bool value)
{
    FLive.Update([value](TLiveValues& v) { v.Link.EvacuateState = value; });
}

std::int32_t TPanelObject::State() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Link.Status; });
}

void TPanelObject::SetState(std::int32_t value)
{
    FLive.Update([value](TLiveValues& v) { v.Link.Status = value; });
}

std::int32_t TPanelObject::PreviousState() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Link.PreviousStatus; });
}

void TPanelObject::SetPreviousState(std::int32_t value)
{
    FLive.Update([value](TLiveValues& v) { v.Link.PreviousStatus = value; });
}

// Loops are numbered 1 to 4 and stored at n - 1. Outside that range, getloop returns false and
// setLoop does nothing.
bool TPanelObject::getloop(int n) const
{
    if (n < 1 || n > 4)
        return false;
    return FLive.Read([n](const TLiveValues& v) { return v.Link.Loops[static_cast<std::size_t>(n - 1)]; });
}

void TPanelObject::setLoop(int n, bool value)
{
    if (n >= 1 && n <= 4)
        FLive.Update([n, value](TLiveValues& v) { v.Link.Loops[static_cast<std::size_t>(n - 1)] = value; });
}

QMap<QUuid, TEventPriority> TPanelObject::ErrorList() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Errors.Priorities; });
}

TEventPriority TPanelObject::ErrorPriority() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Errors.Summary; });
}

// Alarm returns at once. Otherwise Fault or Attention gives Attention, Common gives Common, and an
// empty map, or one holding only other priorities, gives None. For example, {Common, Fault} gives
// Attention.
TEventPriority TPanelObject::Summarize(const QMap<QUuid, TEventPriority>& errors)
{
    bool attention = false;
    bool common = false;
    for (const TEventPriority p : errors) {
        if (p == TEventPriority::Alarm)
            return TEventPriority::Alarm;
        attention = attention || p == TEventPriority::Fault || p == TEventPriority::Attention;
        common = common || p == TEventPriority::Common;
    }
    return attention ? TEventPriority::Attention : common ? TEventPriority::Common : TEventPriority::None;
}

// Recomputes from the list on each call, whereas ErrorPriority returns the summary stored by the
// last setErrorList.
TEventPriority TPanelObject::CheckPriority() const
{
    return FLive.Read([](const TLiveValues& v) { return Summarize(v.Errors.Priorities); });
}

// insert replaces an earlier entry for the same item, so each item holds one priority. The value
// returned is the summary computed in the same update.
TEventPriority TPanelObject::setErrorList(const QUuid& item, TEventPriority priority)
{
    TEventPriority summary = TEventPriority::None;
    // Entry and summary change together: two link threads reporting at once can never leave a summary
    // that disagrees with the list.
    FLive.Update([&](TLiveValues& v) {
        v.Errors.Priorities.insert(item, priority);
        summary = v.Errors.Summary = Summarize(v.Errors.Priorities);
    });
    return summary;
}

// Only the entries are cleared. ErrorPriority keeps its last summary until the next setErrorList,
// while CheckPriority already gives None.
void TPanelObject::ResetErrorList()
{
    FLive.Update([](TLiveValues& v) { v.Errors.Priorities.clear(); });
}

QString TPanelObject::Circle() const
{
    return FLive.Circle();
}

void TPanelObject::SetCircle(const QString& name)
{
    // The fire panel keeps one picture name: recording it is showing it.
    FLive.SetImageIndicatorResourceByName(name);
}

void TPanelObject::SetImageIndicatorResourceByName(const QString& name)
{
    FLive.SetImageIndicatorResourceByName(name);
}

TzoneObject* TPanelObject::getZoneByID(const QUuid& id) const
{
    for (TzoneObject* zone : FZones) {
        if (zone && zone->ID() == id)
            return zone;
    }
    return nullptr;
}

// When several zones match, the last one wins, and empty text matches nothing. invalid is only
// ever set to true, so the caller must start it false; one flag can then cover several lookups.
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

// Sensors are gathered zone by zone in FZones order, and null zones are skipped.
QList<TsensorObject*> TPanelObject::getAllSensors() const
{
    QList<TsensorObject*> result;
    for (const TzoneObject* zone : FZones) {
        if (zone)
            result.append(zone->sensors());
    }
    return result;
}

// The IP, both 6000 ms time-outs, unit 1 and base register 0 are set on every call. An empty port
// text leaves Port as it was, which is 0 on a new TcommParams.
void TPanelObject::setCommparams()
{
    FCommParams->IP = FIP;
    FCommParams->TimeOut = 6000;
    FCommParams->ConnectTimeOut = 6000;
    if (!Fport.isEmpty())
        FCommParams->Port = TValueText::TextToInt(Fport);
    FCommParams->ModBusUnit = 1;
    FCommParams->BaseRegister = 0;
}

// An unknown type code gives empty text, and WriteAttributesTo then leaves out the Type attribute.
// PanelType still carries the number.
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
    WriteAttributesTo(w);
}

void TPanelObject::WriteAttributes(TProjectXmlWriter& w) const
{
    WriteAttributesTo(w);
}

// Both writer kinds share this template. Only the name goes through ToUtf8; the other texts are
// written as stored.
template <class Writer> void TPanelObject::WriteAttributesTo(Writer& w) const
{
    w.writeAttribute(QStringLiteral("GUID"), TValueText::GuidToText(FID));
    const QString type = TypeText(FPanelType);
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
    ReadAttributes([&panel](const QString& name) { return panel.attribute(name); });
}

void TPanelObject::ReadAttributes(const QXmlStreamAttributes& attributes)
{
    ReadAttributes([&attributes](const QString& name) { return attributes.value(name).toString(); });
}

// Both readers pass an attribute lookup, so the parsing rules exist once. A missing attribute
// gives whatever the lookup returns for it.
void TPanelObject::ReadAttributes(const std::function<QString(const QString&)>& attribute)
{
    FName = attribute(QStringLiteral("Name"));
    FIP = attribute(QStringLiteral("IP"));
    Fmask = attribute(QStringLiteral("NetMask"));
    // In Designer mode, a port reading 7000 is replaced by DefaultPort. A blank port stays blank,
    // and other values are kept.
    Fport = attribute(QStringLiteral("Port"));
    // A panel file written without a port is still a panel: its port is not set, and the link leaves such
    // a panel alone until the installer gives it one.
    if (FMode == TProgramMode::Designer && !Fport.trimmed().isEmpty() && TValueText::TextToInt(Fport) == 7000)
        Fport = DefaultPort;
    // GUID and PanelType are read last, so an out-of-range PanelType throws after the name, IP,
    // mask, port and ID have already been replaced.
    FID = TValueText::TextToGuid(attribute(QStringLiteral("GUID")));
    const std::int32_t type = TValueText::TextToInt(attribute(QStringLiteral("PanelType")));
    // A value outside the 16-bit signed range raises EConvertError instead of being truncated, and
    // FPanelType then keeps its previous value.
    if (type < INT16_MIN || type > INT16_MAX)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(type));
    FPanelType = static_cast<std::int16_t>(type);
}
