/*
 * Checks that a Kelto image keeps the item it is given in the field its type names, keeps no item
 * for any other type, and throws an EVantorError when the item's class does not match its type.
 */
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/services/vantor_error.h"
#include "model/ui/kelto_image.h"

#include <QDomNode>

#include <gtest/gtest.h>

TEST(KeltoImage, RefersToTheItemItsTypeNamesAndRefusesAnotherClass)
{
    // Every property looked up comes back empty, so the zone and siren below are built from no
    // settings.
    const SearchProperty none = [](const QDomNode&, const QString&) { return QString(); };
    TKeltoZone zone(QDomNode(), none, QStringLiteral("P"));
    TKeltoSiren siren(QDomNode(), none, QStringLiteral("P"));

    TKeltoImage zoneIcon(nullptr, TKeltoImage::ZoneType, &zone);
    EXPECT_EQ(zoneIcon.KeltoType, 0);
    EXPECT_EQ(zoneIcon.KeltoZone, &zone);
    EXPECT_EQ(zoneIcon.KeltoSiren, nullptr);
    TKeltoImage sirenIcon(nullptr, TKeltoImage::SirenType, &siren);
    EXPECT_EQ(sirenIcon.KeltoSiren, &siren);
    EXPECT_EQ(sirenIcon.KeltoZone, nullptr);
    TKeltoImage other(nullptr, 2, &zone);
    EXPECT_EQ(other.KeltoZone, nullptr);
    EXPECT_EQ(other.KeltoSiren, nullptr);

    struct Bad {
        std::int32_t type;
        TPlanItemPresentation* obj;
    };
    for (const Bad& b : { Bad { TKeltoImage::ZoneType, &siren }, Bad { TKeltoImage::SirenType, &zone } }) {
        try {
            TKeltoImage icon(nullptr, b.type, b.obj);
            // This is reached only when a mismatched pair is accepted without a throw; the type
            // printed tells which pair it was.
            ADD_FAILURE() << b.type;
        } catch (const EVantorError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid class typecast"));
        }
    }
}
