#pragma once
// The small colour picker of the property panels and the camera editor: a square of saturation (across)
// and brightness (down) for the hue chosen on the bar at its right, without alpha. It fades in where it
// is opened and fades out when it closes (half a second each), and is hidden once faded out.
#include <QColor>
#include <QWidget>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

class TColorPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int PanelWidth = 81;
    static constexpr int PanelHeight = 65;
    static constexpr int HueBarWidth = 12;
    static constexpr int FadeMs = 500;

    explicit TColorPanel(QWidget* parent = nullptr);

    QColor currentColor() const { return FColor; }
    // Sets the colour shown (opaque); currentColorChanged follows when it changes.
    void setCurrentColor(const QColor& color);

    // Shown at once, transparent, and faded in; FadeOut fades it and hides it at the end.
    void FadeIn();
    void FadeOut();
    bool FadingOut() const { return FFadingOut; }
    double Opacity() const;

Q_SIGNALS:
    void currentColorChanged(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QRect SquareRect() const;
    QRect HueRect() const;
    void PickAt(const QPoint& at);
    void Fade(double to);

    QColor FColor = Qt::white;
    // The hue kept apart: a grey colour has none of its own.
    int FHue = 0;
    bool FOnHueBar = false;
    bool FFadingOut = false;
    QGraphicsOpacityEffect* FOpacity = nullptr;
    QPropertyAnimation* FAnimation = nullptr;
};
