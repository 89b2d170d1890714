/*
 * Implements one addressable device of a fire panel (a detector, input or output module, siren or
 * camera), which a zone and panel reach through FZone. A hex type code picks the device's group,
 * channel count and description. The code, the system flag, the loop and the device index build a
 * register plan, and the Modbus read and write operations are built from that plan. Live register
 * values, channel states and per-channel fault levels each pass through one Read or Update call on
 * FLive. ReadRecord must read SensType, LoopIndex, SensorIndex and IsSystemSensor before
 * setSensorType makes the plan, because every Prepare method throws while there is none. Designer
 * and Monitor mode differ in type mapping, defaults and which live state is kept.
 */
#include "model/fire/sensor_object.h"

#include "model/fire/comm_params.h"
#include "model/fire/panel_object.h"
#include "model/fire/zone_object.h"
#include "model/items/plan_item_geometry.h"
#include "model/live/state_picture.h"
#include "model/services/common_strings_helper.h"
#include "model/services/project_file_names.h"
#include "model/services/project_record.h"
#include "model/services/project_xml_writer.h"
#include "model/services/record_properties.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"

#include <algorithm>
#include <type_traits>

namespace {

// Designations named by the descriptions of the superseded devices and the call point.
const QString ReplacedBy = QStringLiteral("Out of Date - replaced by ");
// Appended to ReplacedBy in the descriptions of type codes 0x1A, 0x1D and 0x1E.
const QString ReplacingButton = QStringLiteral("VT-B20");
const QString ReplacingModule = QStringLiteral("VT-IO22");
const QString ReplacingSounder = QStringLiteral("VT-S30");
const QString ButtonModel = QStringLiteral("VT-B20");

// Parses base-10 text and writes value only on success, so a failed parse leaves the caller's
// variable as it was. For example, "12" gives true and 12, while "" or "A" gives false.
bool IsDecimal(const QString& text, std::int32_t* value)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (ok && value)
        *value = v;
    return ok;
}

} // namespace

// Each new device gets a fresh random GUID, and FStringID is derived from it at once so the camera
// address can use it.
TsensorObject::TsensorObject(TProgramMode mode)
    : FMode(mode)
    , FID(QUuid::createUuid())
{
    StripIDBraces();
}

TsensorObject::~TsensorObject() = default;

// ---- camera ----

void TsensorObject::addressWrite()
{
    // When a user name or a password is set, FAddr is "ID:Name:User:Pass:URL" and there is no
    // direct URL. When both are empty, FAddr becomes the direct URL "ID:Name:URL". For example, ID
    // "a1", Name "Cam" and URL "u" with no credentials give "a1:Cam:u".
    const QString sep = QStringLiteral(":");
    FAddr = FStringID + sep + FName + sep + FUSR + sep + FPass + sep + FURL;
    if (!FUSR.isEmpty() || !FPass.isEmpty()) {
        FisDirectURL = false;
        FDirectURL.clear();
    } else {
        FisDirectURL = true;
        FDirectURL = FStringID + sep + FName + sep + FURL;
        FAddr = FDirectURL;
    }
}

// Matches CamStatus case-insensitively against four texts. A status that matches none leaves both
// the label and the picture name empty. Only "running" gives "[Running]" with the red picture, and
// in Monitor it also marks the camera as playing. The designer always gets an empty indicator
// name.
QString TsensorObject::GetCameraStatusLabel(QString* indicator)
{
    const QString status = CamStatus();
    QString text;
    QString name;
    auto is = [&status](const char* t) { return status.compare(QLatin1String(t), Qt::CaseInsensitive) == 0; };
    if (is("running")) {
        text = QStringLiteral("[Running]");
        name = StatePictureName(TStatePicture::Red);
        if (FMode == TProgramMode::Monitor)
            SetisPlaying(true);
    }
    if (is("stopped")) {
        text.clear();
        name = StatePictureName(TStatePicture::Green);
    }
    if (is("no_such_camera")) {
        text.clear();
        name = StatePictureName(TStatePicture::Green);
    }
    if (is("no connection to camera")) {
        text = QStringLiteral("[Error]");
        name = StatePictureName(TStatePicture::Orange);
    }
    if (indicator)
        *indicator = FMode == TProgramMode::Monitor ? name : QString();
    return text;
}

// ---- identity and type ----

