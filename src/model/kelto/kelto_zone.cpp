/*
 * Builds a zone by passing the zone item kind to the shared Kelto plan item constructor.
 */
#include "model/kelto/kelto_zone.h"

TKeltoZone::TKeltoZone(
    const QDomNode& CommNode, const SearchProperty& pSearchProperty, const QString& prefix, TProgramMode mode)
    : TKeltoPlanItem(CommNode, pSearchProperty, prefix, mode, TItemKind::KeltoZone)
{
}
