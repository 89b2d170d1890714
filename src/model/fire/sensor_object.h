#pragma once
// One addressable device on a fire panel loop (detector, call point, module, sounder, gas detector) or one
// camera: its identity, type and register plan, its place on a plan, its project record, and its live
// state (Modbus values and channel states, indicator picture names, camera state). One class serves both
// programs (mode).
#include "model/fire/operation_params.h"
#include "model/fire/operation_setts.h"
#include "model/live/live_state.h"
#include "model/services/program_mode.h"
#include "model/services/search_functions.h"

#include <QDomNode>
#include <QImage>
#include <QMap>
#include <QString>
#include <QUuid>
#include <QXmlStreamWriter>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

class TProjectXmlWriter;

class TcommParams;
class TRecordProperties;
class TVirtualZoneSubObject;
class TzoneObject;

class TsensorObject {
public:
    // Type code of a camera item (hexadecimal "3E7").
    static constexpr std::int32_t CameraType = 999;

    explicit TsensorObject(TProgramMode mode = TProgramMode::Monitor);
    ~TsensorObject();
    TsensorObject(const TsensorObject&) = delete;
    TsensorObject& operator=(const TsensorObject&) = delete;

    TProgramMode Mode() const { return FMode; }

    // The fire zone that owns the device (set when the zone takes it over); none for an area camera.
    TzoneObject* Zone() const { return FZone; }
    void SetZone(TzoneObject* zone) { FZone = zone; }

    // Everything the fire link and the camera link write and the views show.
    TLiveState& Live() { return FLive; }
    const TLiveState& Live() const { return FLive; }

    // ---- camera ----
    const QString& URL() const { return FURL; }
    void SetURL(const QString& v) { FURL = v; }
    const QString& USR() const { return FUSR; }
    void SetUSR(const QString& v) { FUSR = v; }
    const QString& Pass() const { return FPass; }
    void SetPass(const QString& v) { FPass = v; }
    // Camera address for the camera relay (see addressWrite).
    const QString& Addr() const { return FAddr; }
    // Builds Addr, DirectURL and isDirectURL from StringID, Name, USR, Pass and URL.
    void addressWrite();
    const QString& DirectURL() const { return FDirectURL; }
    bool isDirectURL() const { return FisDirectURL; }
    bool isPlaying() const { return CameraValue<&TLiveCamera::Playing>(); }
    void SetisPlaying(bool v) { SetCameraValue<&TLiveCamera::Playing>(v); }
    QString cmdState() const { return CameraValue<&TLiveCamera::CmdState>(); }
    void SetcmdState(const QString& v) { SetCameraValue<&TLiveCamera::CmdState>(v); }
    QString CamStatus() const { return CameraValue<&TLiveCamera::CamStatus>(); }
    void SetCamStatus(const QString& v) { SetCameraValue<&TLiveCamera::CamStatus>(v); }
    QString OldState() const { return CameraValue<&TLiveCamera::OldState>(); }
    void SetOldState(const QString& v) { SetCameraValue<&TLiveCamera::OldState>(v); }
    QString CurrentState() const { return CameraValue<&TLiveCamera::CurrentState>(); }
    void SetCurrentState(const QString& v) { SetCameraValue<&TLiveCamera::CurrentState>(v); }
    bool isVisible() const { return CameraValue<&TLiveCamera::Visible>(); }
    void SetisVisible(bool v) { SetCameraValue<&TLiveCamera::Visible>(v); }
    bool CanStart() const { return CameraValue<&TLiveCamera::CanStart>(); }
    void SetCanStart(bool v) { SetCameraValue<&TLiveCamera::CanStart>(v); }
    // The status text of CamStatus and, in the monitor, the indicator picture name; a running camera is
    // marked playing. The designer gives the text only.
    QString GetCameraStatusLabel(QString* indicator = nullptr);

