/*
 * Builds the display settings frame shared by the fire, Vostrel and Kelto item families, and moves
 * the seven display values between its controls and a TValues. NamesOf picks the family's object
 * names, the constructor lays out and names every control, and Values, SetValues and ShowValues
 * read or fill the controls. The two colour rectangles keep their colour in a dynamic "argb"
 * property: SetRectColor writes and paints it, and RectColor reads it back. Both rectangles share
 * one TColorPanel. RectClicked records which rectangle holds it (FHeldRect) and whether it is open
 * (FPickerOpen), and the picker's changes go back to that rectangle and out through
 * PickerColorChanged.
 */
#include "designer/item_display_panel.h"

#include "designer/color_panel.h"

#include "shell/caption_translator.h"
#include "shell/style_switch.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One family's object names. The three tables below fill the fields by position, so a new field
// needs its string in the same place in all three initialisers.
struct TNames {
    const char* Panel;
    const char* Preview;
    const char* SizeBar;
    const char* Percent;
    const char* LoadImage;
    const char* Close;
    const char* NameLabel;
    const char* ForeColor;
    const char* BackColor;
    const char* FontSize;
    const char* TextBackground;
    const char* Bold;
    const char* Visible;
    const char* CustomName;
    const char* Apply;
    const char* ApplyToAll;
    const char* Picker;
};

// Each family's table is a function-local static built on the first call. TFamily::Kelto leaves
// the switch by break, so the Kelto table is also the answer for any value outside the three
// enumerators.
const TNames& NamesOf(TItemDisplayPanel::TFamily family)
{
    static const TNames fire { "sens_edit_panel", "Image3", "imgSize_trackbar", "percent_lbl", "Button5",
        "Button1", "Lbl_sensor_rName", "ForegroundColor", "BackgroundColor", "ComboBox1", "showBGCheckBox",
        "Sensor_is_bold_chbox", "Sensor_is_visible_chbox", "Edit1", "Apply_button", "apply_to_all",
        "ColorPanel1" };
    static const TNames vostrel { "VostrelEditSettings", "Vostrel_previewImg", "Vostrel_imgSizeSlider",
        "Vostrel_percentLbl", "Vostrel_LoadImageBtn", "VostrelCloseButton", "Vostrel_NAME",
        "Vostrel_ForegroundColor", "Vostrel_BackgroundColor", "Vostrel_FontSizeCombo", "Vostrel_textBG_chb",
        "Vostrel_boldTextChB", "Vostrel_isVisible_chb", "Vostrel_customNameEdit", "Vostrel_ApplyBtn",
        "Vostrel_ApplyToAllBtn", "Vostrel_ColorPicker" };
    static const TNames kelto { "KeltoZoneSettingsPanel", "KeltoZonePreviewImage",
        "KeltoZoneImageSizeTrackBar", "KeltoZoneImagePercentLabel", "LoadImageButton", "KeltoZoneCloseButton",
        "KeltoZoneTypeComboBox", "KeltoZoneForecolorRectangle", "KeltoZoneBgColorRectangle",
        "KeltoZoneFontSizeComboBox", "KeltoZoneTextBgVisibleCheckBox", "KeltoZoneBoldCheckBox",
        "KeltoZoneIsVisibleCheckBox", "KeltoZoneCustomNameEdit", "KeltoZoneApplyButton",
        "KeltoZoneApplyToAllButton", "KeltoZoneColorPanel" };
    switch (family) {
    case TItemDisplayPanel::TFamily::Fire:
        return fire;
    case TItemDisplayPanel::TFamily::Vostrel:
        return vostrel;
    case TItemDisplayPanel::TFamily::Kelto:
        break;
    }
    return kelto;
}

// Object names and caption keys are plain ASCII literals, so a Latin-1 conversion is enough.
QString name(const char* text)
{
    return QString::fromLatin1(text);
}

