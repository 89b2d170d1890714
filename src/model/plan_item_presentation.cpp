/*
 * Holds a plan item's presentation state. Each writer stores its value and then calls Notify with
 * the kind of change, so a registered view can redraw. The caption background, icon, indicator
 * name, indicator source and indicator picture are read and written inside short FLock blocks, and
 * each writer leaves its block before Notify, so the view's callback runs without the item lock
 * held. The overlay flag is atomic instead. TRules::CaptionFollowsTextVisible decides whether
 * text-visibility writes also set CaptionShown.
 */
#include "model/plan_item_presentation.h"

#include "model/value_text.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>

TPlanItemPresentation::TPlanItemPresentation(TProgramMode mode, TRules rules) : FMode(mode), FRules(rules)
{
    // Called from the constructor, this runs this class's DefaultSettings and never a subclass
    // override, because the derived part is not built yet.
    DefaultSettings();
}

void TPlanItemPresentation::DefaultSettings()
{
    Added = false;
    FtextBold = false;
    FtextVisible = false;
    ImageSize = FMode == TProgramMode::Designer ? 3 : 5;
    FtextColor = 0xFFFFFFFFu;
    FFontSize = 12;
    PosX = 50;
    PosY = 50;
    {
        QMutexLocker lock(&FLock);
        FtextBackground = 0xFF000000u;
        FCircle = QStringLiteral("green_circle");
        FIndicatorSource = TIndicatorSource::Resource;
    }
    FhasBackground = false;
    // No Notify is issued here, so a registered view is not told of the reset.
    FOverlayShown.store(false);
}

QString TPlanItemPresentation::DefaultFilename(const QUuid& id)
{
    return QStringLiteral("config/images/") + TValueText::GuidToText(id) + QStringLiteral(".png");
}

QString TPlanItemPresentation::EnsureFilename(const QUuid& id)
{
    // Only a call made while Filename is empty derives a name; later calls return the kept name
    // even for a different id.
    if (Filename.isEmpty())
        Filename = DefaultFilename(id);
    return Filename;
}

bool TPlanItemPresentation::SaveIconIfMissing(const QString& workingFolder) const
{
    const QImage icon = Icon();
    // Icon() copies the image under the lock, so the picture saved is the one held at this moment;
    // a missing icon or name returns false before the disk is touched.
    if (icon.isNull() || Filename.isEmpty())
        return false;
    const QString path = QDir(workingFolder).filePath(Filename);
    if (QFileInfo::exists(path))
        return true;
    // QSaveFile writes to a temporary file and puts it at path only in commit, so a failed save
    // leaves no partial PNG; cancelWriting discards the temporary.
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
    // Empty text is stored, but caption visibility is left unchanged and the view is not told.
    if (Value.isEmpty())
        return;
    if (FRules.CaptionFollowsTextVisible)
        FCaptionShown = FtextVisible;
    Notify(TPlanItemChange::Caption);
}

void TPlanItemPresentation::setFontSize(float Value)
{
    FFontSize = Value;
    Notify(TPlanItemChange::Caption);
}

void TPlanItemPresentation::setTextColor(std::uint32_t Value)
{
    FtextColor = Value;
    Notify(TPlanItemChange::Caption);
}

std::uint32_t TPlanItemPresentation::textBackground() const
{
    QMutexLocker lock(&FLock);
    return FtextBackground;
}

void TPlanItemPresentation::setBackGround(std::uint32_t Value)
{
    {
        QMutexLocker lock(&FLock);
        FtextBackground = Value;
    }
    Notify(TPlanItemChange::Caption);
}

void TPlanItemPresentation::setHasBackground(bool Value)
{
    FhasBackground = Value;
    Notify(TPlanItemChange::Caption);
}

void TPlanItemPresentation::SetTextLabelVis(bool Value)
{
    FtextVisible = Value;
    // Hiding goes through setHasBackground, so the view gets one Caption notice from it and
    // another below.
    if (!Value)
        setHasBackground(false);
    if (FRules.CaptionFollowsTextVisible)
        FCaptionShown = Value;
    Notify(TPlanItemChange::Caption);
}

void TPlanItemPresentation::SetTextBold(bool Value)
{
    FtextBold = Value;
    Notify(TPlanItemChange::Caption);
}

void TPlanItemPresentation::SetCaptionShown(bool Value)
{
    FCaptionShown = Value;
    Notify(TPlanItemChange::Caption);
}

void TPlanItemPresentation::alignSelf()
{
    // The designer's zone leaves the caption's visibility alone here; the monitor applies textVisible.
    if (FMode == TProgramMode::Monitor || !FRules.CaptionFollowsTextVisible)
        SetTextLabelVis(FtextVisible);
    Notify(TPlanItemChange::Geometry);
}

QImage TPlanItemPresentation::Icon() const
{
    QMutexLocker lock(&FLock);
    return FIcon;
}

void TPlanItemPresentation::SetImageBitmap(const QImage& bmp)
{
    {
        QMutexLocker lock(&FLock);
        FIcon = bmp;
    }
    Notify(TPlanItemChange::Icon);
}

QString TPlanItemPresentation::Circle() const
{
    QMutexLocker lock(&FLock);
    return FCircle;
}

void TPlanItemPresentation::SetCircle(const QString& circle)
{
    // Only the name changes here: the indicator source stays as it was and no view is notified.
    QMutexLocker lock(&FLock);
    FCircle = circle;
}

TIndicatorSource TPlanItemPresentation::IndicatorSource() const
{
    QMutexLocker lock(&FLock);
    return FIndicatorSource;
}

QImage TPlanItemPresentation::IndicatorImage() const
{
    QMutexLocker lock(&FLock);
    return FIndicatorImage;
}

void TPlanItemPresentation::SetImageIndicatorBitmap(const QImage& bmp)
{
    {
        QMutexLocker lock(&FLock);
        FIndicatorImage = bmp;
        FIndicatorSource = TIndicatorSource::Bitmap;
    }
    Notify(TPlanItemChange::Indicator);
}

void TPlanItemPresentation::SetImageIndicatorBitmapByName(const QString& imageName)
{
    {
        QMutexLocker lock(&FLock);
        FCircle = imageName;
        FIndicatorSource = TIndicatorSource::IconList;
        // The handed-in picture is dropped, so IndicatorImage is null whenever the source is not
        // Bitmap.
        FIndicatorImage = QImage();
    }
    Notify(TPlanItemChange::Indicator);
}

void TPlanItemPresentation::SetImageIndicatorResourceByName(const QString& imageName)
{
    {
        QMutexLocker lock(&FLock);
        FCircle = imageName;
        FIndicatorSource = TIndicatorSource::Resource;
        FIndicatorImage = QImage();
    }
    Notify(TPlanItemChange::Indicator);
}

void TPlanItemPresentation::Notify(TPlanItemChange change)
{
    // The view is held as a raw, unowned pointer; it has to outlive its registration or be unset
    // with SetView(nullptr).
    if (FView)
        FView->PlanItemChanged(*this, change);
}

void TPlanItemPresentation::SetOverlayShown(bool shown)
{
    // The flag is atomic rather than guarded by FLock; Notify runs on whichever thread calls this.
    FOverlayShown.store(shown);
    Notify(TPlanItemChange::Overlay);
}
