#pragma once
// The display values a designer plan gives to the next item placed on it: caption visible, bold,
// background shown and its colour, text colour, icon size in percent and text size. Kept per plan in the
// shared settings file, under the plan's GUID; not part of the project.
#include "model/plans/object_settings_base.h"

#include <cstdint>

class TSensorObjectSettings : public TObjectSettingsBase {
public:
    // planName is not kept; planID is the plan's GUID text. Starts with the defaults; reads nothing.
    TSensorObjectSettings(const QString& planName, const QString& planID);

    std::uint32_t TextColor() const { return FTextColor; }
    void SetTextColor(std::uint32_t v) { FTextColor = v; }
    float FontSize() const { return FFontSize; }
    void SetFontSize(float v) { FFontSize = v; }
    std::int32_t ImageSizePercent() const { return FImageSizePercent; }
    void SetImageSizePercent(std::int32_t v) { FImageSizePercent = v; }
    bool HasBackground() const { return FHasBackground; }
    void SetHasBackground(bool v) { FHasBackground = v; }
    std::uint32_t BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(std::uint32_t v) { FBackgroundColor = v; }
    bool IsBold() const { return FIsBold; }
    void SetIsBold(bool v) { FIsBold = v; }
    bool IsTextVisible() const { return FIsTextVisible; }
    void SetIsTextVisible(bool v) { FIsTextVisible = v; }

    // Writes the seven values, in the order IsTextVisible, IsBold, BackgroundColor, HasBackground,
    // ImageSizePercent, TextSize, TextColor; a value that cannot be written is skipped.
    void SaveSettings();
    // Reads the seven values when the plan's key exists. Stops at the first value that does not convert
    // (the ones read before stay) and answers false; true when all seven were read.
    bool InitKey() override;

    // Text forms of the settings file: Booleans "-1" / "0", colours unsigned decimals.
    static QString BoolText(bool v) { return v ? QStringLiteral("-1") : QStringLiteral("0"); }

private:
    std::uint32_t FTextColor = 0xFFFFFFFFu;
    float FFontSize = 12;
    std::int32_t FImageSizePercent = 3;
    bool FHasBackground = true;
    std::uint32_t FBackgroundColor = 0xFF000000u;
    bool FIsBold = false;
    bool FIsTextVisible = true;
};