// Hands back the same widget, so that creating, naming and assigning a control stay one
// expression.
template <typename T> T* named(T* widget, const char* objectName)
{
    widget->setObjectName(name(objectName));
    return widget;
}

// The caption is set as a translator key rather than by setText, so it follows a change of
// language. The style lookup name picks the button's look from the application style sheet.
QPushButton* button(QWidget* parent, const char* objectName, const char* key, const char* style)
{
    auto* b = named(new QPushButton(parent), objectName);
    TCaptionTranslator::SetKey(b, name(key));
    TStyleSwitch::SetStyleLookup(b, name(style));
    return b;
}

} // namespace

TItemDisplayPanel::TItemDisplayPanel(TFamily family, QWidget* parent)
    : QFrame(parent)
    , FFamily(family)
{
    // The panel itself takes the family's panel name; every control below takes its name from the
    // same table n.
    const TNames& n = NamesOf(family);
    setObjectName(name(n.Panel));
    TStyleSwitch::SetStyleLookup(this, QStringLiteral("PanelMini"));

    // Top: the picture, and beside it the item's name, the size bar and the picture's buttons. Below,
    // across the panel's width so that every caption has room in every language: the caption's colours,
    // font size and switches in a grid, the visible name, and the Apply row.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    auto* top = new QHBoxLayout;
    column->addLayout(top);
    Preview = named(new QLabel(this), n.Preview);
    // With scaled contents the picture is stretched to the fixed 90 by 92 box whatever the image's
    // own size.
    Preview->setFixedSize(90, 92);
    Preview->setScaledContents(true);
    top->addWidget(Preview, 0, Qt::AlignTop);
    auto* beside = new QVBoxLayout;
    top->addLayout(beside, 1);

    auto* nameRow = new QHBoxLayout;
    auto* nameCaption = new QLabel(this);
    TCaptionTranslator::SetKey(nameCaption, QStringLiteral("Sensor name:"));
    nameRow->addWidget(nameCaption);
    // Kelto shows a zone type list where the other families show a name label. Both take
    // n.NameLabel as object name, and only one of TypeCombo and NameLabel is ever created; the
    // other stays null.
    if (family == TFamily::Kelto) {
        TypeCombo = named(new QComboBox(this), n.NameLabel);
        TypeCombo->addItems({ QStringLiteral("UNKNOWN"), QStringLiteral("NONE"), QStringLiteral("KELTO MC"),
            QStringLiteral("KELTO FD"), QStringLiteral("KELTO PIR"), QStringLiteral("KELTO FLD"),
            QStringLiteral("KELTO PIR CAMERA"), QStringLiteral("KELTO PIR EXTERNAL"),
            QStringLiteral("KELTO SR") });
        // No type is selected until the editor sets one.
        TypeCombo->setCurrentIndex(-1);
        TypeCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        TypeCombo->setMinimumContentsLength(8);
        nameRow->addWidget(TypeCombo, 1);
    } else {
        NameLabel = named(new QLabel(this), n.NameLabel);
        // An item name is shown as written and is never read as rich text.
        NameLabel->setTextFormat(Qt::PlainText);
        QFont bold = NameLabel->font();
        bold.setBold(true);
        NameLabel->setFont(bold);
        nameRow->addWidget(NameLabel, 1);
    }
    beside->addLayout(nameRow);

    auto* sizeRow = new QHBoxLayout;
    SizeBar = named(new QSlider(Qt::Horizontal, this), n.SizeBar);
    // The picture size runs from 2 to 8 in steps of 1. The value 3 matches TValues::ImageSize's
    // default.
    SizeBar->setRange(2, 8);
    SizeBar->setSingleStep(1);
    SizeBar->setPageStep(1);
    SizeBar->setValue(3);
    // The text is set by hand because setValue(3) runs before the valueChanged connection below
    // and so never updates the label.
    Percent = named(new QLabel(QStringLiteral("3%"), this), n.Percent);
    TStyleSwitch::SetStyleLookup(Percent, QStringLiteral("labelYellow"));
    sizeRow->addWidget(SizeBar, 1);
    sizeRow->addWidget(Percent);
    beside->addLayout(sizeRow);
    // The label always reads the bar, whether or not the bar acts on the item at once.
    connect(SizeBar, &QSlider::valueChanged, Percent,
        [this](int value) { Percent->setText(QString::number(value) + QLatin1Char('%')); });

    auto* pictureButtons = new QHBoxLayout;
    LoadImage = button(
        this, n.LoadImage, "Load image", family == TFamily::Fire ? "buttonstyleDarkBlue" : "plon button");
    Close = button(this, n.Close, "Close", "buttonstylered");
    pictureButtons->addWidget(LoadImage);
    pictureButtons->addWidget(Close);
    pictureButtons->addStretch(1);
    beside->addLayout(pictureButtons);
    beside->addStretch(1);

    auto* grid = new QGridLayout;
    column->addLayout(grid);
    auto* colourCaption = new QLabel(this);
    TCaptionTranslator::SetKey(colourCaption, QStringLiteral("Pick Color:"));
    grid->addWidget(colourCaption, 0, 0);
    ForeColor = named(new QPushButton(this), n.ForeColor);
    ForeColor->setFixedSize(25, 17);
    grid->addWidget(ForeColor, 0, 1);
    auto* fontCaption = new QLabel(this);
    TCaptionTranslator::SetKey(fontCaption, QStringLiteral("Font size:"));
    grid->addWidget(fontCaption, 0, 2);
    FontSize = named(new QComboBox(this), n.FontSize);
    // The entries read "10" to "18". Index 2 is "12", the TValues::FontIndex default and the
    // number ChosenFontSize falls back to.
    for (int size = 10; size <= 18; ++size)
        FontSize->addItem(QString::number(size));
    FontSize->setCurrentIndex(2);
    grid->addWidget(FontSize, 0, 3);
    TextBackground = named(new QCheckBox(this), n.TextBackground);
    TCaptionTranslator::SetKey(TextBackground, QStringLiteral("Text Background"));
    grid->addWidget(TextBackground, 1, 0);
    BackColor = named(new QPushButton(this), n.BackColor);
    BackColor->setFixedSize(25, 17);
    grid->addWidget(BackColor, 1, 1);
    Bold = named(new QCheckBox(this), n.Bold);
    TCaptionTranslator::SetKey(Bold, QStringLiteral("Bold text"));
    grid->addWidget(Bold, 1, 2, 1, 2);
    Visible = named(new QCheckBox(this), n.Visible);
    TCaptionTranslator::SetKey(Visible, QStringLiteral("Visible"));
    // Kelto starts unchecked; the other families start checked, as in TValues.
    Visible->setChecked(family != TFamily::Kelto);
    grid->addWidget(Visible, 2, 0);
    // The empty fifth column takes the spare width, so columns 0 to 3 keep their natural size.
    grid->setColumnStretch(4, 1);

    auto* nameEditRow = new QHBoxLayout;
    auto* visibleName = new QLabel(this);
    TCaptionTranslator::SetKey(visibleName, QStringLiteral("Visible name:"));
    nameEditRow->addWidget(visibleName);
    CustomName = named(new QLineEdit(this), n.CustomName);
    nameEditRow->addWidget(CustomName, 1);
    column->addLayout(nameEditRow);

    auto* buttons = new QHBoxLayout;
    Apply = button(this, n.Apply, "Apply", "plon button");
    // Every family's button reads the same text in the language shown.
    ApplyToAll = button(this, n.ApplyToAll, "apply_to_all", "plon button");
    buttons->addWidget(Apply);
    buttons->addWidget(ApplyToAll);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // The other families leave Reset null, so code that touches it has to check the family or the
    // pointer.
    if (family == TFamily::Fire) {
        // On a row of its own: beside the other two its caption has no room in every language.
        auto* reset = new QHBoxLayout;
        Reset = button(this, "resetBtn", "Reset All", "buttonstylered");
        reset->addStretch(1);
        reset->addWidget(Reset);
        column->addLayout(reset);
    }
    column->addStretch(1);

    // The picker lies over the panel beside the rectangle that holds it; hidden until a rectangle opens it.
    Picker = named(new TColorPanel(this), n.Picker);
    // Changes are ignored while RectClicked presets the picker's colour (FSettingPicker) and while
    // no rectangle holds it. Otherwise the new colour is painted on the holding rectangle and
    // announced.
    connect(Picker, &TColorPanel::currentColorChanged, this, [this](const QColor& colour) {
        if (FSettingPicker || !FHeldRect)
            return;
        // The alpha byte is forced to 0xFF. For example 0x80FF0000 becomes 0xFFFF0000, so a stored
        // colour is always opaque.
        const std::uint32_t argb = colour.rgba() | 0xFF000000u; // alpha is not offered
        SetRectColor(FHeldRect, argb);
        Q_EMIT PickerColorChanged(FHeldRect, argb);
    });
    // Both rectangles go through RectClicked, which decides whether the picker opens, moves or
    // closes.
    connect(ForeColor, &QPushButton::clicked, this, [this] { RectClicked(ForeColor); });
    connect(BackColor, &QPushButton::clicked, this, [this] { RectClicked(BackColor); });
    // White text on a black background, the same as the TValues defaults. The buttons have their
    // fixed size by now, so each swatch is 21 by 13.
    SetRectColor(ForeColor, 0xFFFFFFFFu);
    SetRectColor(BackColor, 0xFF000000u);
}