    // ---- identity and type ----
    const QString& Name() const { return FName; }
    void SetName(const QString& v) { FName = v; }
    const QString& CustomName() const { return FCustomName; }
    void SetCustomName(const QString& v) { FCustomName = v; }
    const QUuid& ID() const { return FID; }
    void SetID(const QUuid& v) { FID = v; }
    // ID as GUID text without braces: the camera's name towards the camera relay.
    const QString& StringID() const { return FStringID; }
    void StripIDBraces();
    const QUuid& PanelID() const { return FPanelID; }
    void SetPanelID(const QUuid& v) { FPanelID = v; }
    const QUuid& ZoneID() const { return FZoneID; }
    void SetZoneID(const QUuid& v) { FZoneID = v; }
    const QString& sensType() const { return FsensType; }
    void SetsensType(const QString& v) { FsensType = v; }
    const QString& loopIndex() const { return FloopIndex; }
    void SetloopIndex(const QString& v) { FloopIndex = v; }
    const QString& NumberinTview() const { return FNumberinTview; }
    void SetNumberinTview(const QString& v) { FNumberinTview = v; }
    // NumberinTview as a number: 0 when empty, -1 when not decimal.
    std::int32_t sensIndex_real() const;
    std::int32_t SensorType() const { return FSensorType; }
    const QString& SensorGroup() const { return FSensorGroup; }
    const QString& Description() const { return FDescription; }
    void SetDescription(const QString& v) { FDescription = v; }
    std::int32_t MaxChannels() const { return FMaxChannels; }
    std::int32_t ChannelOffset() const { return FChannelOffset; }
    bool IsSystemSensor() const { return FIsSystemSensor; }
    void SetIsSystemSensor(bool v) { FIsSystemSensor = v; }
    const QString& Model() const { return FModel; }
    // Stores the model designation without family prefixes, "_" read as blanks.
    void SetModel(const QString& value);
    bool IsCamera() const;

    // Type number, group, description, channel count and (monitor, with a loop) register plan from
    // sensType, loopIndex and NumberinTview. Raises EConvertError for a sensType that is not hexadecimal
    // (nothing set) and EVantorError "Error Message in setting registers -  LOOP: ..." for a loop or
    // address that is not decimal (type already set, previous plan kept).
    void setSensorType();
    // "$" + text read as hexadecimal; raises EConvertError.
    static std::int32_t ParseTypeCode(const QString& text);
    struct TTypeInfo {
        QString SensorGroup;
        QString Description;
        std::int32_t MaxChannels = 0;
        std::int32_t ChannelOffset = 0; // 2 for modules whose outputs follow two inputs, else 0
    };
    // The device-type table of each program.
    static TTypeInfo LookupSensorType(std::int32_t number, TProgramMode mode);
    const ToperationSetts* OperationSetts() const { return FOperationSetts.get(); }

    // ---- Modbus operations (need the register plan; raise EVantorError without one) ----
    std::unique_ptr<ToperationParams> PrepareGeneralRead() const;
    std::unique_ptr<ToperationParams> PrepareDustLevelRead() const;
    std::unique_ptr<ToperationParams> PrepareChannelRead() const;
    std::unique_ptr<ToperationParams> PrepareEnableDisable(bool enabling) const;
    std::unique_ptr<ToperationParams> PrepareChannelWrite(std::int32_t channel, bool switchingOn) const;
    // Attached by the link; not owned.
    ToperationParams* OperationParams() const { return FOperationParams; }
    void SetOperationParams(ToperationParams* v) { FOperationParams = v; }
    const std::shared_ptr<TcommParams>& CommParams() const { return FCommParams; }
    void SetCommParams(const std::shared_ptr<TcommParams>& v) { FCommParams = v; }

