/*
 * Builds a siren by passing the siren item kind to the shared Kelto plan item constructor.
 */
#include "model/kelto/kelto_siren.h"

TKeltoSiren::TKeltoSiren(
    const QDomNode& CommNode, const SearchProperty& pSearchProperty, const QString& prefix, TProgramMode mode)
    : TKeltoPlanItem(CommNode, pSearchProperty, prefix, mode, TItemKind::KeltoSiren)
{
}
