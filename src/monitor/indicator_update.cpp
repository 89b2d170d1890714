/*
 * Turns a "kind:GUID:picture" text into a checked TIndicatorUpdate and applies it to the matching
 * items of the site. Parse splits and validates the text and decides from the picture name whether
 * it is a state picture. Apply branches on the kind, walks the panels, the Kelto panels or each
 * plan's item lists, and counts the items it set. Show picks one of the two live-state setters
 * from the Resource flag. Area kinds write each shared live state once but count every plan copy,
 * and kinds that take only state pictures return 0 for any other picture.
 */
#include "monitor/indicator_update.h"

#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"

#include <QSet>

namespace {

// Every kind here has its own branch in Apply; a kind not listed reaches the end of Apply and
// changes nothing.
const QStringList Kinds = { QStringLiteral("panel"), QStringLiteral("earea"), QStringLiteral("barea"),
    QStringLiteral("zone"), QStringLiteral("ezone"), QStringLiteral("epgm"), QStringLiteral("bzone"),
    QStringLiteral("bsiren"), QStringLiteral("sensor") };

// A state picture is set by resource name, any other picture by bitmap name, on the same live
// state.
void Show(TLiveState& live, const TIndicatorUpdate& update)
{
    if (update.Resource)
        live.SetImageIndicatorResourceByName(update.Picture);
    else
        live.SetImageIndicatorBitmapByName(update.Picture);
}

// Items of a plan list with that ID.
template <typename Item, typename Apply>
int ForPlanItems(TMasterObject& master, QList<Item*> TvirtualZoneObject::*list, const QUuid& id, Apply apply)
{
    // Calls apply on each item with that ID in the chosen list of every plan, skipping null
    // entries. An item listed on two plans is applied and counted twice, so the return is the
    // number of matches, not of distinct items.
    int n = 0;
    for (TvirtualZoneObject* plan : master.VirtualZones())
        for (Item* item : plan->*list)
            if (item && item->ID == id) {
                apply(*item);
                ++n;
            }
    return n;
}

} // namespace

bool TIndicatorUpdate::KnownKind(const QString& kind)
{
    return Kinds.contains(kind);
}

std::optional<TIndicatorUpdate> TIndicatorUpdate::Parse(const QString& text, QString* problem)
{
    TIndicatorUpdate update;
    update.Text = text;
    update.Parts = text.split(QLatin1Char(':'));
    // Stores the reason only when the caller asked for one and yields no update, so every reject
    // path below reads alike.
    const auto fail = [problem](const QString& why) -> std::optional<TIndicatorUpdate> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    // Example: "zone:{...}:red_circle" splits into three parts and goes on; "zone:{...}" or a
    // picture name holding a colon gives two or four parts and is rejected.
    if (update.Parts.size() != 3)
        return fail(QStringLiteral("missing data"));
    // Catches texts such as "zone::red_circle", whose part count is right but whose GUID part is
    // empty.
    for (const QString& part : update.Parts)
        if (part.isEmpty())
            return fail(QStringLiteral("missing data"));
    update.Kind = update.Parts.at(0);
    update.ID = QUuid::fromString(update.Parts.at(1));
    // Only the braced form the links post; any other text names no item.
    const QString id = update.Parts.at(1);
    if (update.ID.isNull() || !id.startsWith(QLatin1Char('{')) || !id.endsWith(QLatin1Char('}')))
        return fail(QStringLiteral("not a GUID"));
    update.Picture = update.Parts.at(2);
    // Example: "red_circle" is a state picture, "alarm" is not and goes to the icon list.
    update.Resource = update.Picture.contains(QLatin1String("_circle"));
    // A successful parse clears any reason left in problem from an earlier call.
    if (problem)
        problem->clear();
    return update;
}

int TIndicatorUpdate::Apply(TMasterObject& master, const TIndicatorUpdate& update)
{
    const QString& kind = update.Kind;
    const QUuid& id = update.ID;
    int n = 0;
    if (kind == QLatin1String("panel")) {
        // State pictures only; a Vostrel panel's row never takes one from here.
        if (!update.Resource)
            return 0;
        // Both the panel objects and the Kelto panels are searched, and a GUID matched in both is
        // set in each and counted once per match.
        for (TPanelObject* panel : master.Panels())
            if (panel->ID() == id) {
                panel->SetImageIndicatorResourceByName(update.Picture);
                ++n;
            }
        // Without a Kelto family only the panel objects are searched.
        if (TKeltoMaster* kelto = master.KeltoMaster())
            for (TKeltoPanel* panel : kelto->KeltoPanels())
                if (panel->ID == id) {
                    panel->Live().SetImageIndicatorResourceByName(update.Picture);
                    ++n;
                }
        return n;
    }
    if (kind == QLatin1String("earea") || kind == QLatin1String("barea")) {
        // The plans' copies of the area share its live state: one write shows on every plan.
        QSet<const TLiveState*> done;
        // Every plan copy found is counted, but a live state is written only the first time it is
        // seen. Example: one area placed on three plans that share one live state gives one write
        // and a return of 3.
        const auto showOnce = [&](TLiveState& live) {
            if (!done.contains(&live)) {
                done.insert(&live);
                Show(live, update);
            }
            ++n;
        };
        for (TvirtualZoneObject* plan : master.VirtualZones()) {
            if (kind == QLatin1String("earea")) {
                for (TVostrelArea* area : plan->AttachedVostrelAreas)
                    if (area && area->ID == id)
                        showOnce(area->Live());
            } else {
                for (TKeltoArea* area : plan->AttachedKeltoAreas)
                    if (area && area->ID == id)
                        showOnce(area->Live());
            }
        }
        return n;
    }
    if (kind == QLatin1String("zone")) {
        // Zones and sensors, like panels, take only state pictures.
        if (!update.Resource)
            return 0;
        for (TvirtualZoneObject* plan : master.VirtualZones())
            for (const auto& zone : plan->Zones())
                if (zone->ID() == id) {
                    zone->SetImageIndicatorResourceByName(update.Picture);
                    ++n;
                }
        return n;
    }
    if (kind == QLatin1String("sensor")) {
        if (!update.Resource)
            return 0;
        for (TvirtualZoneObject* plan : master.VirtualZones())
            for (TsensorObject* sensor : plan->sensors)
                if (sensor && sensor->ID() == id) {
                    sensor->SetImageIndicatorResourceByName(update.Picture);
                    ++n;
                }
        return n;
    }
    // The remaining kinds write through each item's live state with no check for shared states,
    // unlike the area branch.
    const auto show = [&update](auto& item) { Show(item.Live(), update); };
    if (kind == QLatin1String("ezone"))
        return ForPlanItems(master, &TvirtualZoneObject::VostrelZones, id, show);
    if (kind == QLatin1String("epgm"))
        return ForPlanItems(master, &TvirtualZoneObject::VostrelPGMs, id, show);
    if (kind == QLatin1String("bzone"))
        return ForPlanItems(master, &TvirtualZoneObject::KeltoZones, id, show);
    if (kind == QLatin1String("bsiren"))
        return ForPlanItems(master, &TvirtualZoneObject::KeltoSirens, id, show);
    // An unknown kind changes nothing and reports no items.
    return 0;
}