void TsensorObject::StripIDBraces()
{
    // Removes every brace from the GUID text, so FStringID holds the bare GUID.
    FStringID = TValueText::GuidToText(FID).remove(QLatin1Char('{')).remove(QLatin1Char('}'));
}

// An empty index gives 0 and text that is not a decimal number gives -1. For example, "7" gives 7
// and "x" gives -1.
std::int32_t TsensorObject::sensIndex_real() const
{
    if (FNumberinTview.isEmpty())
        return 0;
    std::int32_t v = 0;
    return IsDecimal(FNumberinTview, &v) ? v : -1;
}

// Removes each family prefix wherever it occurs, ignoring case, and then turns underscores into
// spaces. "felk_OPT_HEAT" becomes "OPT HEAT". "FELK8_X" becomes "X" in the designer but "FELK8 X"
// in Monitor, because only the designer strips the FELK8_ and FELK4_ prefixes.
void TsensorObject::SetModel(const QString& value)
{
    QString m = value;
    m.remove(QStringLiteral("FELK_"), Qt::CaseInsensitive);
    m.remove(QStringLiteral("TARVO_"), Qt::CaseInsensitive);
    if (FMode == TProgramMode::Designer) {
        m.remove(QStringLiteral("FELK8_"), Qt::CaseInsensitive);
        m.remove(QStringLiteral("FELK4_"), Qt::CaseInsensitive);
    }
    m.replace(QLatin1Char('_'), QLatin1Char(' '));
    FModel = m;
}

bool TsensorObject::IsCamera() const
{
    // Ignores case, unlike the exact "CAMERA" test in ReadRecord.
    return FSensorGroup.compare(QLatin1String("camera"), Qt::CaseInsensitive) == 0;
}

// Reads unsigned hex of up to 32 bits after trimming. Empty text, text with a sign and text that
// does not parse all throw EConvertError, and the message quotes the untrimmed text. The bits are
// kept as they are, so "1F" gives 31 and "FFFFFFFF" gives -1.
std::int32_t TsensorObject::ParseTypeCode(const QString& text)
{
    bool ok = false;
    const QString t = text.trimmed();
    const qulonglong v = t.isEmpty() || t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))
        ? 0
        : t.toULongLong(&ok, 16);
    if (!ok || v > 0xFFFFFFFFull)
        throw EConvertError(QStringLiteral("'$%1' is not a valid integer value").arg(text));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

// Maps a type code to its group, channel count, description and channel offset. The mode changes
// the result for 0x1A, 0x1E, 0x1F, 0x20, 0x44 and 0x46 to 0x4B. Any code without a case, including
// -1 for an empty SensType, ends as UNKNOWN with no channels.
TsensorObject::TTypeInfo TsensorObject::LookupSensorType(std::int32_t number, TProgramMode mode)
{
    const bool designer = mode == TProgramMode::Designer;
    auto info
        = [](const char* group, std::int32_t channels, const QString& description, std::int32_t offset = 0) {
              return TTypeInfo { QString::fromLatin1(group), description, channels, offset };
          };
    auto text = [](const char* t) { return QString::fromLatin1(t); };
    switch (number) {
    case 0x19:
        return info("OTHER", 0, text("Addressable basis - Fault and Fire"));
    case 0x1A:
        return info(designer ? "INPUT1" : "BUTTON", 0, ReplacedBy + ReplacingButton);
    case 0x1B:
        return info("INPUT4", 4, text("Module four INPUTS. States: Short, Active"));
    case 0x1C:
        return info("OUTPUT4", 4, text("Module four OUTPUS."));
    case 0x1D:
        return info("OUTPUT2", 2, ReplacedBy + ReplacingModule, 2);
    case 0x1E:
        return info(designer ? "SIRENS" : "SIREN", 1, ReplacedBy + ReplacingSounder);
    case 0x1F:
        return info(designer ? "OTHER" : "INPUT1", 1,
            text("Module Conventional area. States: Fire, Fault, Short Brake"));
    case 0x20:
        return info(designer ? "INPUT1" : "BUTTON", 0, text("Fire Alarm Button ") + ButtonModel);
    case 0x21:
    case 0x43:
        return info("OUTPUT2", 2, text("Module two INPUTS, two OUTPUTS."), 2);
    case 0x22:
        return info("INPUT1", 1, text("Module one INPUT."));
    case 0x23:
        return info("OUTPUT1", 1, text("Module one OUTPUT."));
    case 0x24:
    case 0x25:
    case 0x3D:
    case 0x3E:
        return info("FIRE", 0, text("Thermal sensor"));
    case 0x26:
    case 0x27:
    case 0x3F:
    case 0x40:
        return info("FIRE", 0, text("Optical sensor"));
    case 0x28:
    case 0x29:
    case 0x41:
    case 0x42:
        return info("FIRE", 0, text("Optical and Thermal sensor"));
    case 0x2A:
        return info("INPUT1", 1, text("Module one INPUT - FIRE."));
    case 0x2B:
        return info("INPUT1", 1, text("Module one INPUT - GAS"));
    case 0x2C:
        return info("INPUT1", 1, text("Module one INPUT - PANIC"));
    // In the designer, 0x44 leaves the switch and becomes UNKNOWN. In Monitor it falls through to
    // the one-output module.
    case 0x44:
        if (designer)
            break;
        [[fallthrough]];
    case 0x2D:
    case 0x2E:
    case 0x45:
        return info("OUTPUT1", 1, text("Module one OUTPUT"));
    case 0x3B:
    case 0x3C:
        return info("GAS", 0, text("Gas Detector."));
    case CameraType:
        return info("CAMERA", 0, text("Camera sensor"));
    default:
        // 0x2F to 0x3A are sirens in both modes, and 0x46 to 0x4B only in Monitor. For example,
        // 0x47 is SIREN in Monitor but UNKNOWN in the designer.
        if ((number >= 0x2F && number <= 0x3A) || (!designer && number >= 0x46 && number <= 0x4B))
            return info("SIREN", 1, text("Siren."));
        break;
    }
    return info("UNKNOWN", 0, text("Uknown Device"));
}

