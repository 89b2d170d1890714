/*
 * Implements a Kelto plan item that keeps its own presentation state (caption, colours, font,
 * position, image size), live state indicator, event priority and status messages, together with
 * the project record that writes and reads all of them. The constructor gives each item a fresh
 * random ID and applies DefaultSettings; in monitor mode that also sets the green circle picture,
 * the register value 255 and the normal state. Saving first ensures an icon file name, then writes
 * a missing icon below the current folder, then writes the record. Reading converts every property
 * back and wraps any failure in one EVantorError that names the item.
 */
#include "model/kelto_plan_item.h"

#include "model/common_strings_helper.h"
#include "model/project_record.h"
#include "model/value_text.h"
#include "model/vantor_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The picture name a monitor item starts with.
const QString GreenCircle = QStringLiteral("green_circle");

// Icon files are written only inside the project's config folder, whatever a project file names.
bool IsConfinedProjectPath(const QString& path)
{
    // Empty, absolute and backslash paths are rejected before the path is split, so only relative
    // forward-slash paths reach the part checks.
    if (path.isEmpty() || QDir::isAbsolutePath(path) || path.contains(QLatin1Char('\\')))
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    // The first part must be exactly "config", and something must follow it; "config" alone fails.
    if (parts.size() < 2 || parts.first() != QLatin1String("config"))
        return false;
    // An empty part (from a doubled or trailing slash), a "." or a ".." anywhere rejects the path;
    // for example config/images/ fails on its empty last part.
    for (const QString& part : parts)
        if (part.isEmpty() || part == QLatin1String("..") || part == QLatin1String("."))
            return false;
    return true;
}

} // namespace

// The random ID lasts until a record is read; CommNode is kept in FNode.
TKeltoPlanItem::TKeltoPlanItem(
    const QDomNode& CommNode, const SearchProperty& pSearchProperty, const QString& prefix, TProgramMode mode)
    : ID(QUuid::createUuid())
    , FMode(mode)
    , FPrefix(prefix)
    , FNode(CommNode)
    , FSearchProperty(pSearchProperty)
{
    // Inside the constructor this virtual call runs this class's DefaultSettings, never a further
    // override.
    DefaultSettings();
}

TKeltoPlanItem::~TKeltoPlanItem() = default;

void TKeltoPlanItem::DefaultSettings()
{
    Added = false;
    FtextBold = false;
    FtextVisible = false;
    FhasBackground = false;
    // The designer starts items at image size 3, and every other mode starts them at 5.
    ImageSize = FMode == TProgramMode::Designer ? 3 : 5;
    FtextColor = 0xFFFFFFFFu;
    FtextBackground.store(0xFF000000u);
    FFontSize = 12;
    PosX = 50;
    PosY = 50;
    // Name is still empty at construction, so the custom name starts empty.
    FCustomName = Name;
    // Live state is reset only in monitor mode; other modes leave the circle, register value and
    // state as they were.
    if (FMode == TProgramMode::Monitor) {
        FCircle.Set(GreenCircle);
        // 255 stands for no register value read yet.
        FOldRegisterValue.store(255);
        FState.store(TZoneStateEnumerator::NormalState);
    }
}

void TKeltoPlanItem::setLabelText(const QString& Value)
{
    FCustomName = Value;
}

void TKeltoPlanItem::setFontSize(float Value)
{
    FFontSize = Value;
}

void TKeltoPlanItem::setTextColor(std::uint32_t Value)
{
    FtextColor = Value;
}

void TKeltoPlanItem::setBackGround(std::uint32_t Value)
{
    FtextBackground.store(Value);
}

void TKeltoPlanItem::setHasBackground(bool Value)
{
    FhasBackground = Value;
}

// Hiding the caption also switches its background off, while showing it again leaves the
// background off.
void TKeltoPlanItem::SetTextLabelVis(bool Value)
{
    FtextVisible = Value;
    if (!Value)
        setHasBackground(false);
}

