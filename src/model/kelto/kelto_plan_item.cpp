/*
 * Implements the part Kelto zones and sirens share on top of the plan presentation: construction
 * with the Kelto caption rules, starting settings, re-alignment and the project record. Writing a
 * record first gives the item an icon file name if it has none, then writes the icon file below
 * the current folder when it is missing and lies inside the config folder, and only then writes
 * the properties. Reading pulls each property through the search function given at construction
 * and wraps any exception in one EVantorError that names the item.
 */
#include "model/kelto/kelto_plan_item.h"

#include "model/items/vostrel_item_record.h"
#include "model/services/common_strings_helper.h"
#include "model/services/project_file_names.h"
#include "model/services/project_record.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Zones and sirens show and hide their caption with textVisible like the Vostrel zone.
const TPlanItemPresentation::TRules KeltoItemRules { /*CaptionFollowsTextVisible*/ true };

// Icon files are written only inside the project's config folder, whatever a project file names.
bool IsConfinedProjectPath(const QString& path)
{
    // Empty, absolute and backslash paths are rejected before splitting, so only relative
    // forward-slash paths reach the part checks.
    if (path.isEmpty() || QDir::isAbsolutePath(path) || path.contains(QLatin1Char('\\')))
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    // At least two parts are needed, the config folder name and something below it; the folder
    // name alone fails.
    if (parts.size() < 2 || parts.first() != TProjectFileNames::ConfigFolder)
        return false;
    // Every part is checked, so a doubled or trailing slash (an empty part), a "." or a ".."
    // anywhere rejects the path; for example config/../x fails at "..".
    for (const QString& part : parts)
        if (part.isEmpty() || part == QLatin1String("..") || part == QLatin1String("."))
            return false;
    return true;
}

} // namespace

// The presentation base receives the Kelto rules, the item kind and the address of ZoneType;
// ZoneType itself is constructed only after the base.
TKeltoPlanItem::TKeltoPlanItem(const QDomNode& /*CommNode*/, const SearchProperty& pSearchProperty,
    const QString& prefix, TProgramMode mode, TItemKind kind)
    : TPlanItemPresentation(mode, KeltoItemRules, kind, &ZoneType)
    , FPrefix(prefix)
    , FSearchProperty(pSearchProperty)
{
    setHasBackground(false);
    setBackGround(0xFF000000u);
    // DefaultSettings is virtual, but inside this constructor the call resolves to this class's
    // version and never to a further override.
    DefaultSettings();
}

TKeltoPlanItem::~TKeltoPlanItem() = default;

void TKeltoPlanItem::DefaultSettings()
{
    TPlanItemPresentation::DefaultSettings();
    // Name is still empty when this runs from the constructor, so the custom name starts empty
    // until a record or import sets it.
    SetCustomNameField(Name);
    Live().SetOldRegisterValue(255);
}

void TKeltoPlanItem::alignSelf()
{
    // Each setter is called with the value it already holds, so it applies that value again;
    // Notify then follows once, after both setters.
    setTextColor(textColor());
    SetTextBold(textBold());
    Notify();
}

// Returns true both when the icon file already existed and when it was just written, so the caller
// cannot tell which happened.
bool TKeltoPlanItem::SaveConfinedIcon(const QString& workingFolder) const
{
    if (Icon().isNull() || !IsConfinedProjectPath(Filename))
        return false;
    const QDir root(workingFolder);
    const QString path = root.filePath(Filename);
    if (QFileInfo::exists(path))
        return true;
    // The folder comes from the relative Filename, for example config/images for
    // config/images/x.png, and is resolved against root.
    const QString folder = QFileInfo(Filename).path();
    if (!root.exists(folder)) {
        if (!root.mkpath(folder))
            return false;
        // Only a folder created here gets owner-only read, write and search rights; a folder that
        // already existed keeps its rights.
        QFile::setPermissions(
            root.filePath(folder), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    if (!SaveIconIfMissing(workingFolder))
        return false;
    // The new file becomes readable and writable by its owner only; the result of setPermissions
    // is not checked.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

void TKeltoPlanItem::SaveKeltoItemNode(QXmlStreamWriter& writer, const QString& elementName)
{
    // An item without an icon name gets one built from its ID here, and that name is the one
    // written below as IMAGE.
    EnsureFilename(ID);
    // The result is ignored, so the record is still written when no icon file could be written,
    // for example when the icon is null.
    SaveConfinedIcon(QDir::currentPath());

    const auto put = [&writer](const char* id, const QString& value) {
        TProjectRecord::WriteProperty(writer, QString::fromLatin1(id), value);
    };
    writer.writeStartElement(elementName);
    put("NAME", TCommonStringsHelper::ToUtf8(Name));
    put("CUSTOMNAME", TCommonStringsHelper::ToUtf8(CustomName()));
    put("TYPE", ZoneType);
    put("INDEX_POSITION", TValueText::IntToText(indexPosition));
    put("ZONE_ID", TValueText::GuidToText(ID));
    put("PANEL_ID", TValueText::GuidToText(PanelID));
    put("AREA_ID", TValueText::GuidToText(AreaID));
    put("ADDED", TValueText::BoolToText(Added));
    // The presentation properties go between ADDED and the optional SubZoneID and are written by
    // the Vostrel record helper.
    TVostrelItemRecord::WritePresentation(writer, *this);
    // SubZoneID is written only for a non-null ID; the reader leaves SubZoneId unchanged when the
    // property is absent.
    if (!SubZoneId.isNull())
        put("SubZoneID", TValueText::GuidToText(SubZoneId));
    put("IMAGE", Filename);
    writer.writeEndElement();
}

void TKeltoPlanItem::addKVPProperties(const QDomNode& Node)
{
    // Without a search function, every property reads as an empty string.
    const auto value = [this, &Node](const char* id) {
        return FSearchProperty ? FSearchProperty(Node, QString::fromLatin1(id)) : QString();
    };
    try {
        ID = TValueText::TextToGuid(value("ZONE_ID"));
        TVostrelItemRecord::ReadPresentation(Node, FSearchProperty, *this);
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
        // An empty INDEX_POSITION keeps the current index position, and only non-empty text goes
        // through TextToInt.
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
    } catch (const std::exception& e) {
        // Name here is whatever was held when the failure occurred: because NAME is read after
        // ZONE_ID and the presentation, a failure in those reports the name held before reading
        // began.
        throw EVantorError(QStringLiteral("Error reading kvp properties item [") + Name + QStringLiteral("]")
            + ErrorMessage(e));
    }
}