// The code, group and description are always stored. Channel count and offset are stored only in
// Monitor. A table offset of 0 keeps the previous FChannelOffset, so switching from 0x21 (offset
// 2) to 0x22 still leaves the offset at 2.
void TsensorObject::setSensorTypeOnly(std::int32_t number)
{
    const TTypeInfo t = LookupSensorType(number, FMode);
    FSensorType = number;
    FSensorGroup = t.SensorGroup;
    FDescription = t.Description;
    if (FMode == TProgramMode::Designer)
        return;
    FMaxChannels = t.MaxChannels;
    if (t.ChannelOffset != 0)
        FChannelOffset = t.ChannelOffset;
}

void TsensorObject::setSensorType()
{
    // An empty SensType maps to -1, which is UNKNOWN. Text that is not hex throws here, before any
    // plan is made.
    setSensorTypeOnly(FsensType.isEmpty() ? -1 : ParseTypeCode(FsensType));
    // In the designer, or when no loop is set, no plan is made, and the Prepare methods then
    // throw.
    if (FMode == TProgramMode::Designer || FloopIndex.isEmpty())
        return;
    std::int32_t L = 0;
    std::int32_t S = 0;
    // Both the loop and the device index must be decimal, otherwise EVantorError is thrown and
    // quotes both texts.
    if (!IsDecimal(FloopIndex, &L) || !IsDecimal(FNumberinTview, &S))
        throw EVantorError(QStringLiteral("Error Message in setting registers -  LOOP: ") + FloopIndex
            + QStringLiteral("Real Index: ") + FNumberinTview);
    // Replaces any earlier plan, so calling this again after a type change rebuilds the register
    // addresses.
    FOperationSetts = std::make_unique<ToperationSetts>(FSensorType, FIsSystemSensor, L, S);
}

// ---- Modbus operations ----

const ToperationSetts& TsensorObject::Plan() const
{
    // Every Prepare method goes through this check, so a device without a plan raises EVantorError
    // instead of building an operation.
    if (!FOperationSetts)
        throw EVantorError(QStringLiteral("No register plan for device %1").arg(FName));
    return *FOperationSetts;
}

// A read of one input register. Every field not set here keeps ToperationParams' own default.
std::unique_ptr<ToperationParams> TsensorObject::Read(std::uint16_t reg) const
{
    auto op = std::make_unique<ToperationParams>();
    op->CommandType = ToperationParams::Read;
    op->Address = reg;
    op->RegType = ToperationParams::InputRegister;
    return op;
}

std::unique_ptr<ToperationParams> TsensorObject::PrepareGeneralRead() const
{
    return Read(Plan().GeneralAddress());
}

std::unique_ptr<ToperationParams> TsensorObject::PrepareDustLevelRead() const
{
    return Read(Plan().DustAddress());
}

