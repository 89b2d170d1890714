#pragma once
// The property panel of a selected sub-zone in the designer's property area, each field under its
// caption: its name, line colour (a hue bar with a swatch), line width (a bar of 1 to 10 pixels with its
// "N px" label) and the position of its name box relative to its first corner. Fill shows a sub-zone; ApplyTo
// writes the panel into one. GUI thread only.
#include <QFrame>
#include <QString>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class TVirtualZoneSubObject;

class TSubzonePanel : public QFrame {
    Q_OBJECT

public:
    explicit TSubzonePanel(QWidget* parent = nullptr);

    // Shows the sub-zone's values; the label position rounded to whole pixels.
    void Fill(const TVirtualZoneSubObject& subZone);
    // The sub-zone last shown (its address only: it may be gone since).
    const void* Shown() const { return FShown; }
    // Name (an empty one too), colour, width and label position; a label coordinate that is not a number
    // keeps the sub-zone's old value.
    void ApplyTo(TVirtualZoneSubObject& subZone) const;

    // The colour the panel holds: the shown sub-zone's until the hue bar is moved.
    std::uint32_t Color() const { return FColor; }
    void SetColor(std::uint32_t argb);

    // The width bar's label text: the number in the user's locale and " px".
    static QString WidthText(int width);

    QLineEdit* edSubzoneName = nullptr;
    QSlider* cpLineColor2 = nullptr;
    QLabel* ColorSwatch = nullptr;
    QSlider* tbLineWidth2 = nullptr;
    QLabel* lblLineWidth2 = nullptr;
    QLineEdit* edLabelX = nullptr;
    QLineEdit* edLabelY = nullptr;
    QPushButton* btnApplySubzoneChanges = nullptr;

Q_SIGNALS:
    void ApplyClicked();

private:
    void ShowSwatch();

    std::uint32_t FColor = 0xFF0000FFu;
    bool FSettingColor = false;
    const void* FShown = nullptr;
};
