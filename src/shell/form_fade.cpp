/*
 * Slides a panel in or out by animating its maximum width and its opacity together, with one fade
 * per panel at a time. Each fade is a direct child of the panel, found by object name. Remember
 * stops and removes the previous fade before naming the new one, so a new fade starts from the old
 * one's current values. Animations delete themselves when stopped; the opacity effect comes from
 * TanimationFade.
 */
#include "shell/form_fade.h"

#include "shell/animation_fade.h"

#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QWidget>

#include <algorithm>

namespace {

// The fade of a panel is the panel's child of this name (one at a time).
const char* const FadeName = "vantorFormFade";

QAbstractAnimation* FadeOf(const QWidget* panel)
{
    return panel->findChild<QAbstractAnimation*>(QString::fromLatin1(FadeName), Qt::FindDirectChildrenOnly);
}

void Remember(QWidget* panel, QAbstractAnimation* animation)
{
    if (QAbstractAnimation* old = FadeOf(panel))
        // Stopped where it is: the new fade starts from there.
        old->stop();
    // Looked up again after stop(), so only an animation still present is deleted.
    if (QAbstractAnimation* old = FadeOf(panel))
        delete old;
    // Named only after the old one is gone; named earlier, the lookups above would find and delete
    // the new animation.
    animation->setObjectName(QString::fromLatin1(FadeName));
}

QParallelAnimationGroup* Both(QObject* parent, QWidget* panel, QGraphicsOpacityEffect* opacity,
    double fromOpacity, double toOpacity, int fromWidth, int toWidth, int durationMs)
{
    auto* both = new QParallelAnimationGroup(parent);
    auto* fade = new QPropertyAnimation(opacity, "opacity", both);
    fade->setStartValue(fromOpacity);
    fade->setEndValue(toOpacity);
    fade->setDuration(durationMs);
    auto* width = new QPropertyAnimation(panel, "maximumWidth", both);
    width->setStartValue(fromWidth);
    width->setEndValue(toWidth);
    width->setDuration(durationMs);
    both->addAnimation(fade);
    both->addAnimation(width);
    return both;
}

} // namespace

bool TFormFade::Running(const QWidget* panel)
{
    const QAbstractAnimation* animation = panel ? FadeOf(panel) : nullptr;
    // A fade in its delay pause counts as running; a paused or finished one does not.
    return animation && animation->state() == QAbstractAnimation::Running;
}

QAbstractAnimation* TFormFade::FadeIn(QWidget* panel, int width, int durationMs, int delayMs)
{
    if (!panel)
        return nullptr;
    QGraphicsOpacityEffect* opacity = TanimationFade::OpacityOf(panel);
    opacity->setOpacity(0.0);
    // Invisible and zero width before any delay, so the panel does not show during the pause.
    panel->setMaximumWidth(0);
    auto* sequence = new QSequentialAnimationGroup(panel);
    if (delayMs > 0)
        sequence->addPause(delayMs);
    sequence->addAnimation(
        Both(sequence, panel, opacity, 0.0, 1.0, 0, std::max(0, width), std::max(0, durationMs)));
    // finished is emitted only when the end is reached; a fade stopped by a newer one leaves the
    // maximum width and effect as they are.
    QObject::connect(sequence, &QAbstractAnimation::finished, panel, [panel] {
        // The limit is lifted so the panel can follow its layout beyond the animated width.
        panel->setMaximumWidth(QWIDGETSIZE_MAX);
        TanimationFade::ClearOpacity(panel);
    });
    Remember(panel, sequence);
    sequence->start(QAbstractAnimation::DeleteWhenStopped);
    return sequence;
}

QAbstractAnimation* TFormFade::FadeOut(QWidget* panel, int durationMs, std::function<void()> finished)
{
    if (!panel)
        return nullptr;
    QGraphicsOpacityEffect* opacity = TanimationFade::OpacityOf(panel);
    auto* both
        = Both(panel, panel, opacity, opacity->opacity(), 0.0, panel->width(), 0, std::max(0, durationMs));
    // The callback runs only on reaching the end, and not after the panel is destroyed, since
    // panel is the connection's context.
    QObject::connect(both, &QAbstractAnimation::finished, panel, [finished = std::move(finished)] {
        if (finished)
            finished();
    });
    Remember(panel, both);
    both->start(QAbstractAnimation::DeleteWhenStopped);
    return both;
}
