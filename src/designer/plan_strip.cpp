/*
 * Keeps one plan card per plan in the strip widget's horizontal layout, ordered by the X position
 * each card's slot maps to. Add stores that X in the card's thumbnailX property so that later
 * insertions can compare against it. FCards holds guarded pointers to the cards made here, so
 * Remove, Clear, Highlight and ShowAreaFill pass over cards already deleted elsewhere. Cards reads
 * the order from the layout instead.
 */
#include "designer/plan_strip.h"

#include "designer/plan_card.h"
#include "designer/plan_view_math.h"
#include "model/plans/virtual_zone_object.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QVariant>
#include <QWidget>

TPlanStrip::TPlanStrip(QWidget& strip)
    : FStrip(strip)
{
    // An existing layout is used as it is. A new one ends with a stretch that keeps the cards
    // packed at the left.
    if (!FStrip.layout()) {
        auto* cards = new QHBoxLayout(&FStrip);
        cards->setContentsMargins(0, 0, 0, 0);
        cards->addStretch(1);
    }
}

TPlanCard* TPlanStrip::Add(const TvirtualZoneObject& plan, int slot)
{
    auto* card = new TPlanCard(plan.ID(), plan.Name, plan.Image, true, &FStrip);
    card->setProperty("thumbnailX", TPlanViewMath::PlaceThumbnailX(slot));
    // Cards stand in the order of their slots (their X positions).
    auto* cards = static_cast<QBoxLayout*>(FStrip.layout());
    int at = 0;
    for (; at < cards->count(); ++at) {
        // The scan stops at the first card with a larger X, or at the first item that is not a
        // card, such as the trailing stretch. A card whose X equals an earlier card's X goes after
        // it. With cards at X 10 and 30, a new card at X 20 is inserted at index 1.
        auto* other = qobject_cast<TPlanCard*>(cards->itemAt(at)->widget());
        if (!other || other->property("thumbnailX").toInt() > TPlanViewMath::PlaceThumbnailX(slot))
            break;
    }
    cards->insertWidget(at, card);
    FCards << card;
    return card;
}

void TPlanStrip::Remove(const QUuid& planId)
{
    if (TPlanCard* card = CardOf(planId)) {
        FCards.removeAll(card);
        delete card;
    }
}

void TPlanStrip::Clear()
{
    for (const QPointer<TPlanCard>& card : std::as_const(FCards))
        delete card.data();
    FCards.clear();
}

TPlanCard* TPlanStrip::CardOf(const QUuid& planId) const
{
    for (const QPointer<TPlanCard>& card : FCards)
        if (card && card->PlanID() == planId)
            return card;
    return nullptr;
}

QList<TPlanCard*> TPlanStrip::Cards() const
{
    QList<TPlanCard*> cards;
    auto* layout = FStrip.layout();
    for (int i = 0; layout && i < layout->count(); ++i)
        if (auto* card = qobject_cast<TPlanCard*>(layout->itemAt(i)->widget()))
            cards << card;
    return cards;
}

void TPlanStrip::Highlight(const QUuid& planId)
{
    for (const QPointer<TPlanCard>& card : std::as_const(FCards))
        if (card)
            card->SetHighlighted(!planId.isNull() && card->PlanID() == planId);
}

void TPlanStrip::ShowAreaFill(const QUuid& planId, std::uint32_t fill)
{
    for (const QPointer<TPlanCard>& card : std::as_const(FCards))
        if (card)
            card->SetAreaFill(card->PlanID() == planId ? fill : 0);
}