std::unique_ptr<ToperationParams> TsensorObject::PrepareChannelRead() const
{
    return Read(Plan().ReadMCAddress());
}

std::unique_ptr<ToperationParams> TsensorObject::PrepareEnableDisable(bool enabling) const
{
    const ToperationSetts& plan = Plan();
    auto op = std::make_unique<ToperationParams>();
    op->CommandType = ToperationParams::Write;
    op->WordCommand = plan.EnableRegister();
    // The enable register is written to EnableAddress + 1 to enable and to EnableAddress itself to
    // disable. With EnableAddress 100, enabling writes to 101.
    op->Address = static_cast<std::uint16_t>(plan.EnableAddress() + (enabling ? 1 : 0));
    return op;
}

std::unique_ptr<ToperationParams> TsensorObject::PrepareChannelWrite(
    std::int32_t channel, bool switchingOn) const
{
    const ToperationSetts& plan = Plan();
    auto op = std::make_unique<ToperationParams>();
    op->CommandType = ToperationParams::Write;
    // The channel number is added to RegMChannel as given and cut to 16 bits. With RegMChannel 10
    // and channel 2 the word is 12, sent to WriteAddrCH + 1 when switching on.
    op->WordCommand = static_cast<std::uint16_t>(plan.RegMChannel() + channel);
    op->Address = static_cast<std::uint16_t>(plan.WriteAddrCH() + (switchingOn ? 1 : 0));
    return op;
}

// ---- live values ----

namespace {

// The remembered register of an index: 1 GeneralState, 2 DustValue, 3 ChannelReadValue,
// 4 ChannelReadOutputValue.
template <class R> auto* RegisterOf(R& r, int index)
{
    using TValue = std::conditional_t<std::is_const_v<R>, const std::uint16_t, std::uint16_t>;
    // An auto return type needs the same type from every return. That is why the first case and
    // the default are cast to TValue*. Const-ness follows R, so one helper serves both Read and
    // Update. Indexes outside 1 to 4 give null.
    switch (index) {
    case 1:
        return static_cast<TValue*>(&r.GeneralState);
    case 2:
        return &r.DustValue;
    case 3:
        return &r.ChannelReadValue;
    case 4:
        return &r.ChannelReadOutputValue;
    default:
        return static_cast<TValue*>(nullptr);
    }
}

// Channel numbers are 1-based; indexes 1 to 4 are the only valid ones.
bool IsChannel(int index)
{
    return index >= 1 && index <= 4;
}

// Maps channel 1 to 4 onto array slot 0 to 3. Callers check IsChannel first.
std::size_t Slot(int index)
{
    return static_cast<std::size_t>(index - 1);
}

} // namespace

// Changed records only whether this write differs: writing 5 over 5 sets it to false even if an
// earlier write had set it true. An unknown index stores nothing and leaves Changed alone.
void TsensorObject::SetRegisterValue(int index, std::uint16_t value)
{
    FLive.Update([index, value](TLiveValues& v) {
        if (std::uint16_t* target = RegisterOf(v.Registers, index)) {
            v.Registers.Changed = *target != value;
            *target = value;
        }
    });
}

// An unknown index reads as 0.
std::uint16_t TsensorObject::RegisterValue(int index) const
{
    return FLive.Read([index](const TLiveValues& v) {
        const std::uint16_t* target = RegisterOf(v.Registers, index);
        return target ? *target : std::uint16_t(0);
    });
}

bool TsensorObject::isChanged() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Registers.Changed; });
}

void TsensorObject::SetisChanged(bool value)
{
    FLive.Update([value](TLiveValues& v) { v.Registers.Changed = value; });
}

bool TsensorObject::CH(int index) const
{
    if (!IsChannel(index))
        return false;
    return FLive.Read([index](const TLiveValues& v) { return v.Registers.CH[Slot(index)]; });
}

// Overwrites Changed by the same rule as SetRegisterValue, so Changed shows only the latest
// channel or register write.
void TsensorObject::SetCH(int index, bool value)
{
    if (!IsChannel(index))
        return;
    FLive.Update([index, value](TLiveValues& v) {
        v.Registers.Changed = v.Registers.CH[Slot(index)] != value;
        v.Registers.CH[Slot(index)] = value;
    });
}

std::uint16_t TsensorObject::InputCH(int index) const
{
    if (!IsChannel(index))
        return 0;
    return FLive.Read([index](const TLiveValues& v) { return v.Registers.InputCH[Slot(index)]; });
}

