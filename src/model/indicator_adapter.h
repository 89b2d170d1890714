/*
 * Every override below asks at compile time, through a requires-expression inside if constexpr,
 * whether T has the member it needs, and otherwise keeps the base class's neutral answer, so one
 * template serves item classes with quite different members. The icon list and the
 * picture-recording rule depend only on the Kind argument, never on T. FItem is a reference, so
 * the wrapped item must outlive the adapter.
 */
#pragma once
// Lets any site item take part in the state-picture rules: the adapter answers the rules' questions from
// the item's own flags, type text, recorded picture name, indicator and alarm overlay, whichever of
// them the item's class has. Create one per item where the rules are applied; it owns nothing.
#include "model/icon_list.h"
#include "model/indicator_target.h"

#include <optional>

template <TIndicatorKind Kind, class T> class TIndicatorAdapter : public TIndicatorTarget {
public:
    explicit TIndicatorAdapter(T& item)
        : FItem(item)
    {
    }
    T& Item() const { return FItem; }

    TIndicatorKind IndicatorKind() const override { return Kind; }

    bool isAssignedToPlan() const override
    {
        // Without this check a class lacking isAssignedToPlan would fail to compile; here it
        // simply answers false. Each flag method below follows the same pattern.
        if constexpr (requires(const T& t) { t.isAssignedToPlan(); })
            return FItem.isAssignedToPlan();
        return false;
    }
    bool isPanicAlarm() const override
    {
        if constexpr (requires(const T& t) { t.isPanicAlarm(); })
            return FItem.isPanicAlarm();
        return false;
    }
    bool isBurglaryAlarm() const override
    {
        if constexpr (requires(const T& t) { t.isBurglaryAlarm(); })
            return FItem.isBurglaryAlarm();
        return false;
    }
    bool isFireAlarm() const override
    {
        if constexpr (requires(const T& t) { t.isFireAlarm(); })
            return FItem.isFireAlarm();
        return false;
    }
    bool isActiveTamper() const override
    {
        if constexpr (requires(const T& t) { t.isActiveTamper(); })
            return FItem.isActiveTamper();
        return false;
    }
    bool isTampered() const override
    {
        if constexpr (requires(const T& t) { t.isTampered(); })
            return FItem.isTampered();
        return false;
    }
    bool isLost() const override
    {
        if constexpr (requires(const T& t) { t.isLost(); })
            return FItem.isLost();
        return false;
    }
    QString ZoneType() const override
    {
        // A data member named ZoneType that converts to QString is tried first, then a method of
        // that name; a class with neither gives an empty string.
        if constexpr (requires(const T& t) { QString(t.ZoneType); })
            return FItem.ZoneType;
        else if constexpr (requires(const T& t) { QString(t.ZoneType()); })
            return FItem.ZoneType();
        return {};
    }

    bool RecordsPictureName() const override
    {
        // Decided by Kind alone: an adapter of kind Plan or FireZone answers false whatever item
        // it wraps, and every other kind answers true.
        return Kind != TIndicatorKind::Plan && Kind != TIndicatorKind::FireZone;
    }
    QString PictureName() const override
    {
        // When a class has both, CircleIndicator wins over Circle; a class with neither reports an
        // empty name.
        if constexpr (requires(const T& t) { QString(t.CircleIndicator()); })
            return FItem.CircleIndicator();
        else if constexpr (requires(const T& t) { QString(t.Circle()); })
            return FItem.Circle();
        return {};
    }
    void SetPictureName(const QString& name) override
    {
        // With neither setter on T the call does nothing, so the name is dropped without any
        // error.
        if constexpr (requires(T & t) { t.SetCircleIndicator(name); })
            FItem.SetCircleIndicator(name);
        else if constexpr (requires(T & t) { t.SetCircle(name); })
            FItem.SetCircle(name);
    }
    void ShowIndicatorPicture(const QImage& picture) override
    {
        // A class without SetImageIndicatorBitmap ignores the picture.
        if constexpr (requires(T & t) { t.SetImageIndicatorBitmap(picture); })
            FItem.SetImageIndicatorBitmap(picture);
    }
    const TIconList* IconList() const override
    {
        const std::optional<TIconList::TKind> list = ListOf();
        // ForClass hands back a list held in a process-wide static array, so the returned pointer
        // stays valid after the adapter is gone; the first call for a kind loads its icons.
        return list ? &TIconList::ForClass(*list) : nullptr;
    }

    bool InAlarmState() const override
    {
        // S is whatever type getStateIndicator returns; it must provide AlarmState and NormalState
        // for this branch to compile.
        if constexpr (requires(const T& t) { t.getStateIndicator(); }) {
            using S = decltype(FItem.getStateIndicator());
            return FItem.getStateIndicator() == S::AlarmState;
        }
        return false;
    }
    void SetAlarmState(bool alarm) override
    {
        if constexpr (requires(const T& t) { t.getStateIndicator(); }) {
            using S = decltype(FItem.getStateIndicator());
            FItem.setStateIndicatorOverlay(alarm ? S::AlarmState : S::NormalState);
        }
    }

private:
    static std::optional<TIconList::TKind> ListOf()
    {
        // Only 8 of the 13 kinds map to a list; Other, Sensor, FirePanel, FireZone and Plan fall
        // to the default, so their IconList is nullptr.
        switch (Kind) {
        case TIndicatorKind::VostrelZone:
            return TIconList::TKind::VostrelZone;
        case TIndicatorKind::KeltoZone:
            return TIconList::TKind::KeltoZone;
        case TIndicatorKind::KeltoSiren:
            return TIconList::TKind::KeltoSiren;
        case TIndicatorKind::VostrelPGM:
            return TIconList::TKind::VostrelPGM;
        case TIndicatorKind::VostrelArea:
            return TIconList::TKind::VostrelArea;
        case TIndicatorKind::KeltoArea:
            return TIconList::TKind::KeltoArea;
        case TIndicatorKind::VostrelPanel:
            return TIconList::TKind::VostrelPanel;
        case TIndicatorKind::KeltoPanel:
            return TIconList::TKind::KeltoPanel;
        default:
            return std::nullopt;
        }
    }

    // Set once in the constructor and never reseated.
    T& FItem;
};
