/*
 * Runs one fade of a panel. The constructor makes an opacity animation and a width animation, both
 * owned by AOwner, and starts them at once. Opacity goes through a graphics opacity effect made on
 * demand, and width through the panel's maximumWidth. Fade-ins take their start, end and duration
 * from the settings, while fade-outs always go from 1 to 0 over FixedDuration. The width animation
 * runs only for the grow and shrink kinds; when it finishes, OnAnimationFinish fires once, and
 * after a grow the width cap is lifted.
 */
#include "shell/animation_fade.h"

#include "model/services/vantor_log.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QWidget>

#include <cmath>

TAnimationSettings::TAnimationSettings(
    const QString& PropertyName, float StartValue, float EndValue, float Duration)
    : AnimationPropertyName(PropertyName)
    , AnimationStartValue(StartValue)
    , AnimationEndValue(EndValue)
    , AnimationDuration(Duration)
{
}

namespace {

const QString OpacityName = QStringLiteral("Opacity");
const QString WidthName = QStringLiteral("Width");

// Seconds to whole milliseconds, rounded, with negatives clamped to 0: 0.7 gives 700 and -1 gives
// 0.
int milliseconds(float seconds)
{
    return std::max(0, static_cast<int>(std::lround(seconds * 1000.0f)));
}

} // namespace

TanimationFade::TanimationFade(QObject* AOwner, TAnimationVid AType, QWidget* Target,
    const TAnimationSettings& Settings, int TargetWidth)
    : TanimationHelperBase(AOwner)
    , FAType(AType)
    , FTarget(Target)
    , FAnimationSettings(Settings)
{
    // The fade-outs take the panel's opacity whatever the settings name.
    const bool out = AType == TAnimationVid::FadeOutShrink || AType == TAnimationVid::FadeOut;
    // For the fade-ins, the settings name decides: "Opacity" drives the effect, and any other name
    // is animated on the panel itself under that name.
    FopacityAnimation = MakeAnimation(AOwner, out ? OpacityName : Settings.AnimationPropertyName);
    FWidthAnimation = MakeAnimation(AOwner, WidthName);
    // -1 with a target means the target's current width; any other value is used as given, so 472
    // becomes 472.0.
    FtargetWidth = TargetWidth == -1 && Target ? float(Target->width()) : float(TargetWidth);
    FtargetHeight = Target ? float(Target->height()) : 0.0f;
    if (FWidthAnimation)
        connect(FWidthAnimation, &QPropertyAnimation::finished, this, [this] {
            // FFinished keeps the cap reset and the callback to a single run, even if the width
            // animation finishes again.
            if (FFinished)
                return;
            FFinished = true;
            if (FTarget && FAType == TAnimationVid::FadeInGrow)
                // Grown to its full width: the layout sizes the panel again.
                FTarget->setMaximumWidth(QWIDGETSIZE_MAX);
            if (OnAnimationFinish)
                OnAnimationFinish(this);
        });
    Start();
}

TanimationFade::~TanimationFade() = default;

QGraphicsOpacityEffect* TanimationFade::OpacityOf(QWidget* target)
{
    // An existing opacity effect is reused. A new one starts at 1, so the panel stays fully
    // visible until the animation sets its start value.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(target->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(target);
        effect->setOpacity(1.0);
        target->setGraphicsEffect(effect);
    }
    return effect;
}

void TanimationFade::ClearOpacity(QWidget* target)
{
    // Only an opacity effect is removed; any other effect on the panel is left in place.
    if (target && qobject_cast<QGraphicsOpacityEffect*>(target->graphicsEffect()))
        target->setGraphicsEffect(nullptr);
}

QPropertyAnimation* TanimationFade::MakeAnimation(QObject* AOwner, const QString& property)
{
    // Without a target no animation is made, and Start then returns without doing anything.
    if (!FTarget)
        return nullptr;
    QObject* animated = FTarget;
    QByteArray name = property.toLatin1();
    if (property == OpacityName) {
        animated = OpacityOf(FTarget);
        name = "opacity";
    } else if (property == WidthName) {
        name = "maximumWidth";
    }
    // The animation is owned by AOwner when one is given, otherwise by the fade itself.
    auto* animation = new QPropertyAnimation(animated, name, AOwner ? AOwner : this);
    return animation;
}

void TanimationFade::Start()
{
    if (!FTarget || !FopacityAnimation)
        return;
    const bool grows = FAType == TAnimationVid::FadeInGrow || FAType == TAnimationVid::FadeOutShrink;
    try {
        switch (FAType) {
        case TAnimationVid::FadeInGrow:
        case TAnimationVid::FadeIN:
            FopacityAnimation->setStartValue(FAnimationSettings.AnimationStartValue);
            FopacityAnimation->setEndValue(FAnimationSettings.AnimationEndValue);
            FopacityAnimation->setDuration(milliseconds(FAnimationSettings.AnimationDuration));
            break;
        case TAnimationVid::FadeOutShrink:
        case TAnimationVid::FadeOut:
            FopacityAnimation->setStartValue(1.0);
            FopacityAnimation->setEndValue(0.0);
            FopacityAnimation->setDuration(milliseconds(FixedDuration));
            break;
        }
        // Only a plain FadeIN on opacity drops its effect afterwards; FadeInGrow keeps the effect.
        // With the panel as context, the connection goes when the panel does.
        if (FAType == TAnimationVid::FadeIN && FAnimationSettings.AnimationPropertyName == OpacityName)
            // Faded in: the effect goes, so that the panel paints as fast as any other.
            connect(FopacityAnimation, &QPropertyAnimation::finished, FTarget,
                [target = FTarget] { ClearOpacity(target); });
        if (grows && FWidthAnimation) {
            const bool in = FAType == TAnimationVid::FadeInGrow;
            // For FadeInGrow at width 472, the cap goes 0 to 472 over 700 ms; FadeOutShrink runs
            // it from 472 to 0.
            FWidthAnimation->setStartValue(in ? 0 : int(FtargetWidth));
            FWidthAnimation->setEndValue(in ? int(FtargetWidth) : 0);
            FWidthAnimation->setDuration(milliseconds(FixedDuration));
            // The cap is set before starting, so a growing panel never shows a frame at full
            // width.
            FTarget->setMaximumWidth(in ? 0 : int(FtargetWidth));
            FWidthAnimation->start();
        }
        FopacityAnimation->start();
    } catch (...) {
        // A fade that cannot start leaves the panel as it was; only the grow kinds say nothing of it.
        if (!grows)
            throw;
        TVantorLog::Caught("TanimationFade: start");
    }
}
