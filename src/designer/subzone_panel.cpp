/*
 * Builds the sub-zone property panel and moves values between it and a sub-zone. The colour lives
 * in FColor. The hue bar replaces it only on real moves, because FSettingColor masks the change
 * while SetColor positions the bar. The swatch shows FColor. Fill records the shown sub-zone's
 * address and loads the fields. ApplyTo writes name, colour, width and the parsed label
 * coordinates back. The Apply button only emits ApplyClicked, and the panel starts hidden.
 */
#include "designer/subzone_panel.h"

#include "model/plans/virtual_zone_sub_object.h"
#include "shell/caption_translator.h"

#include <QColor>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

// Sets the object name and returns the same widget, so a widget can be made, named and stored in
// one expression.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A label coordinate as typed: the user's locale first; none when it is not a number.
std::optional<float> readCoordinate(const QString& text)
{
    bool ok = false;
    // Text is trimmed and parsed with the default QLocale. For example, "12,5" in a German locale
    // gives 12.5, and "abc" gives no value.
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    // Infinity and NaN are rejected as well as unparsable text.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return float(value);
}

} // namespace

TSubzonePanel::TSubzonePanel(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("SubzonePanel"));
    // Each field under its caption, so that the captions of every language have the panel's width.
    auto* form = new QFormLayout(this);
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    const auto caption = [this](const char* name, const char* key) {
        auto* label = named(new QLabel(this), name);
        TCaptionTranslator::SetKey(label, QString::fromLatin1(key));
        return label;
    };

    edSubzoneName = named(new QLineEdit(this), "edSubzoneName");
    form->addRow(caption("lblSubzoneName", "subzone_name"), edSubzoneName);

    auto* colourRow = new QHBoxLayout;
    cpLineColor2 = named(new QSlider(Qt::Horizontal, this), "cpLineColor2");
    // The range matches QColor's hue range of 0 to 359.
    cpLineColor2->setRange(0, 359);
    ColorSwatch = named(new QLabel(this), "SubzoneColorSwatch");
    ColorSwatch->setFixedSize(24, 16);
    colourRow->addWidget(cpLineColor2, 1);
    colourRow->addWidget(ColorSwatch);
    form->addRow(caption("lblSubzoneLineColour", "subzone_line_colour"), colourRow);
    // Only a move of the bar picks a new colour: showing a sub-zone keeps its exact colour.
    connect(cpLineColor2, &QSlider::valueChanged, this, [this](int hue) {
        if (FSettingColor)
            return;
        // The new colour is opaque and fully saturated; for example, hue 120 gives 0xFF00FF00.
        FColor = QColor::fromHsv(hue, 255, 255).rgba();
        ShowSwatch();
    });

    auto* widthRow = new QHBoxLayout;
    tbLineWidth2 = named(new QSlider(Qt::Horizontal, this), "tbLineWidth2");
    // A page step of 1 makes clicks on the bar move one pixel at a time.
    tbLineWidth2->setRange(1, 10);
    tbLineWidth2->setSingleStep(1);
    tbLineWidth2->setPageStep(1);
    tbLineWidth2->setValue(5);
    lblLineWidth2 = named(new QLabel(WidthText(5), this), "lblLineWidth2");
    widthRow->addWidget(tbLineWidth2, 1);
    widthRow->addWidget(lblLineWidth2);
    form->addRow(caption("lblSubzoneLineWidth", "subzone_line_width"), widthRow);
    connect(tbLineWidth2, &QSlider::valueChanged, this,
        [this](int value) { lblLineWidth2->setText(WidthText(value)); });

    auto* labelRow = new QHBoxLayout;
    edLabelX = named(new QLineEdit(this), "edLabelX");
    edLabelY = named(new QLineEdit(this), "edLabelY");
    labelRow->addWidget(edLabelX);
    labelRow->addWidget(edLabelY);
    form->addRow(caption("lblSubzoneLabelPosition", "subzone_label_position"), labelRow);

    btnApplySubzoneChanges = named(new QPushButton(this), "btnApplySubzoneChanges");
    TCaptionTranslator::SetKey(btnApplySubzoneChanges, QStringLiteral("Apply"));
    form->addRow(btnApplySubzoneChanges);
    connect(btnApplySubzoneChanges, &QPushButton::clicked, this, &TSubzonePanel::ApplyClicked);

    ShowSwatch();
    // The panel stays hidden until its owner shows it.
    hide();
}

QString TSubzonePanel::WidthText(int width)
{
    // For example, width 5 gives "5 px".
    return QLocale().toString(width) + QStringLiteral(" px");
}

void TSubzonePanel::SetColor(std::uint32_t argb)
{
    FColor = argb;
    FSettingColor = true;
    // hsvHue is -1 for greys, black and white, which places the bar at 0 while FColor keeps the
    // exact colour.
    const int hue = QColor::fromRgba(argb).hsvHue();
    cpLineColor2->setValue(hue < 0 ? 0 : hue);
    FSettingColor = false;
    ShowSwatch();
}

void TSubzonePanel::ShowSwatch()
{
    // The swatch's own sheet: the looks' sheets paint every widget's background, a palette colour
    // would not show.
    ColorSwatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;")
                                   .arg(QColor::fromRgba(FColor).name(QColor::HexRgb)));
}

void TSubzonePanel::Fill(const TVirtualZoneSubObject& subZone)
{
    FShown = &subZone;
    edSubzoneName->setText(subZone.Name());
    SetColor(subZone.LineColor);
    // Rounded, then clamped by the slider to 1–10; for example, 12.6 becomes 10. The label is set
    // explicitly because valueChanged does not fire when the value is unchanged.
    tbLineWidth2->setValue(int(std::lround(subZone.LineWidth)));
    lblLineWidth2->setText(WidthText(tbLineWidth2->value()));
    // lround rounds halves away from zero, so 12.5 is shown as 13.
    edLabelX->setText(QString::number(std::lround(subZone.LabelPos.X)));
    edLabelY->setText(QString::number(std::lround(subZone.LabelPos.Y)));
}

void TSubzonePanel::ApplyTo(TVirtualZoneSubObject& subZone) const
{
    subZone.SetName(edSubzoneName->text());
    subZone.LineColor = FColor;
    // Always 1 to 10, whatever width the sub-zone had before.
    subZone.LineWidth = float(tbLineWidth2->value());
    // Each coordinate is applied on its own: a bad X keeps the old X while a valid Y is still
    // written.
    if (const std::optional<float> x = readCoordinate(edLabelX->text()))
        subZone.LabelPos.X = *x;
    if (const std::optional<float> y = readCoordinate(edLabelY->text()))
        subZone.LabelPos.Y = *y;
}