    // ---- live values, written by the fire link's threads ----
    // One indexed writer: 1 GeneralState, 2 DustValue, 3 ChannelReadValue, 4 ChannelReadOutputValue.
    // isChanged := the value differs from the held one; any other index is ignored.
    void SetRegisterValue(int index, std::uint16_t value);
    std::uint16_t RegisterValue(int index) const;
    std::uint16_t GeneralState() const { return RegisterValue(1); }
    void SetGeneralState(std::uint16_t v) { SetRegisterValue(1, v); }
    std::uint16_t DustValue() const { return RegisterValue(2); }
    void SetDustValue(std::uint16_t v) { SetRegisterValue(2, v); }
    std::uint16_t ChannelReadValue() const { return RegisterValue(3); }
    void SetChannelReadValue(std::uint16_t v) { SetRegisterValue(3, v); }
    std::uint16_t ChannelReadOutputValue() const { return RegisterValue(4); }
    void SetChannelReadOutputValue(std::uint16_t v) { SetRegisterValue(4, v); }
    bool isChanged() const;
    void SetisChanged(bool v);
    // Channels 1 to 4; other indexes read false/0 and are ignored on write. CH writes set isChanged.
    bool CH(int index) const;
    void SetCH(int index, bool value);
    std::uint16_t InputCH(int index) const;
    void SetInputCH(int index, std::uint16_t value);
    std::uint16_t OutputCH(int index) const;
    void SetOutputCH(int index, std::uint16_t value);
    bool isEnabled() const;
    void SetisEnabled(bool v);
    bool Alerted() const;
    void SetAlerted(bool v);
    std::int32_t ModBusFailRetry() const;
    void SetModBusFailRetry(std::int32_t v);
    bool IsFault() const;
    void SetIsFault(bool v);
    std::int32_t ErrorLevel() const;
    void SetErrorLevel(std::int32_t v);
    // Level per channel: 1 normal, 2 warning, 3 alarm.
    QMap<std::int32_t, std::int32_t> IndicatorPriority() const;
    // 3 when any channel is at 3, else 2 when any is at 2, else 1.
    std::int32_t CheckIOFault() const;
    // Stores the channel's level; returns the larger of it and the levels with it (one step).
    std::int32_t addIndicatorPriority(std::int32_t channel, std::int32_t level);
    // Clears the change flag, channels, channel words, fail counter and alert; full also re-enables the
    // device, sets GeneralState 12345 (so the next read always counts as a change) and empties the
    // indicator names. Last every channel 1 to 4 goes back to level 1.
    void ReinitSensor(bool full);

    // ---- indicator pictures (names; the views draw them) ----
    QString CircleIndicator() const;
    void SetCircleIndicator(const QString& name);
    // The indicator shows the state picture of that name.
    void SetImageIndicatorResourceByName(const QString& name);
    QString LayoutIndicator() const;
    void SetLayoutIndicator(const QString& name);
    // Whether the alert overlay is drawn over the icon (the live state's AlarmState).
    bool ViewImageIndicatorVisible() const;
    void SetViewImageIndicatorVisibility(bool visible);

    // ---- placement and presentation ----
    bool added() const { return Fadded; }
    void Setadded(bool v) { Fadded = v; }
    bool textBold() const { return FtextBold; }
    void SettextBold(bool v) { FtextBold = v; }
    bool textVisible() const { return FtextVisible; }
    void SettextVisible(bool v);
    bool hasBackground() const { return FhasBackground; }
    void setHasBackground(bool v) { FhasBackground = v; }
    std::uint32_t textBackground() const { return FtextBackground; }
    void setBackGround(std::uint32_t argb) { FtextBackground = argb; }
    std::uint32_t textColor() const { return FtextColor; }
    void SettextColor(std::uint32_t v) { FtextColor = v; }
    float FontSize() const { return FFontSize; }
    void SetFontSize(float v) { FFontSize = v; }
    std::int32_t ImageSize() const { return FImageSize; }
    void SetImageSize(std::int32_t v) { FImageSize = v; }
    double PosX() const { return FPosX; }
    void SetPosX(double v) { FPosX = v; }
    double PosY() const { return FPosY; }
    void SetPosY(double v) { FPosY = v; }
    double StartWidth() const { return FStartWidth; }
    void SetStartWidth(double v) { FStartWidth = v; }
    const QUuid& VzoneID() const { return FVzoneID; }
    void SetVzoneID(const QUuid& v) { FVzoneID = v; }
    std::int32_t VzoneID_OLD() const { return FVzoneID_OLD; }
    void SetVzoneID_OLD(std::int32_t v) { FVzoneID_OLD = v; }
    const QUuid& SubZoneId() const { return FSubZoneId; }
    void SetSubZoneId(const QUuid& v) { FSubZoneId = v; }
    // Designer: the sub-zone object the item lies in; not owned.
    TVirtualZoneSubObject* SubZone() const { return FSubZone; }
    void SetSubZone(TVirtualZoneSubObject* v) { FSubZone = v; }
    const QUuid& AssociatedCameraId() const { return FAssociatedCameraId; }
    void SetAssociatedCameraId(const QUuid& v) { FAssociatedCameraId = v; }
    void ResetAssociatedCameraId() { FAssociatedCameraId = QUuid(); }
    // Icon file of the item in the project set, and the icon picture itself when one is loaded.
    const QString& Filename() const { return FFilename; }
    void SetFilename(const QString& v) { FFilename = v; }
    const QImage& Icon() const { return FIcon; }
    void SetIcon(const QImage& v) { FIcon = v; }
    // "config/images/" + ID + ".png": the file name an item without one is given when saved.
    QString DefaultFilename() const;
    // The designer's settings before a record is read.
    void DefaultSettings();