void TKeltoPlanItem::SetTextBold(bool Value)
{
    FtextBold = Value;
}

void TKeltoPlanItem::alignSelf()
{
    setTextColor(FtextColor);
    SetTextBold(FtextBold);
}

void TKeltoPlanItem::setStateIndicatorOverlay(TZoneStateEnumerator Value)
{
    FState.store(Value);
}

void TKeltoPlanItem::UpdatePriority(TEventPriority priority)
{
    // This raises the priority without a lock. On failure, compare_exchange_weak reloads current,
    // so the loop ends once the swap succeeds or the stored value is at least as high. For
    // example, with underlying values stored 2 and given 3 the store becomes 3, while given 1
    // leaves 2.
    TEventPriority current = FCurrentEventPriority.load();
    while (static_cast<std::uint8_t>(priority) > static_cast<std::uint8_t>(current)
        && !FCurrentEventPriority.compare_exchange_weak(current, priority)) { }
}

void TKeltoPlanItem::AddStatusMessage(std::unique_ptr<TPanelMsgObj> message)
{
    // A null message is ignored.
    if (!message)
        return;
    // The message is copied into the shared list inside Update, and the unique_ptr still frees the
    // original when this function returns.
    FStatusMessages.Update([&message](QList<TPanelMsgObj>& list) { list.append(*message); });
}

void TKeltoPlanItem::ClearStatusMessages()
{
    FStatusMessages.Set({});
}

QString TKeltoPlanItem::EnsureFilename()
{
    // An empty name becomes "config/images/" + the ID text + ".png". An existing name is kept even
    // when it lies outside config, and SaveIconIfMissing then refuses to write it.
    if (Filename.isEmpty())
        Filename = QStringLiteral("config/images/") + TValueText::GuidToText(ID) + QStringLiteral(".png");
    return Filename;
}

