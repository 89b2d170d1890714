/*
 * Checks that a plan icon keeps a pointer only to the item that matches its type constant, and
 * rejects a mismatched pair by throwing EVantorError. It also checks that deleting an icon removes
 * its live-view registration but leaves the item usable. Items are built with a search callback
 * that finds nothing, so no properties come from XML.
 */
#include "model/services/vantor_error.h"
#include "model/ui/vostrel_image.h"
#include "model/vostrel/vostrel_device.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"

#include <QDomNode>
#include <QGraphicsScene>

#include <gtest/gtest.h>

namespace {

SearchProperty NoSearch()
{
    // Every property lookup yields an empty string, so items built with this callback keep their
    // default values.
    return [](const QDomNode&, const QString&) { return QString(); };
}

} // namespace

TEST(VostrelImage, RefersToTheItemItsTypeNames)
{
    TVostrelZone zone(QDomNode(), NoSearch(), QStringLiteral("P"));
    TVostrelPGM pgm(NoSearch());
    TVostrelDevice device(NoSearch());

    TVostrelImage zoneIcon(nullptr, TVostrelImage::ZoneType, &zone);
    EXPECT_EQ(zoneIcon.VostrelType, 1);
    EXPECT_EQ(zoneIcon.VostrelZone, &zone);
    EXPECT_EQ(zoneIcon.PGM, nullptr);
    EXPECT_EQ(zoneIcon.VostrelDevice, nullptr);

    TVostrelImage pgmIcon(nullptr, TVostrelImage::PGMType, &pgm);
    EXPECT_EQ(pgmIcon.PGM, &pgm);
    TVostrelImage deviceIcon(nullptr, TVostrelImage::DeviceType, &device);
    EXPECT_EQ(deviceIcon.VostrelDevice, &device);

    // An unrecognised type number is kept as given, but no typed pointer is set even though a zone
    // is passed.
    TVostrelImage other(nullptr, 3, &zone);
    EXPECT_EQ(other.VostrelType, 3);
    EXPECT_EQ(other.PGM, nullptr);
    EXPECT_EQ(other.VostrelZone, nullptr);
    EXPECT_EQ(other.VostrelDevice, nullptr);

    struct Bad {
        std::int32_t type;
        TPlanItemPresentation* obj;
    };
    // Each pair gives an object of a different class from its type constant, so construction must
    // throw before ADD_FAILURE runs.
    for (const Bad& b : { Bad { TVostrelImage::PGMType, &zone }, Bad { TVostrelImage::ZoneType, &device },
             Bad { TVostrelImage::DeviceType, &pgm } }) {
        try {
            TVostrelImage icon(nullptr, b.type, b.obj);
            ADD_FAILURE() << b.type;
        } catch (const EVantorError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid class typecast"));
        }
    }
}

TEST(VostrelImage, FreeingTheIconLeavesTheItem)
{
    TVostrelZone zone(QDomNode(), NoSearch(), QStringLiteral("P"));
    zone.Name = QStringLiteral("kept");
    QGraphicsScene scene;
    auto* icon = new TVostrelImage(nullptr, TVostrelImage::ZoneType, &zone);
    // Attaching registers the icon in TLiveViews under the zone's ID, which the next check relies
    // on.
    icon->AttachPresentation(&zone);
    scene.addItem(icon);
    EXPECT_EQ(TLiveViews::ViewsOf(zone.ID), QList<TLiveView*> { icon });
    // Deleting the icon directly also takes it out of the scene and must remove its registration.
    delete icon;
    EXPECT_TRUE(TLiveViews::ViewsOf(zone.ID).isEmpty());
    EXPECT_EQ(zone.Name, QStringLiteral("kept"));
    zone.setLabelText(QStringLiteral("still works"));
    EXPECT_EQ(zone.CustomName(), QStringLiteral("still works"));
}
