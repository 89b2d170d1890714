#pragma once
// Fades and grows of panels: a panel shown by fading in (and growing from no width to its full width)
// or hidden by fading out (and shrinking to nothing). The opacity is a graphics effect on the panel; the
// width is its largest allowed width, so the panel's layout still decides the rest of its geometry.
#include <QObject>
#include <QPointer>
#include <QPropertyAnimation>
#include <QString>

#include <functional>

class QGraphicsOpacityEffect;
class QWidget;

// What the first animation of a fade animates: a property name ("Opacity" is the panel's opacity, any
// other name a property of the panel), from where to where, over how many seconds.
class TAnimationSettings {
public:
    TAnimationSettings(const QString& PropertyName, float StartValue, float EndValue, float Duration);

    QString AnimationPropertyName;
    float AnimationStartValue;
    float AnimationEndValue;
    float AnimationDuration;
};

enum class TAnimationVid { FadeInGrow = 0, FadeOutShrink = 1, FadeIN = 2, FadeOut = 3 };

// The common part of the panel animations: the events their users hook.
class TanimationHelperBase : public QObject {
    Q_OBJECT

public:
    explicit TanimationHelperBase(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    // Raised by nothing; kept for the users that hook it.
    std::function<void(TanimationHelperBase*)> OnAnimationStart;
    // Raised once when the width animation ends (the kinds that have one), with this object.
    std::function<void(TanimationHelperBase*)> OnAnimationFinish;
};

// One fade of a panel, started as it is made. The fade and its animations belong to AOwner, so a fade
// still running when its owner goes is freed with it (users may free a finished one earlier).
class TanimationFade : public TanimationHelperBase {
    Q_OBJECT

public:
    // Seconds the fixed parts take (the width, and the fade-outs' opacity).
    static constexpr float FixedDuration = 0.7f;

    // TargetWidth -1: the target's current width. The fade keeps Settings.
    TanimationFade(QObject* AOwner, TAnimationVid AType, QWidget* Target, const TAnimationSettings& Settings,
        int TargetWidth = -1);
    ~TanimationFade() override;

    TAnimationVid Kind() const { return FAType; }
    QWidget* Target() const { return FTarget; }
    float TargetWidth() const { return FtargetWidth; }
    float TargetHeight() const { return FtargetHeight; }
    const TAnimationSettings& Settings() const { return FAnimationSettings; }
    QPropertyAnimation* OpacityAnimation() const { return FopacityAnimation; }
    QPropertyAnimation* WidthAnimation() const { return FWidthAnimation; }

    // The panel's opacity effect (made when the panel has none): 0 to 1.
    static QGraphicsOpacityEffect* OpacityOf(QWidget* target);
    // The panel fully opaque again, without the effect (which slows painting of a busy panel down).
    static void ClearOpacity(QWidget* target);

private:
    QPropertyAnimation* MakeAnimation(QObject* AOwner, const QString& property);
    void Start();

    QPointer<QPropertyAnimation> FopacityAnimation;
    QPointer<QPropertyAnimation> FWidthAnimation;
    TAnimationVid FAType;
    QPointer<QWidget> FTarget;
    float FtargetWidth = 0;
    float FtargetHeight = 0;
    TAnimationSettings FAnimationSettings;
    bool FFinished = false;
};
