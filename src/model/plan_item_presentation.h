#pragma once
// What every item placed on a plan keeps for its presentation there: icon size and position in percent
// of the plan, caption text and style, the caption background, the indicator picture and the alarm
// overlay switch. The drawing is done by a view object that registers itself here and is told of
// every change; the rules of the property writers live here, so both programs and every view agree.
#include "model/program_mode.h"

#include <QImage>
#include <QMutex>
#include <QString>
#include <QUuid>

#include <atomic>
#include <cstdint>

// What changed, for the view to redraw.
enum class TPlanItemChange : std::uint8_t {
    Caption, // text, font size, colours, bold, visibility, background
    Geometry, // size or position: re-align everything (alignSelf)
    Icon,
    Indicator,
    Overlay
};

// Where the indicator picture named by Circle comes from.
enum class TIndicatorSource : std::uint8_t {
    Resource, // the cached state pictures (circles)
    IconList, // the item class's icon list
    Bitmap // a picture handed in (IndicatorImage)
};

class TPlanItemPresentation;

// Implemented by the object that draws a plan item; the item does not own it.
class TPlanItemView {
public:
    virtual ~TPlanItemView() = default;
    virtual void PlanItemChanged(TPlanItemPresentation& item, TPlanItemChange change) = 0;
};

class TPlanItemPresentation {
public:
    // Item kinds differ only in a few writers (see the flags below).
    struct TRules {
        // SetTextLabelVis and setLabelText also show or hide the caption (zones do, outputs and devices
        // leave that to the code that shows the item).
        bool CaptionFollowsTextVisible = true;
        // alignSelf shows the alarm overlay in AlarmState.
        bool HasOverlay = true;
    };

    TPlanItemPresentation(TProgramMode mode, TRules rules);
    virtual ~TPlanItemPresentation() = default;
    TPlanItemPresentation(const TPlanItemPresentation&) = delete;
    TPlanItemPresentation& operator=(const TPlanItemPresentation&) = delete;

    TProgramMode Mode() const { return FMode; }

    // Starting values of the presentation: not added, plain caption hidden, icon 5 % (3 % in the
    // designer), white text of size 12 on black without background, centred at 50/50, "green_circle".
    virtual void DefaultSettings();

    // ---- plain presentation fields (GUI thread) ----
    std::int32_t ImageSize = 5;
    double PosX = 50;
    double PosY = 50;
    bool Added = false;
    bool IsSkipped = false;
    QUuid VZoneID;
    std::int32_t indexPosition = 0;
    // Designer: the plan sub-zone the item was placed in (null when none) and the icon file's path in
    // the project set (empty until the first save).
    QUuid SubZoneId;
    QString Filename;

    // "config/images/" + the braced ID + ".png": the icon file of an item that names none.
    static QString DefaultFilename(const QUuid& id);
    // DefaultFilename when Filename is empty; Filename is kept and returned.
    QString EnsureFilename(const QUuid& id);
    // Writes the icon as PNG to Filename below workingFolder when no file is there yet; false when the
    // item has no icon or writing failed. An existing file is never overwritten.
    bool SaveIconIfMissing(const QString& workingFolder) const;

    // ---- caption (property writers) ----
    const QString& CustomName() const { return FCustomName; }
    void setLabelText(const QString& Value);
    float FontSize() const { return FFontSize; }
    void setFontSize(float Value);
    std::uint32_t textColor() const { return FtextColor; }
    void setTextColor(std::uint32_t Value);
    std::uint32_t textBackground() const;
    void setBackGround(std::uint32_t Value);
    bool hasBackground() const { return FhasBackground; }
    void setHasBackground(bool Value);
    bool textVisible() const { return FtextVisible; }
    // False also drops the background (hasBackground becomes false); showing again does not bring it back.
    void SetTextLabelVis(bool Value);
    bool textBold() const { return FtextBold; }
    void SetTextBold(bool Value);
    // Whether the caption is shown on the plan now.
    bool CaptionShown() const { return FCaptionShown; }
    void SetCaptionShown(bool Value);
    // Field writes without the writers' side effects, as the record readers do.
    void SetFontSizeField(float Value) { FFontSize = Value; }
    void SetTextColorField(std::uint32_t Value) { FtextColor = Value; }
    void SetHasBackgroundField(bool Value) { FhasBackground = Value; }
    void SetTextVisibleField(bool Value) { FtextVisible = Value; }
    void SetTextBoldField(bool Value) { FtextBold = Value; }
    void SetCustomNameField(const QString& Value) { FCustomName = Value; }

    // Re-applies the presentation after the plan changed size.
    void alignSelf();

    // ---- icon and indicator (under the item lock) ----
    QImage Icon() const;
    void SetImageBitmap(const QImage& bmp);
    QString Circle() const;
    void SetCircle(const QString& circle);
    TIndicatorSource IndicatorSource() const;
    // The picture handed in through SetImageIndicatorBitmap (null otherwise).
    QImage IndicatorImage() const;
    void SetImageIndicatorBitmap(const QImage& bmp);
    // The picture imageName of the item's icon list; Circle := imageName.
    void SetImageIndicatorBitmapByName(const QString& imageName);
    // The cached state picture imageName; Circle := imageName.
    void SetImageIndicatorResourceByName(const QString& imageName);

    // ---- alarm overlay ----
    bool OverlayShown() const { return FOverlayShown.load(); }

    // ---- view ----
    TPlanItemView* View() const { return FView; }
    void SetView(TPlanItemView* view) { FView = view; }

protected:
    void Notify(TPlanItemChange change);
    // Shows or hides the alarm overlay (the item's State writer calls it).
    void SetOverlayShown(bool shown);
    // The item lock: re-entrant for the thread that holds it; held before the picture cache's lock.
    mutable QRecursiveMutex FLock;

private:
    const TProgramMode FMode;
    const TRules FRules;
    QString FCustomName;
    float FFontSize = 12;
    std::uint32_t FtextColor = 0xFFFFFFFFu;
    std::uint32_t FtextBackground = 0xFF000000u; // under FLock
    bool FhasBackground = false;
    bool FtextVisible = false;
    bool FtextBold = false;
    bool FCaptionShown = false;
    QImage FIcon; // under FLock
    QString FCircle = QStringLiteral("green_circle"); // under FLock
    TIndicatorSource FIndicatorSource = TIndicatorSource::Resource; // under FLock
    QImage FIndicatorImage; // under FLock
    std::atomic<bool> FOverlayShown { false };
    TPlanItemView* FView = nullptr;
};
