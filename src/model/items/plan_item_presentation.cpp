/*
 * Implements the presentation writers of a plan item. Each setter stores its field and posts a
 * presentation notice through the live state; the header's ...Field writers store without notice.
 * ID is declared before FLive, so the new GUID exists before its address is handed to the live
 * state. Icon file names derive from that GUID.
 */
#include "model/items/plan_item_presentation.h"

#include "model/live/state_picture.h"
#include "model/services/project_file_names.h"
#include "model/services/value_text.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

TPlanItemPresentation::TPlanItemPresentation(
    TProgramMode mode, TRules rules, TItemKind kind, const QString* zoneType)
    : ID(QUuid::createUuid())
    , FMode(mode)
    , FRules(rules)
    , FLive(kind, &ID, nullptr, zoneType)
{
    // This runs from the constructor, so only this class's DefaultSettings runs here; no derived
    // override does.
    DefaultSettings();
}

void TPlanItemPresentation::DefaultSettings()
{
    // The caption text, the caption-shown flag, IsSkipped, VZoneID, SubZoneId and Filename are
    // left as they are.
    Added = false;
    FtextBold = false;
    FtextVisible = false;
    ImageSize = FMode == TProgramMode::Designer ? 3 : 5;
    FtextColor = 0xFFFFFFFFu;
    FFontSize = 12;
    PosX = 50;
    PosY = 50;
    FtextBackground = 0xFF000000u;
    FhasBackground = false;
    // The indicator and the state change inside a single Update call.
    FLive.Update([](TLiveValues& v) {
        v.Indicator.Name = v.Indicator.Picture = StatePictureName(TStatePicture::Green);
        v.Indicator.Source = TIndicatorSource::Resource;
        v.State = TZoneStateEnumerator::NormalState;
    });
}

QString TPlanItemPresentation::DefaultFilename(const QUuid& id)
{
    return TProjectFileNames::ImagesFolder + TValueText::GuidToText(id) + QStringLiteral(".png");
}

QString TPlanItemPresentation::EnsureFilename(const QUuid& id)
{
    // Only an item with an icon gets a file name: a name without a file would be looked for on every load.
    if (Filename.isEmpty() && !FIcon.isNull())
        Filename = DefaultFilename(id);
    // An existing name is returned untouched, even when the item has no icon.
    return Filename;
}

bool TPlanItemPresentation::SaveIconIfMissing(const QString& workingFolder) const
{
    const QImage& icon = FIcon;
    // A new item needs EnsureFilename first; without a name nothing is written.
    if (icon.isNull() || Filename.isEmpty())
        return false;
    const QString path = QDir(workingFolder).filePath(Filename);
    // An existing file counts as success without comparing contents, so a changed icon is not
    // written under a name already on disk.
    if (QFileInfo::exists(path))
        return true;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed PNG
    // encoding leaves no partial file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!icon.save(&file, "PNG")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void TPlanItemPresentation::setLabelText(const QString& Value)
{
    FCustomName = Value;
    // Clearing the text stores it but sends no notice and leaves the caption flag alone.
    if (Value.isEmpty())
        return;
    if (FRules.CaptionFollowsTextVisible)
        FCaptionShown = FtextVisible;
    Notify();
}

void TPlanItemPresentation::setFontSize(float Value)
{
    FFontSize = Value;
    Notify();
}

void TPlanItemPresentation::setTextColor(std::uint32_t Value)
{
    FtextColor = Value;
    Notify();
}

void TPlanItemPresentation::setBackGround(std::uint32_t Value)
{
    FtextBackground = Value;
    Notify();
}

void TPlanItemPresentation::setHasBackground(bool Value)
{
    FhasBackground = Value;
    Notify();
}

void TPlanItemPresentation::SetTextLabelVis(bool Value)
{
    FtextVisible = Value;
    // setHasBackground posts its own notice, so hiding the text sends two notices.
    if (!Value)
        setHasBackground(false);
    if (FRules.CaptionFollowsTextVisible)
        FCaptionShown = Value;
    Notify();
}

void TPlanItemPresentation::SetTextBold(bool Value)
{
    FtextBold = Value;
    Notify();
}

void TPlanItemPresentation::SetCaptionShown(bool Value)
{
    FCaptionShown = Value;
    Notify();
}

void TPlanItemPresentation::alignSelf()
{
    // The designer's zone leaves the caption's visibility alone here; the monitor applies textVisible.
    if (FMode == TProgramMode::Monitor || !FRules.CaptionFollowsTextVisible)
        SetTextLabelVis(FtextVisible);
    Notify();
}

void TPlanItemPresentation::SetImageBitmap(const QImage& bmp)
{
    FIcon = bmp;
    Notify();
}

void TPlanItemPresentation::Notify()
{
    FLive.Notify(TLiveChange::Presentation);
}