    // ---- project records ----
    // The 30 PROPERTY values of a fire zone's SENSOR_ record, from LoopIndex to Image. An item without a
    // file name is first given DefaultFilename().
    void WriteSensorProperties(QXmlStreamWriter& writer);
    void WriteSensorProperties(TProjectXmlWriter& writer);
    // The whole element of a camera under an intruder area: named and ID'd elementName, no Model and no
    // AssociatedCameraId, SubZoneID only when set.
    void SaveCameraSensorNode(QXmlStreamWriter& writer, const QString& elementName);
    // Reads a SENSOR_ (or area camera) record in this object's program's way; find is the element
    // search (FindPropertyNode). A missing value leaves the field as it was (the designer starts from
    // DefaultSettings and takes missing GUIDs as empty). Conversion failures raise EConvertError; a bad
    // loop or address raises the register plan error. In the monitor the loop is recorded as present on
    // the panel that owns the item's zone.
    void ReadRecord(const QDomNode& record, const SearchNode& find);
    // The same from properties however read.
    void ReadRecord(const TRecordProperties& properties);

private:
    // One field of the live camera state, read or written under the live state's lock.
    template <auto Field>
    using CameraField = std::remove_cvref_t<decltype(std::declval<TLiveCamera&>().*Field)>;
    template <auto Field> CameraField<Field> CameraValue() const
    {
        return FLive.Read([](const TLiveValues& v) { return v.Camera.*Field; });
    }
    template <auto Field, class T> void SetCameraValue(const T& value)
    {
        FLive.Update([&value](TLiveValues& v) { v.Camera.*Field = value; });
    }

    template <class Writer> void WriteSensorPropertiesTo(Writer& writer);

    void setSensorTypeOnly(std::int32_t number);
    void RecordLoopOnPanel() const;
    std::unique_ptr<ToperationParams> Read(std::uint16_t reg) const;
    const ToperationSetts& Plan() const;

    const TProgramMode FMode;
    TzoneObject* FZone = nullptr;

    QString FURL, FUSR, FPass, FAddr;

    bool Fadded = false;
    bool FtextBold = false;
    bool FtextVisible = false;
    std::int32_t FImageSize = 0;
    QString FsensType, FloopIndex, FNumberinTview;
    QUuid FPanelID, FZoneID, FVzoneID;
    std::int32_t FVzoneID_OLD = 0;
    QString FName, FCustomName;
    QUuid FID;
    std::uint32_t FtextColor = 0;
    float FFontSize = 0;
    double FPosX = 0, FPosY = 0;
    std::int32_t FSensorType = 0;
    QString FDescription, FSensorGroup, FStringID;
    std::int32_t FChannelOffset = 0;
    std::int32_t FMaxChannels = 0;
    bool FIsSystemSensor = false;
    ToperationParams* FOperationParams = nullptr;
    std::shared_ptr<TcommParams> FCommParams;
    std::unique_ptr<ToperationSetts> FOperationSetts;
    bool FhasBackground = false;
    std::uint32_t FtextBackground = 0;
    QString FDirectURL;
    bool FisDirectURL = false;
    QString FModel, FFilename;
    QImage FIcon;
    QUuid FAssociatedCameraId, FSubZoneId;
    double FStartWidth = 0;
    TVirtualZoneSubObject* FSubZone = nullptr;
    TLiveState FLive { TItemKind::Sensor, &FID };
};
