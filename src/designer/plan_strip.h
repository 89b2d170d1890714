#pragma once
// The plan strip above the plan view: one TPlanCard per plan, standing in the order of the plans' slots,
// the selected plan's card highlighted and filled with the colour of what the view shows of it. The
// cards are the strip widget's children; the strip keeps track of the ones it made. GUI thread only.
#include <QList>
#include <QPointer>
#include <QUuid>

#include <cstdint>

class QWidget;
class TPlanCard;
class TvirtualZoneObject;

class TPlanStrip {
public:
    // strip: the widget the cards go in (a horizontal box layout; created when missing).
    explicit TPlanStrip(QWidget& strip);

    // A card for plan at slot, placed among the others by its slot.
    TPlanCard* Add(const TvirtualZoneObject& plan, int slot);
    // The card of a plan freed (nothing when there is none).
    void Remove(const QUuid& planId);
    // Every card freed.
    void Clear();
    TPlanCard* CardOf(const QUuid& planId) const;
    // The cards in the strip's order.
    QList<TPlanCard*> Cards() const;
    // The card of planId highlighted, the others not (a null id: none).
    void Highlight(const QUuid& planId);
    // The card of planId filled with fill, the others with none.
    void ShowAreaFill(const QUuid& planId, std::uint32_t fill);

private:
    QWidget& FStrip;
    QList<QPointer<TPlanCard>> FCards;
};