bool TKeltoPlanItem::SaveIconIfMissing(const QString& workingFolder) const
{
    // The icon is fetched once, so the null check and the save below use the same image.
    const QImage icon = Icon();
    if (icon.isNull() || !IsConfinedProjectPath(Filename))
        return false;
    const QDir root(workingFolder);
    const QString path = root.filePath(Filename);
    // An existing file is never overwritten and counts as success.
    if (QFileInfo::exists(path))
        return true;
    const QString folder = QFileInfo(path).path();
    if (!QDir(folder).exists()) {
        // mkpath gets the relative folder, so the folder is created below root; only a folder
        // created here has its rights narrowed to the owner.
        if (!root.mkpath(QFileInfo(Filename).path()))
            return false;
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed PNG
    // encode leaves no partial icon behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!icon.save(&file, "PNG")) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    // The written icon becomes readable and writable by its owner only; the result of
    // setPermissions is not checked.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

void TKeltoPlanItem::SaveKeltoItemNode(QXmlStreamWriter& writer, const QString& elementName)
{
    EnsureFilename();
    // The result is ignored, so the record is written even when no icon file could be written.
    SaveIconIfMissing(QDir::currentPath());

    const auto property = [&writer](const char* id, const QString& value) {
        TProjectRecord::WriteProperty(writer, QString::fromLatin1(id), value);
    };
    writer.writeStartElement(elementName);
    property("NAME", TCommonStringsHelper::ToUtf8(Name));
    property("CUSTOMNAME", TCommonStringsHelper::ToUtf8(FCustomName));
    property("TYPE", ZoneType);
    property("INDEX_POSITION", TValueText::IntToText(indexPosition));
    property("ZONE_ID", TValueText::GuidToText(ID));
    property("PANEL_ID", TValueText::GuidToText(PanelID));
    property("AREA_ID", TValueText::GuidToText(AreaID));
    property("ADDED", TValueText::BoolToText(Added));
    property("HASBACKGROUND", TValueText::BoolToText(FhasBackground));
    property("TEXTBACKGROUNDCOLOR", TValueText::ColorToText(textBackground()));
    // The font size is a float written as a single and read back as a real, then narrowed to
    // float.
    property("FONTSIZE", TValueText::SingleToText(FFontSize));
    property("POSX", TValueText::RealToText(PosX));
    property("POSY", TValueText::RealToText(PosY));
    property("TEXTCOLOR", TValueText::ColorToText(FtextColor));
    property("VZONE_ID", TValueText::GuidToText(VZoneID));
    property("TEXTVISIBLE", TValueText::BoolToText(FtextVisible));
    property("TEXTBOLD", TValueText::BoolToText(FtextBold));
    property("IMAGESIZE", TValueText::IntToText(ImageSize));
    // SubZoneID is written only for a non-null ID; the reader keeps SubZoneId unchanged when the
    // property is absent.
    if (!SubZoneId.isNull())
        property("SubZoneID", TValueText::GuidToText(SubZoneId));
    property("IMAGE", Filename);
    writer.writeEndElement();
}

void TKeltoPlanItem::addKVPProperties(const QDomNode& Node)
{
    // Without a search function, every property reads as an empty string.
    const auto value = [this, &Node](const char* id) {
        return FSearchProperty ? FSearchProperty(Node, QString::fromLatin1(id)) : QString();
    };
    // fail only builds the error; it reads Name at the moment it is called, so the message shows
    // the name held then.
    const auto fail = [this](const QString& message) {
        return EVantorError(
            QStringLiteral("Error reading kvp properties item [") + Name + QStringLiteral("]") + message);
    };
    try {
        // The presentation properties are read before NAME and CUSTOMNAME, so a failure among them
        // reports the name held before reading began.
        ID = TValueText::TextToGuid(value("ZONE_ID"));
        Added = TValueText::TextToBool(value("ADDED"));
        FhasBackground = TValueText::TextToBool(value("HASBACKGROUND"));
        setBackGround(TValueText::TextToColor(value("TEXTBACKGROUNDCOLOR")));
        FFontSize = static_cast<float>(TValueText::TextToReal(value("FONTSIZE")));
        PosX = TValueText::TextToReal(value("POSX"));
        PosY = TValueText::TextToReal(value("POSY"));
        FtextColor = TValueText::TextToColor(value("TEXTCOLOR"));
        VZoneID = TValueText::TextToGuid(value("VZONE_ID"));
        FtextVisible = TValueText::TextToBool(value("TEXTVISIBLE"));
        FtextBold = TValueText::TextToBool(value("TEXTBOLD"));
        ImageSize = TValueText::TextToInt(value("IMAGESIZE"));
        Name = value("NAME");
        setLabelText(value("CUSTOMNAME"));

        // The owner IDs are one group: the first that is not a GUID ends it, and reading goes on.
        bool ok = false;
        const QUuid panelId = TValueText::TryTextToGuid(value("PANEL_ID"), &ok);
        if (ok) {
            PanelID = panelId;
            const QUuid areaId = TValueText::TryTextToGuid(value("AREA_ID"), &ok);
            if (ok)
                AreaID = areaId;
        }

        const QString index = value("INDEX_POSITION");
        // An empty INDEX_POSITION keeps the current index position.
        if (!index.isEmpty())
            indexPosition = TValueText::TextToInt(index);

        // The rest of what the writer writes, so that a record read and written again is unchanged.
        const QString type = value("TYPE");
        if (!type.isEmpty())
            ZoneType = type;
        const QString subZone = value("SubZoneID");
        if (!subZone.isEmpty())
            SubZoneId = TValueText::TextToGuid(subZone);
        const QString image = value("IMAGE");
        if (!image.isEmpty())
            Filename = image;
    } catch (const EVantorError& e) {
        // The converter's own message is kept as it is, while other standard exceptions contribute
        // their what() text decoded as local 8-bit.
        throw fail(e.Message());
    } catch (const std::exception& e) {
        throw fail(QString::fromLocal8Bit(e.what()));
    }
}
