#pragma once
// The display settings panel of a plan item in the designer's property area: the item's picture and its
// size bar, the caption's colours (with an inline colour picker), font size, background, bold and
// visibility, the visible name, and the Apply / Apply to all (and, for fire devices, Reset All) buttons.
// The fire device, Vostrel item and Kelto item panels are the same panel with their own control names;
// the property editor gives the controls their meaning.
#include <QFrame>
#include <QString>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class TColorPanel;

class TItemDisplayPanel : public QFrame {
    Q_OBJECT

public:
    enum class TFamily { Fire, Vostrel, Kelto };

    // The seven display values, with the defaults "Reset All" restores.
    struct TValues {
        int ImageSize = 3;
        bool Visible = true;
        bool Bold = false;
        bool HasBackground = true;
        int FontIndex = 2; // "12"
        std::uint32_t Background = 0xFF000000u;
        std::uint32_t TextColor = 0xFFFFFFFFu;
        bool operator==(const TValues&) const = default;
    };

    TItemDisplayPanel(TFamily family, QWidget* parent = nullptr);

    TFamily Family() const { return FFamily; }

    // The values the controls hold.
    TValues Values() const;
    // Sets the controls; each control whose value changes runs its change handler, as a user's change
    // does (the colour rectangles have none).
    void SetValues(const TValues& values);
    // Shows the values without running any change handler: the item the panel holds keeps its own.
    void ShowValues(const TValues& values);

    // Selects the first font size entry reading as size ("12" for 12.0); false, selection kept, when none.
    bool SelectFontSize(float size);
    // The chosen font size entry as a number (12 when none is chosen).
    int ChosenFontSize() const;

    std::uint32_t RectColor(const QPushButton* rect) const;
    void SetRectColor(QPushButton* rect, std::uint32_t argb);

    // ---- colour picker: one rectangle at a time holds the picker ----
    // A rectangle clicked: the picker opens on it, moves to it from the other rectangle, or closes.
    void RectClicked(QPushButton* rect);
    void ClosePicker();
    bool PickerOpen() const { return FPickerOpen; }
    QPushButton* HeldRect() const { return FHeldRect; }

    // ---- controls (named after the family: see the constructor) ----
    QLabel* Preview = nullptr;
    QSlider* SizeBar = nullptr;
    QLabel* Percent = nullptr;
    QPushButton* LoadImage = nullptr;
    QPushButton* Close = nullptr;
    QLabel* NameLabel = nullptr; // fire and Vostrel: the item's model or name
    QComboBox* TypeCombo = nullptr; // Kelto: the zone type list
    QPushButton* ForeColor = nullptr;
    QPushButton* BackColor = nullptr;
    QComboBox* FontSize = nullptr;
    QCheckBox* TextBackground = nullptr;
    QCheckBox* Bold = nullptr;
    QCheckBox* Visible = nullptr;
    QLineEdit* CustomName = nullptr;
    QPushButton* Apply = nullptr;
    QPushButton* ApplyToAll = nullptr;
    QPushButton* Reset = nullptr; // fire only
    TColorPanel* Picker = nullptr;

Q_SIGNALS:
    // The picker's colour changed while rect held it (the rectangle already shows it).
    void PickerColorChanged(QPushButton* rect, std::uint32_t argb);
    // A click on the panel's empty area.
    void BackgroundClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // A hidden panel closes its picker at once.
    void hideEvent(QHideEvent* event) override;

private:
    const TFamily FFamily;
    QPushButton* FHeldRect = nullptr;
    bool FPickerOpen = false;
    bool FSettingPicker = false;
};