// Unlike SetCH, the input and output channel values do not touch Changed.
void TsensorObject::SetInputCH(int index, std::uint16_t value)
{
    if (IsChannel(index))
        FLive.Update([index, value](TLiveValues& v) { v.Registers.InputCH[Slot(index)] = value; });
}

std::uint16_t TsensorObject::OutputCH(int index) const
{
    if (!IsChannel(index))
        return 0;
    return FLive.Read([index](const TLiveValues& v) { return v.Registers.OutputCH[Slot(index)]; });
}

void TsensorObject::SetOutputCH(int index, std::uint16_t value)
{
    if (IsChannel(index))
        FLive.Update([index, value](TLiveValues& v) { v.Registers.OutputCH[Slot(index)] = value; });
}

bool TsensorObject::isEnabled() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Registers.Enabled; });
}

void TsensorObject::SetisEnabled(bool value)
{
    FLive.Update([value](TLiveValues& v) { v.Registers.Enabled = value; });
}

bool TsensorObject::Alerted() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Registers.Alerted; });
}

void TsensorObject::SetAlerted(bool value)
{
    FLive.Update([value](TLiveValues& v) { v.Registers.Alerted = value; });
}

std::int32_t TsensorObject::ModBusFailRetry() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Registers.ModBusFailRetry; });
}

void TsensorObject::SetModBusFailRetry(std::int32_t value)
{
    FLive.Update([value](TLiveValues& v) { v.Registers.ModBusFailRetry = value; });
}

bool TsensorObject::IsFault() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Registers.IsFault; });
}

void TsensorObject::SetIsFault(bool value)
{
    FLive.Update([value](TLiveValues& v) { v.Registers.IsFault = value; });
}

std::int32_t TsensorObject::ErrorLevel() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Registers.ErrorLevel; });
}

void TsensorObject::SetErrorLevel(std::int32_t value)
{
    FLive.Update([value](TLiveValues& v) { v.Registers.ErrorLevel = value; });
}

namespace {

// Returns 3 as soon as any channel has level 3, else 2 if any has 2, else 1. An empty map or
// levels outside 1 to 3 give 1. For example, {1:1, 2:2, 3:1} gives 2.
std::int32_t WorstChannel(const QMap<std::int32_t, std::int32_t>& channels)
{
    bool two = false;
    for (const std::int32_t level : channels) {
        if (level == 3)
            return 3;
        two = two || level == 2;
    }
    return two ? 2 : 1;
}

} // namespace

QMap<std::int32_t, std::int32_t> TsensorObject::IndicatorPriority() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Errors.Channels; });
}

std::int32_t TsensorObject::CheckIOFault() const
{
    return FLive.Read([](const TLiveValues& v) { return WorstChannel(v.Errors.Channels); });
}

// The channel's earlier level is replaced. The result is the larger of the given level and the
// map's worst, so a level above 3 is still returned. For example, with {1:1, 2:3}, adding (1, 2)
// returns 3.
std::int32_t TsensorObject::addIndicatorPriority(std::int32_t channel, std::int32_t level)
{
    std::int32_t worst = level;
    FLive.Update([&](TLiveValues& v) {
        v.Errors.Channels.insert(channel, level);
        worst = std::max(level, WorstChannel(v.Errors.Channels));
    });
    return worst;
}

// Clears channel states, counters, the alert and the zone state, and resets the fault map to level
// 1 on channels 1 to 4, so CheckIOFault gives 1. DustValue is kept. Only a full reinit also
// re-enables the device, sets GeneralState to 12345 and clears the indicator names and picture.
void TsensorObject::ReinitSensor(bool full)
{
    FLive.Update([full](TLiveValues& v) {
        TLiveRegisters& r = v.Registers;
        r.Changed = false;
        r.CH = {};
        r.InputCH = {};
        r.OutputCH = {};
        r.ModBusFailRetry = 0;
        r.ChannelReadValue = 0;
        r.ChannelReadOutputValue = 0;
        r.Alerted = false;
        v.State = TZoneStateEnumerator::NormalState;
        if (full) {
            r.Enabled = true;
            r.GeneralState = 12345;
            v.Indicator.Layout.clear();
            v.Indicator.Name.clear();
            v.Indicator.Picture.clear();
        }
        v.Errors.Channels.clear();
        for (std::int32_t channel = 1; channel <= 4; ++channel)
            v.Errors.Channels.insert(channel, 1);
    });
}