// The colours come from the rectangles' "argb" properties and not from any widget value.
TItemDisplayPanel::TValues TItemDisplayPanel::Values() const
{
    TValues v;
    v.ImageSize = SizeBar->value();
    v.Visible = Visible->isChecked();
    v.Bold = Bold->isChecked();
    v.HasBackground = TextBackground->isChecked();
    v.FontIndex = FontSize->currentIndex();
    v.Background = RectColor(BackColor);
    v.TextColor = RectColor(ForeColor);
    return v;
}

// No signals are blocked here, so each handler that others connected to these controls runs for
// every value that actually changes. The size label follows through its own connection.
void TItemDisplayPanel::SetValues(const TValues& values)
{
    SizeBar->setValue(values.ImageSize);
    Visible->setChecked(values.Visible);
    Bold->setChecked(values.Bold);
    TextBackground->setChecked(values.HasBackground);
    FontSize->setCurrentIndex(values.FontIndex);
    SetRectColor(BackColor, values.Background);
    SetRectColor(ForeColor, values.TextColor);
}

// The blockers live only in this inner block, so they are gone before the label and the rectangles
// are updated.
void TItemDisplayPanel::ShowValues(const TValues& values)
{
    {
        const QSignalBlocker size(SizeBar);
        const QSignalBlocker visible(Visible);
        const QSignalBlocker bold(Bold);
        const QSignalBlocker background(TextBackground);
        const QSignalBlocker font(FontSize);
        SizeBar->setValue(values.ImageSize);
        Visible->setChecked(values.Visible);
        Bold->setChecked(values.Bold);
        TextBackground->setChecked(values.HasBackground);
        FontSize->setCurrentIndex(values.FontIndex);
    }
    // The blocked valueChanged did not reach the label, so it is brought up to date by hand.
    Percent->setText(QString::number(SizeBar->value()) + QLatin1Char('%'));
    SetRectColor(BackColor, values.Background);
    SetRectColor(ForeColor, values.TextColor);
}

