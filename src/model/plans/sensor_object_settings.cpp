/*
 * Holds a plan's display defaults and moves them between the object and the plan's key in the
 * shared settings store. The constructor sets the defaults. SaveSettings writes all seven values
 * as text, and InitKey reads them back in the reverse order, converting each one. InitKey turns
 * any failure into a log line and false.
 */
#include "model/plans/sensor_object_settings.h"

#include "model/items/plan_item_geometry.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"

#include <QLocale>

namespace {

// Parsed as signed 64-bit, then cut to the low 32 bits: "4278190080" gives 0xFF000000, and "-1"
// gives 0xFFFFFFFF. Empty or non-numeric text raises EConvertError, which InitKey catches.
std::uint32_t ColorValue(const QString& text)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return static_cast<std::uint32_t>(static_cast<quint64>(v) & 0xFFFFFFFFu);
}

} // namespace

TSensorObjectSettings::TSensorObjectSettings(const QString& planName, const QString& planID)
    : TObjectSettingsBase(planName, planID)
{
    // These match the field initialisers, so an object whose key is never read keeps exactly these
    // values.
    SetTextColor(0xFFFFFFFFu);
    SetFontSize(12);
    SetImageSizePercent(3);
    SetHasBackground(true);
    SetBackgroundColor(0xFF000000u);
    SetIsBold(false);
    SetIsTextVisible(true);
}

void TSensorObjectSettings::SaveSettings()
{
    // Without a key every write would fail, so this skips seven store openings.
    if (!HasKey())
        return;
    saveToRegistry(QStringLiteral("IsTextVisible"), BoolText(FIsTextVisible));
    saveToRegistry(QStringLiteral("IsBold"), BoolText(FIsBold));
    saveToRegistry(QStringLiteral("BackgroundColor"), QString::number(FBackgroundColor));
    saveToRegistry(QStringLiteral("HasBackground"), BoolText(FHasBackground));
    saveToRegistry(QStringLiteral("ImageSizePercent"), QString::number(FImageSizePercent));
    // Written in the current locale's form, so the decimal mark may be a comma.
    saveToRegistry(QStringLiteral("TextSize"), TValueText::SingleToText(FFontSize, QLocale()));
    saveToRegistry(QStringLiteral("TextColor"), QString::number(FTextColor));
}

bool TSensorObjectSettings::InitKey()
{
    try {
        // Without a key the defaults stay, and false is returned with nothing logged.
        if (!KeyExists())
            return false;
        QString v;
        // The result of each read is ignored: the key exists, so a missing value comes back empty,
        // and ColorValue rejects an empty text.
        readFromRegistry(QStringLiteral("TextColor"), v);
        SetTextColor(ColorValue(v));
        readFromRegistry(QStringLiteral("TextSize"), v);
        SetFontSize(TValueText::TextToSingle(v));
        readFromRegistry(QStringLiteral("ImageSizePercent"), v);
        // The stored percent passes through the plan geometry's bounds before it is kept.
        SetImageSizePercent(TPlanItemGeometry::BoundedPercent(TValueText::TextToInt(v)));
        readFromRegistry(QStringLiteral("HasBackground"), v);
        SetHasBackground(TValueText::TextToBool(v));
        readFromRegistry(QStringLiteral("BackgroundColor"), v);
        SetBackgroundColor(ColorValue(v));
        readFromRegistry(QStringLiteral("IsBold"), v);
        SetIsBold(TValueText::TextToBool(v));
        readFromRegistry(QStringLiteral("IsTextVisible"), v);
        SetIsTextVisible(TValueText::TextToBool(v));
        return true;
    } catch (...) {
        TVantorLog::Caught("TSensorObjectSettings: display settings not read");
        return false;
    }
}