// ---- indicator pictures ----

QString TsensorObject::CircleIndicator() const
{
    // The same picture name that SetCircleIndicator and SetImageIndicatorResourceByName record.
    return FLive.Circle();
}

void TsensorObject::SetCircleIndicator(const QString& name)
{
    // The device keeps one picture name for its indicator: recording it is showing it.
    FLive.SetImageIndicatorResourceByName(name);
}

void TsensorObject::SetImageIndicatorResourceByName(const QString& name)
{
    FLive.SetImageIndicatorResourceByName(name);
}

QString TsensorObject::LayoutIndicator() const
{
    return FLive.Read([](const TLiveValues& v) { return v.Indicator.Layout; });
}

void TsensorObject::SetLayoutIndicator(const QString& name)
{
    FLive.Update([&name](TLiveValues& v) { v.Indicator.Layout = name; });
}

// Visible means the live state is in alarm. The setter works through the state overlay, Alarm or
// Normal, and not through a separate flag.
bool TsensorObject::ViewImageIndicatorVisible() const
{
    return FLive.Read([](const TLiveValues& v) { return v.InAlarmState(); });
}

void TsensorObject::SetViewImageIndicatorVisibility(bool visible)
{
    FLive.setStateIndicatorOverlay(
        visible ? TZoneStateEnumerator::AlarmState : TZoneStateEnumerator::NormalState);
}

// Marks the device's loop as used on the panel of its zone. Nothing happens with no zone or with a
// loop text that is empty or not decimal. The panel ignores loop numbers outside 1 to 4.
void TsensorObject::RecordLoopOnPanel() const
{
    std::int32_t loop = 0;
    if (FloopIndex.isEmpty() || !IsDecimal(FloopIndex, &loop))
        return;
    if (TPanelObject* panel = FZone ? FZone->Panel() : nullptr)
        panel->setLoop(loop, true);
}

// ---- placement ----

void TsensorObject::SettextVisible(bool v)
{
    // In the designer, hiding the text also drops its background.
    FtextVisible = v;
    if (!v && FMode == TProgramMode::Designer)
        setHasBackground(false);
}

QString TsensorObject::DefaultFilename() const
{
    // The icon name is the images folder plus the GUID text and ".png".
    return TProjectFileNames::ImagesFolder + TValueText::GuidToText(FID) + QStringLiteral(".png");
}

// The designer defaults for a device placed on a plan. CustomName copies the current Name, so
// ReadRecord, which calls this before reading Name, keeps the previous name unless the record has
// a CustomName.
void TsensorObject::DefaultSettings()
{
    Fadded = false;
    FtextBold = false;
    FtextColor = 0xFFFFFFFFu;
    FFontSize = 12;
    FPosX = 50;
    FPosY = 50;
    FCustomName = FName;
    FtextVisible = true;
    FImageSize = 3;
    FtextBackground = 0xFF000000u;
    FhasBackground = true;
}

// ---- project records ----

namespace {

// The two overloads differ only in how the property id is passed to TProjectRecord.
void Put(QXmlStreamWriter& w, const char* id, const QString& value)
{
    TProjectRecord::WriteProperty(w, QString::fromLatin1(id), value);
}

void Put(TProjectXmlWriter& w, const char* id, const QString& value)
{
    TProjectRecord::WriteProperty(w, QLatin1String(id), value);
}

} // namespace

void TsensorObject::WriteSensorProperties(QXmlStreamWriter& w)
{
    WriteSensorPropertiesTo(w);
}

void TsensorObject::WriteSensorProperties(TProjectXmlWriter& w)
{
    WriteSensorPropertiesTo(w);
}