// QString::number(12.0) gives "12", so a whole size finds its entry. A size such as 12.5 gives
// "12.5", which matches no entry: the result is false and the current entry stays. Sizes outside
// 10 to 18 also match nothing.
bool TItemDisplayPanel::SelectFontSize(float size)
{
    const int index = FontSize->findText(QString::number(static_cast<double>(size)), Qt::MatchExactly);
    if (index < 0)
        return false;
    FontSize->setCurrentIndex(index);
    return true;
}

int TItemDisplayPanel::ChosenFontSize() const
{
    bool ok = false;
    // With no entry chosen the text is empty, toInt fails, and the result is 12.
    const int size = FontSize->currentText().toInt(&ok);
    return ok ? size : 12;
}

std::uint32_t TItemDisplayPanel::RectColor(const QPushButton* rect) const
{
    // A rectangle whose property was never set reads as 0.
    return rect->property("argb").toUInt();
}

// Stores the colour, then shows it twice: as an icon swatch and as the background in the style
// sheet.
void TItemDisplayPanel::SetRectColor(QPushButton* rect, std::uint32_t argb)
{
    rect->setProperty("argb", argb);
    // The rectangle shows its colour as its picture, framed.
    const QSize inner = rect->size() - QSize(4, 4);
    QPixmap swatch(inner.expandedTo(QSize(1, 1)));
    swatch.fill(QColor::fromRgba(argb));
    rect->setIcon(QIcon(swatch));
    rect->setIconSize(swatch.size());
    // HexArgb writes the colour as #AARRGGBB, so the alpha byte is part of the sheet's colour.
    rect->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray; padding: 0;")
                            .arg(QColor::fromRgba(argb).name(QColor::HexArgb)));
}

