/*
 * Answers the state-picture rules for a Kelto panel, area, zone or siren by visiting the item
 * pointer the target holds and forwarding each question to that item. When a kind has no such
 * state, a generic lambda answers false or an empty string, so the rules can put any question to
 * any target. Picture name, indicator image and icon list are forwarded for all four kinds, while
 * alarm state is read and set only on zones and sirens.
 */
#include "model/kelto_indicator_target.h"

#include "model/icon_list.h"
#include "model/kelto_area.h"
#include "model/kelto_panel.h"
#include "model/kelto_siren.h"
#include "model/kelto_zone.h"

namespace {

// Merges several lambdas into one visitor, so each variant alternative picks its best-matching
// overload; a generic auto* lambda takes every alternative that has no exact match.
template <class... F> struct TOverload : F... {
    using F::operator()...;
};
// The deduction guide lets TOverload { ... } deduce the lambda types from its arguments.
template <class... F> TOverload(F...) -> TOverload<F...>;

} // namespace

TIndicatorKind TKeltoIndicatorTarget::IndicatorKind() const
{
    // Each of the four alternatives has its own lambda, so a kind added to the variant fails to
    // compile here until it is handled.
    return std::visit(TOverload { [](TKeltoPanel*) { return TIndicatorKind::KeltoPanel; },
                          [](TKeltoArea*) { return TIndicatorKind::KeltoArea; },
                          [](TKeltoZone*) { return TIndicatorKind::KeltoZone; },
                          [](TKeltoSiren*) { return TIndicatorKind::KeltoSiren; } },
        FItem);
}

bool TKeltoIndicatorTarget::isAssignedToPlan() const
{
    // A panel always answers false; areas, zones and sirens each return their own flag through the
    // generic lambda.
    return std::visit(
        TOverload { [](TKeltoPanel*) { return false; }, [](auto* item) { return item->isAssignedToPlan(); } },
        FItem);
}

bool TKeltoIndicatorTarget::isPanicAlarm() const
{
    // Only areas and zones carry alarm flags; a panel or a siren answers false.
    return std::visit(TOverload { [](TKeltoArea* a) { return a->isPanicAlarm(); },
                          [](TKeltoZone* z) { return z->isPanicAlarm(); }, [](auto*) { return false; } },
        FItem);
}

bool TKeltoIndicatorTarget::isBurglaryAlarm() const
{
    return std::visit(TOverload { [](TKeltoArea* a) { return a->isBurglaryAlarm(); },
                          [](TKeltoZone* z) { return z->isBurglaryAlarm(); }, [](auto*) { return false; } },
        FItem);
}

bool TKeltoIndicatorTarget::isFireAlarm() const
{
    return std::visit(TOverload { [](TKeltoArea* a) { return a->isFireAlarm(); },
                          [](TKeltoZone* z) { return z->isFireAlarm(); }, [](auto*) { return false; } },
        FItem);
}

bool TKeltoIndicatorTarget::isActiveTamper() const
{
    // Active tamper is answered only by an area; zones and sirens report tamper through isTampered
    // below.
    return std::visit(
        TOverload { [](TKeltoArea* a) { return a->isActiveTamper(); }, [](auto*) { return false; } }, FItem);
}

bool TKeltoIndicatorTarget::isTampered() const
{
    return std::visit(TOverload { [](TKeltoZone* z) { return z->isTampered(); },
                          [](TKeltoSiren* s) { return s->isTampered(); }, [](auto*) { return false; } },
        FItem);
}

bool TKeltoIndicatorTarget::isLost() const
{
    // Only a siren reports being lost.
    return std::visit(
        TOverload { [](TKeltoSiren* s) { return s->isLost(); }, [](auto*) { return false; } }, FItem);
}

QString TKeltoIndicatorTarget::ZoneType() const
{
    // Panels and areas have no type code and give an empty string; a siren gives its own code, for
    // example "41".
    return std::visit(TOverload { [](TKeltoZone* z) { return z->ZoneType; },
                          [](TKeltoSiren* s) { return s->ZoneType; }, [](auto*) { return QString(); } },
        FItem);
}

QString TKeltoIndicatorTarget::PictureName() const
{
    // All four kinds keep the picture name as their Circle, so a single generic lambda serves
    // every alternative.
    return std::visit([](auto* item) { return item->Circle(); }, FItem);
}

void TKeltoIndicatorTarget::SetPictureName(const QString& name)
{
    std::visit([&name](auto* item) { item->SetCircle(name); }, FItem);
}

void TKeltoIndicatorTarget::ShowIndicatorPicture(const QImage& picture)
{
    std::visit([&picture](auto* item) { item->SetImageIndicatorBitmap(picture); }, FItem);
}

const TIconList* TKeltoIndicatorTarget::IconList() const
{
    // Each kind maps to its own class icon list, and the pointer refers to the list held by
    // TIconList.
    return std::visit(
        TOverload { [](TKeltoPanel*) { return &TIconList::ForClass(TIconList::TKind::KeltoPanel); },
            [](TKeltoArea*) { return &TIconList::ForClass(TIconList::TKind::KeltoArea); },
            [](TKeltoZone*) { return &TIconList::ForClass(TIconList::TKind::KeltoZone); },
            [](TKeltoSiren*) { return &TIconList::ForClass(TIconList::TKind::KeltoSiren); } },
        FItem);
}

bool TKeltoIndicatorTarget::InAlarmState() const
{
    // True only for a zone or siren whose state indicator is the alarm state.
    return std::visit(
        TOverload { [](TKeltoZone* z) { return z->getStateIndicator() == TZoneStateEnumerator::AlarmState; },
            [](TKeltoSiren* s) { return s->getStateIndicator() == TZoneStateEnumerator::AlarmState; },
            [](auto*) { return false; } },
        FItem);
}

void TKeltoIndicatorTarget::SetAlarmState(bool alarm)
{
    // A false argument sets the normal state, so clearing the alarm resets the overlay; panels and
    // areas ignore both values.
    const TZoneStateEnumerator state
        = alarm ? TZoneStateEnumerator::AlarmState : TZoneStateEnumerator::NormalState;
    std::visit(TOverload { [state](TKeltoZone* z) { z->setStateIndicatorOverlay(state); },
                   [state](TKeltoSiren* s) { s->setStateIndicatorOverlay(state); }, [](auto*) {} },
        FItem);
}