template <class Writer> void TsensorObject::WriteSensorPropertiesTo(Writer& w)
{
    // The file name is the project save's to give (it writes the icon under it); an item without an
    // icon names no file, so that no reader looks for a picture that was never written.
    Put(w, "LoopIndex", FloopIndex);
    // The properties are written in this fixed order. Camera credentials are written for every
    // device, not only for cameras.
    Put(w, "VirtualZoneID", TValueText::IntToText(FVzoneID_OLD));
    Put(w, "VirtualZoneGUID", TValueText::GuidToText(FVzoneID));
    Put(w, "SensorIndex", FNumberinTview);
    Put(w, "Name", TCommonStringsHelper::ToUtf8(FName));
    Put(w, "CustomName", TCommonStringsHelper::ToUtf8(FCustomName));
    Put(w, "Model", FModel);
    Put(w, "Added", TValueText::BoolToText(Fadded));
    Put(w, "TextBold", TValueText::BoolToText(FtextBold));
    Put(w, "TextVisible", TValueText::BoolToText(FtextVisible));
    Put(w, "hasBackground", TValueText::BoolToText(FhasBackground));
    Put(w, "ImageSize", TValueText::IntToText(FImageSize));
    Put(w, "SensType", FsensType);
    Put(w, "PosX", TValueText::RealToText(FPosX));
    Put(w, "PosY", TValueText::RealToText(FPosY));
    Put(w, "TextColor", TValueText::ColorToText(FtextColor));
    Put(w, "textBackground", TValueText::ColorToText(FtextBackground));
    Put(w, "FontSize", TValueText::SingleToText(FFontSize));
    // Description goes through WritePropertyText, and ReadRecord reads it back from the property's
    // Text, not its Value.
    TProjectRecord::WritePropertyText(w, QStringLiteral("Description"), FDescription);
    Put(w, "SensorGroup", FSensorGroup);
    Put(w, "PanelID", TValueText::GuidToText(FPanelID));
    Put(w, "ZoneID", TValueText::GuidToText(FZoneID));
    Put(w, "ID", TValueText::GuidToText(FID));
    Put(w, "SubZoneID", TValueText::GuidToText(FSubZoneId));
    Put(w, "IsSystemSensor", TValueText::BoolToText(FIsSystemSensor));
    Put(w, "AssociatedCameraId", TValueText::GuidToText(FAssociatedCameraId));
    Put(w, "CameraUsername", FUSR);
    Put(w, "CameraPass", FPass);
    Put(w, "CameraUrl", FURL);
    Put(w, "Image", FFilename);
}

// The element name is also its ID attribute. Unlike WriteSensorProperties, this writes no Model or
// AssociatedCameraId, and SubZoneID only when set, after the camera fields.
void TsensorObject::SaveCameraSensorNode(QXmlStreamWriter& w, const QString& elementName)
{
    w.writeStartElement(elementName);
    w.writeAttribute(QStringLiteral("ID"), elementName);
    Put(w, "LoopIndex", FloopIndex);
    Put(w, "VirtualZoneID", TValueText::IntToText(FVzoneID_OLD));
    Put(w, "VirtualZoneGUID", TValueText::GuidToText(FVzoneID));
    Put(w, "SensorIndex", FNumberinTview);
    Put(w, "Name", TCommonStringsHelper::ToUtf8(FName));
    Put(w, "CustomName", TCommonStringsHelper::ToUtf8(FCustomName));
    Put(w, "Added", TValueText::BoolToText(Fadded));
    Put(w, "TextBold", TValueText::BoolToText(FtextBold));
    Put(w, "TextVisible", TValueText::BoolToText(FtextVisible));
    Put(w, "hasBackground", TValueText::BoolToText(FhasBackground));
    Put(w, "ImageSize", TValueText::IntToText(FImageSize));
    Put(w, "SensType", FsensType);
    Put(w, "PosX", TValueText::RealToText(FPosX));
    Put(w, "PosY", TValueText::RealToText(FPosY));
    Put(w, "TextColor", TValueText::ColorToText(FtextColor));
    Put(w, "textBackground", TValueText::ColorToText(FtextBackground));
    Put(w, "FontSize", TValueText::SingleToText(FFontSize));
    TProjectRecord::WritePropertyText(w, QStringLiteral("Description"), FDescription);
    Put(w, "SensorGroup", FSensorGroup);
    Put(w, "PanelID", TValueText::GuidToText(FPanelID));
    Put(w, "ZoneID", TValueText::GuidToText(FZoneID));
    Put(w, "ID", TValueText::GuidToText(FID));
    Put(w, "IsSystemSensor", TValueText::BoolToText(FIsSystemSensor));
    Put(w, "CameraUsername", FUSR);
    Put(w, "CameraPass", FPass);
    Put(w, "CameraUrl", FURL);
    if (!FSubZoneId.isNull())
        Put(w, "SubZoneID", TValueText::GuidToText(FSubZoneId));
    Put(w, "Image", FFilename);
    w.writeEndElement();
}

// Wraps the DOM node and the search function as properties, so DOM records and other property
// sources share one reader.
void TsensorObject::ReadRecord(const QDomNode& record, const SearchNode& find)
{
    ReadRecord(TElementRecordProperties(record, find));
}

