/*
 * Drives real model items through TResourceImageHelpers by way of TIndicatorAdapter, which pairs a
 * TIndicatorKind tag with a concrete item so that the priority rules can reach it. Each test
 * checks the circle name, state indicator, overlay and image the item ends up with.
 */
#include "model/indicator_adapter.h"

#include "model/kelto_siren.h"
#include "model/panel_object.h"
#include "model/resource_image_helpers.h"
#include "model/sensor_object.h"
#include "model/vantor_artwork.h"
#include "model/vostrel_area.h"
#include "model/vostrel_pgm.h"
#include "model/vostrel_zone.h"
#include "model/zone_state_enumerator.h"

#include <QDomDocument>

#include <gtest/gtest.h>

namespace {

// Property reader handed to the item constructors; it returns an empty string for every property.
QString NoProperty(const QDomNode&, const QString&)
{
    return {};
}

class IndicatorAdapter : public ::testing::Test {
protected:
    // The icon folders are written before any picture is looked up, and the assertion stops the
    // test if writing fails.
    void SetUp() override { ASSERT_TRUE(TVantorArtwork::WriteIconFolders(".")); }
    QDomDocument Doc;
};

TEST_F(IndicatorAdapter, VostrelZoneFollowsTheRules)
{
    TVostrelZone zone(Doc, NoProperty, QString());
    // Zone type "1" selects the movement pictures used by the open-zone priority below.
    zone.ZoneType = QStringLiteral("1");
    TIndicatorAdapter<TIndicatorKind::VostrelZone, TVostrelZone> target(zone);

    // A zone tamper sets the tamper circle, the alarm state indicator and the overlay.
    TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::VostrelZoneTamper, &target, false);
    EXPECT_EQ(zone.Circle(), "tamper");
    EXPECT_EQ(zone.getStateIndicator(), TZoneStateEnumerator::AlarmState);
    EXPECT_TRUE(zone.OverlayShown());

    // The zone of type 1 asks for "nomovement" and shows the "movement" icon.
    TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::VostrelZoneOpen, &target, false);
    EXPECT_EQ(zone.Circle(), "nomovement");

    // Common returns the zone to green, the normal state and no overlay.
    TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::Common, &target, false);
    EXPECT_EQ(zone.Circle(), "green_circle");
    EXPECT_EQ(zone.getStateIndicator(), TZoneStateEnumerator::NormalState);
    EXPECT_FALSE(zone.OverlayShown());

    QString name;
    // Extract reports only the name, but it still switches the overlay on.
    TResourceImageHelpers::ExtractIndicatorByPriority(TEventPriority::VostrelAlarm, &target, false, name);
    EXPECT_EQ(name, "siren");
    EXPECT_TRUE(zone.OverlayShown());
}

TEST_F(IndicatorAdapter, OtherFamilies)
{
    TKeltoSiren siren(Doc, NoProperty, QString());
    TIndicatorAdapter<TIndicatorKind::KeltoSiren, TKeltoSiren> s(siren);
    TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::VostrelAlarm, &s, false);
    EXPECT_EQ(siren.Circle(), "red_circle");
    EXPECT_TRUE(s.InAlarmState());
    // The siren's image equals the resource picture loaded under the same name.
    EXPECT_EQ(siren.IndicatorImage(), TResourceImageHelpers::loadImageFromResource("red_circle"));

    TVostrelPGM pgm(NoProperty);
    TIndicatorAdapter<TIndicatorKind::VostrelPGM, TVostrelPGM> p(pgm);
    TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::VostrelPGMSiren, &p, false);
    EXPECT_EQ(pgm.Circle(), "siren");

    TVostrelArea area;
    TIndicatorAdapter<TIndicatorKind::VostrelArea, TVostrelArea> a(area);
    TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::VostrelAreaDisarmReady, &a, false);
    EXPECT_EQ(area.Circle(), "disarm");

    TsensorObject sensor;
    TIndicatorAdapter<TIndicatorKind::Sensor, TsensorObject> d(sensor);
    TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::Alarm, &d, false);
    EXPECT_EQ(sensor.CircleIndicator(), "red_circle");

    TPanelObject panel;
    TIndicatorAdapter<TIndicatorKind::FirePanel, TPanelObject> f(panel);
    TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::Fault, &f, false);
    EXPECT_EQ(panel.Circle(), "orange_circle");
}

} // namespace
