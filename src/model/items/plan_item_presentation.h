#pragma once
// What every item placed on a plan keeps: its GUID, its live state, and its presentation there (icon size
// and position in percent of the plan, caption text and style, the caption background, the icon). The
// presentation is edited on the GUI thread; each edit posts a presentation notice through the item's
// live state, and the views that draw the item redraw it from these fields. The rules of the property
// writers live here, so both programs and every view agree.
#include "model/live/item_kind.h"
#include "model/live/live_state.h"
#include "model/services/program_mode.h"

#include <QImage>
#include <QString>
#include <QUuid>

#include <cstdint>

class TPlanItemPresentation {
public:
    // Item kinds differ only in a few writers (see the flags below).
    struct TRules {
        // SetTextLabelVis and setLabelText also show or hide the caption (zones do, outputs and devices
        // leave that to the code that shows the item).
        bool CaptionFollowsTextVisible = true;
    };

    // zoneType: the item's type text, which the state-picture rules read (zones and sirens).
    TPlanItemPresentation(TProgramMode mode, TRules rules, TItemKind kind, const QString* zoneType = nullptr);
    virtual ~TPlanItemPresentation() = default;
    TPlanItemPresentation(const TPlanItemPresentation&) = delete;
    TPlanItemPresentation& operator=(const TPlanItemPresentation&) = delete;

    TProgramMode Mode() const { return FMode; }

    // The item's GUID; views and notices know the item by it.
    QUuid ID;

    // Everything the intruder link writes and the views show: flags, priority, indicator, overlay,
    // status messages, remembered register value.
    TLiveState& Live() { return FLive; }
    const TLiveState& Live() const { return FLive; }

    // Starting values of the presentation: not added, plain caption hidden, icon 5 % (3 % in the
    // designer), white text of size 12 on black without background, centred at 50/50; the indicator
    // back to the green circle and the overlay hidden.
    virtual void DefaultSettings();

    // ---- plain presentation fields (GUI thread) ----
    std::int32_t ImageSize = 5;
    double PosX = 50;
    double PosY = 50;
    bool Added = false;
    bool IsSkipped = false;
    QUuid VZoneID;
    std::int32_t indexPosition = 0;
    // The plan sub-zone the item was placed in (null when none): both programs draw it on that
    // sub-zone's centre. Designer: the icon file's path in the project set (empty until the first save).
    QUuid SubZoneId;
    QString Filename;

    // "config/images/" + the braced ID + ".png": the icon file of an item that names none.
    static QString DefaultFilename(const QUuid& id);
    // DefaultFilename when Filename is empty and the item has an icon; Filename is kept and returned.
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
    std::uint32_t textBackground() const { return FtextBackground; }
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

    // ---- icon (GUI thread) ----
    const QImage& Icon() const { return FIcon; }
    void SetImageBitmap(const QImage& bmp);

protected:
    // Tells the views that the presentation changed.
    void Notify();

private:
    const TProgramMode FMode;
    const TRules FRules;
    QString FCustomName;
    float FFontSize = 12;
    std::uint32_t FtextColor = 0xFFFFFFFFu;
    std::uint32_t FtextBackground = 0xFF000000u;
    bool FhasBackground = false;
    bool FtextVisible = false;
    bool FtextBold = false;
    bool FCaptionShown = false;
    QImage FIcon;
    TLiveState FLive;
};