void TsensorObject::ReadRecord(const TRecordProperties& properties)
{
    const bool designer = FMode == TProgramMode::Designer;
    auto node = [&](const char* id) { return properties.Find(QLatin1String(id)); };
    // Runs apply(VALUE) when the property exists.
    auto take = [&](const char* id, auto&& apply) {
        if (const TRecordProperty* e = node(id))
            apply(e->Value);
    };
    // A GUID value; the designer takes a missing one as the empty GUID.
    auto guid = [&](const char* id, QUuid& field, bool emptyWhenMissing) {
        if (const TRecordProperty* e = node(id))
            field = TValueText::TextToGuid(e->Value);
        else if (emptyWhenMissing)
            field = QUuid();
    };

    // The designer starts from the defaults, and each property present then overrides one of them.
    if (designer)
        DefaultSettings();
    take("Name", [&](const QString& v) { FName = v; });
    take("LoopIndex", [&](const QString& v) { FloopIndex = v; });
    // Marks the loop on the panel right after LoopIndex is read. This needs FZone to be set
    // already, and it is done only in Monitor.
    if (!designer)
        RecordLoopOnPanel();
    take("SensorIndex", [&](const QString& v) { FNumberinTview = v; });
    {
        const TRecordProperty* model = node("Model");
        // Without a Model property, the model is derived from the name.
        SetModel(model ? model->Value : FName);
    }
    take("CustomName", [&](const QString& v) { FCustomName = v; });
    take("Added", [&](const QString& v) { Fadded = TValueText::TextToBool(v); });
    take("TextBold", [&](const QString& v) { SettextBold(TValueText::TextToBool(v)); });
    take("TextVisible", [&](const QString& v) { SettextVisible(TValueText::TextToBool(v)); });
    take("hasBackground", [&](const QString& v) { setHasBackground(TValueText::TextToBool(v)); });
    take("ImageSize", [&](const QString& v) { FImageSize = TPlanItemGeometry::ImageSizeFromText(v); });
    take("SensType", [&](const QString& v) { FsensType = v; });
    // Positions and sizes take "." or "," whichever locale wrote them.
    take("PosX", [&](const QString& v) { FPosX = TValueText::TextToReal(v); });
    take("PosY", [&](const QString& v) { FPosY = TValueText::TextToReal(v); });
    take("TextColor", [&](const QString& v) { SettextColor(TValueText::TextToColor(v)); });
    take("textBackground", [&](const QString& v) { setBackGround(TValueText::TextToColor(v)); });
    take("FontSize", [&](const QString& v) { SetFontSize(TValueText::TextToSingle(v)); });
    // The register plan counts with the system flag, so it is known before the plan is made.
    take("IsSystemSensor", [&](const QString& v) { FIsSystemSensor = TValueText::TextToBool(v); });
    // Comes after SensType, LoopIndex, SensorIndex and IsSystemSensor, which the plan is built
    // from. It may throw on a bad type, loop or index.
    setSensorType();
    // Read after setSensorType, so a stored description replaces the one from the type table.
    if (const TRecordProperty* description = node("Description"))
        FDescription = description->Text;
    // A missing GUID keeps the current value in Monitor and becomes empty in the designer.
    guid("VirtualZoneGUID", FVzoneID, designer);
    take("VirtualZoneID", [&](const QString& v) { FVzoneID_OLD = TValueText::TextToInt(v); });
    guid("PanelID", FPanelID, designer);
    guid("ZoneID", FZoneID, designer);
    guid("SubZoneID", FSubZoneId, designer);
    guid("ID", FID, designer);
    // FStringID is derived again so it matches the ID just read.
    StripIDBraces();
    // Unlike the other GUIDs, a missing camera link is cleared in both modes.
    guid("AssociatedCameraId", FAssociatedCameraId, true);
    take("Image", [&](const QString& v) {
        // An empty Image keeps the current file name, which the project save assigns.
        if (!v.isEmpty())
            FFilename = v;
    });
    SetisEnabled(true);
    // The comparison is exact, so only the upper-case group reads the camera fields. The address
    // is built only once all three are read.
    if (FSensorGroup == QLatin1String("CAMERA")) {
        take("CameraUsername", [&](const QString& v) { FUSR = v; });
        take("CameraPass", [&](const QString& v) { FPass = v; });
        take("CameraUrl", [&](const QString& v) { FURL = v; });
        addressWrite();
    }
}