// There are three cases. A click on the other rectangle closes the picker there and falls through
// to open it anew on this one. A second click on the holding rectangle while open closes it. Any
// other click opens it.
void TItemDisplayPanel::RectClicked(QPushButton* rect)
{
    if (FHeldRect && FHeldRect != rect) {
        // Another rectangle takes the picker: it opens anew there.
        FPickerOpen = false;
        Picker->hide();
    }
    FHeldRect = rect;
    if (FPickerOpen) {
        ClosePicker();
        return;
    }
    FPickerOpen = true;
    // The flag keeps the picker's own change signal, fired by setCurrentColor, from writing the
    // same colour back and emitting PickerColorChanged.
    FSettingPicker = true;
    Picker->setCurrentColor(QColor::fromRgba(RectColor(rect)));
    FSettingPicker = false;
    // Right of the rectangle, centred on it (the fire panel's picker 20 pixels higher), within the panel.
    const QPoint anchor = rect->mapTo(this, QPoint(rect->width(), rect->height() / 2));
    const int lift = FFamily == TFamily::Fire ? 20 : 0;
    // The upper bounds are kept at 0 or more, so clamp always gets lo <= hi. A picker larger than
    // the panel then sits at 0. For example, with a panel 300 wide, a picker 200 wide and an
    // anchor at x 250, the picker goes to x 100.
    Picker->move(std::clamp(anchor.x(), 0, std::max(0, width() - Picker->width())),
        std::clamp(anchor.y() - Picker->height() / 2 - lift, 0, std::max(0, height() - Picker->height())));
    Picker->FadeIn();
}

// The open flag drops at once, while the picker itself fades out.
void TItemDisplayPanel::ClosePicker()
{
    FPickerOpen = false;
    Picker->FadeOut();
}

// Only presses that reach the frame itself arrive here, not those a child control takes. The base
// handling runs first, then the signal.
void TItemDisplayPanel::mousePressEvent(QMouseEvent* event)
{
    QFrame::mousePressEvent(event);
    Q_EMIT BackgroundClicked();
}

// Unlike ClosePicker, this hides the picker at once without a fade. FHeldRect is kept, so the next
// click on the same rectangle opens the picker again.
void TItemDisplayPanel::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    FPickerOpen = false;
    Picker->hide();
}
