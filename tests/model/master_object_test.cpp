/*
 * Tests TMasterObject lookups and selections across its panel, zone, item and plan lists, the
 * removal of a panel together with its cameras and plan placements, and the panel lists of the
 * family masters. Lookups return the first match in list order, so a duplicate GUID hides later
 * entries. Objects are mostly created with new and put straight into the lists. Removal frees them
 * through deferred deletion, which the test flushes by sending posted DeferredDelete events.
 */
#include "model/kelto_master.h"
#include "model/kelto_panel.h"
#include "model/master_object.h"
#include "model/panel_object.h"
#include "model/sensor_object.h"
#include "model/virtual_zone_object.h"
#include "model/vostrel_master.h"
#include "model/vostrel_panel.h"
#include "model/zone_object.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// Creates an item under the zone and sets its type text, then calls setSensorType so the group
// used by the group lookups is derived from that text, and finally appends it to the zone's list.
TsensorObject* AddSensor(TzoneObject* zone, const char* sensType)
{
    auto* s = new TsensorObject(zone);
    s->SetsensType(QString::fromLatin1(sensType));
    s->setSensorType();
    zone->sensors().append(s);
    return s;
}

} // namespace

TEST(MasterObject, FirstMatchLookups)
{
    TMasterObject root;
    TPanelObject* none = nullptr;
    EXPECT_EQ(root.FindPanelByID(QUuid::createUuid()), nullptr);
    // With no panels, the zone lookup returns null and also writes null to the panel
    // out-parameter.
    EXPECT_EQ(root.FindZoneByID(QUuid::createUuid(), QUuid::createUuid(), none), nullptr);
    EXPECT_EQ(none, nullptr);

    const QUuid same = QUuid::createUuid();
    auto* first = new TPanelObject;
    auto* second = new TPanelObject;
    first->SetID(same);
    second->SetID(same);
    // Both panels carry the same GUID, so the lookup returns the first one.
    root.Panels() = {first, second};
    EXPECT_EQ(root.FindPanelByID(same), first);

    auto* zone = new TzoneObject(second);
    second->Zones().append(zone);
    auto* other = new TPanelObject;
    root.Panels().append(other);
    auto* otherZone = new TzoneObject(other);
    other->Zones().append(otherZone);

    // A non-null starting value lets the test see that the out-parameter is always overwritten.
    TPanelObject* panel = reinterpret_cast<TPanelObject*>(0x1);
    // the zone lives on the second panel of that GUID, which is never seen
    EXPECT_EQ(root.FindZoneByID(same, zone->ID(), panel), nullptr);
    // The panel GUID matched the first panel, so it is reported even though the zone was not found
    // there.
    EXPECT_EQ(panel, first);
    EXPECT_EQ(root.FindZoneByID(other->ID(), otherZone->ID(), panel), otherZone);
    EXPECT_EQ(panel, other);
    EXPECT_EQ(root.FindZoneByID(QUuid::createUuid(), otherZone->ID(), panel), nullptr);
    // An unknown panel GUID sets the out-parameter back to null.
    EXPECT_EQ(panel, nullptr);

    EXPECT_EQ(root.FindVirtZoneByID(same), nullptr);
    TvirtualZoneObject plan1(QImage(), QStringLiteral("System")), plan2(QImage(), QStringLiteral("System"));
    plan1.SetID(same);
    plan2.SetID(same);
    plan2.IsSystemVzone = true;
    root.VirtualZones() = {&plan1, &plan2};
    EXPECT_EQ(root.FindVirtZoneByID(same), &plan1);
    EXPECT_EQ(root.FindVirtZoneByID(QUuid::createUuid()), nullptr);
    // The name lookup considers only system plans and compares case-sensitively, so plan1, despite
    // its equal name, is passed over.
    EXPECT_EQ(root.FindVirtZoneByName(QStringLiteral("System")), &plan2); // system plans only
    EXPECT_EQ(root.FindVirtZoneByName(QStringLiteral("system")), nullptr);
    root.VirtualZones().clear();

    TVostrelMaster vostrel;
    TKeltoMaster kelto;
    EXPECT_EQ(vostrel.FindPanelByID(same), nullptr);
    EXPECT_EQ(kelto.FindPanelByID(same), nullptr);
    TVostrelPanel v1, v2;
    TKeltoPanel k1, k2;
    // One chained assignment gives all four family panels the same GUID.
    v1.ID = v2.ID = k1.ID = k2.ID = same;
    vostrel.VostrelPanels() = {&v1, &v2};
    kelto.KeltoPanels() = {&k1, &k2};
    EXPECT_EQ(vostrel.FindPanelByID(same), &v1);
    EXPECT_EQ(kelto.FindPanelByID(same), &k1);
    EXPECT_EQ(kelto.FindPanelByID(QUuid::createUuid()), nullptr);
    root.SetVostrelMaster(&vostrel);
    root.SetKeltoMaster(&kelto);
    EXPECT_EQ(root.VostrelMaster(), &vostrel);
}

TEST(MasterObject, SelectionsAcrossPanelsZonesAndItems)
{
    TMasterObject root;
    EXPECT_TRUE(root.getAllSensorsFromAllZones().isEmpty());
    auto* empty = new TPanelObject; // no zones
    auto* p1 = new TPanelObject;
    auto* p2 = new TPanelObject;
    root.Panels() = {empty, p1, p2};
    auto* z1 = new TzoneObject(p1);
    auto* z2 = new TzoneObject(p1); // no items
    auto* z3 = new TzoneObject(p2);
    p1->Zones() = {z1, z2};
    p2->Zones() = {z3};
    TsensorObject* a = AddSensor(z1, "26");
    TsensorObject* b = AddSensor(z1, "3E7");
    TsensorObject* c = AddSensor(z3, "24");
    TsensorObject* d = AddSensor(z3, "2F");
    // Items come panel by panel, zone by zone, in list order; the empty panel and the empty zone
    // add nothing.
    EXPECT_EQ(root.getAllSensorsFromAllZones(), (QList<TsensorObject*> {a, b, c, d}));
    // Group names match case-sensitively, so "fire" selects nothing.
    EXPECT_EQ(root.getAllSensorsByGroup(QStringLiteral("FIRE")), (QList<TsensorObject*> {a, c}));
    EXPECT_TRUE(root.getAllSensorsByGroup(QStringLiteral("fire")).isEmpty());
    EXPECT_EQ(root.getAllSensorsByGroup(QStringLiteral("CAMERA")), (QList<TsensorObject*> {b}));
}

TEST(MasterObject, RemovingAPanelRenumbersTheCamerasBehindIt)
{
    TMasterObject root(TProgramMode::Designer);
    auto* keep = new TPanelObject(TProgramMode::Designer);
    auto* gone = new TPanelObject(TProgramMode::Designer);
    root.Panels() = {keep, gone};
    auto* keepZone = new TzoneObject(keep, TProgramMode::Designer);
    auto* goneZone = new TzoneObject(gone, TProgramMode::Designer);
    keep->Zones().append(keepZone);
    gone->Zones().append(goneZone);
    TsensorObject* cams[5];
    // Five cameras are made, and only the one at index 1 belongs to the panel that will be
    // removed.
    for (int i = 0; i < 5; ++i)
        cams[i] = AddSensor(i == 1 ? goneZone : keepZone, "3E7");
    TsensorObject* detector = AddSensor(goneZone, "24");
    for (TsensorObject* cam : cams)
        root.AllCameras().append(cam);
    // placed items of both panels on one plan; one unplaced item that claims the plan stays listed
    TvirtualZoneObject plan(QString(), QImage(), QStringLiteral("Ground"), false, false);
    root.VirtualZones().append(&plan);
    for (TsensorObject* item : {cams[0], cams[1], detector}) {
        item->Setadded(true);
        item->SetVzoneID(plan.ID());
    }
    TsensorObject* stray = AddSensor(goneZone, "24");
    stray->SetVzoneID(plan.ID());
    plan.sensors = {cams[0], cams[1], detector, stray};

    QPointer<TPanelObject> watch(gone);
    QPointer<TsensorObject> goneDetector(detector);
    EXPECT_TRUE(root.removePanel(gone));
    EXPECT_EQ(root.AllCameras(), (QList<TsensorObject*> {cams[0], cams[2], cams[3], cams[4]}));
    // The list closes the gap left by the removed camera: cams[2] moves from index 2 to index 1.
    EXPECT_EQ(root.AllCameras().indexOf(cams[2]), 1);
    EXPECT_EQ(root.Panels(), (QList<TPanelObject*> {keep}));
    // Only the kept panel's placed camera and the unplaced stray remain on the plan.
    EXPECT_EQ(plan.sensors, (QList<TsensorObject*> {cams[0], stray}));
    plan.sensors.clear();
    root.VirtualZones().clear();
    EXPECT_FALSE(watch.isNull()); // released after the current event
    // Flushes the deferred deletions queued by removePanel, so the QPointer guards can observe
    // that the objects are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    EXPECT_TRUE(goneDetector.isNull()); // the panel's zones and their items went with it

    auto* stranger = new TPanelObject(TProgramMode::Designer);
    EXPECT_FALSE(root.removePanel(stranger)); // not in the list: the list stays as it was
    EXPECT_EQ(root.Panels().size(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(MasterObject, FamilyMastersReferToTheirPanelsOnly)
{
    TVostrelPanel panel;
    TKeltoPanel keltoPanel;
    {
        TVostrelMaster master;
        master.VostrelPanels().append(&panel);
        master.VostrelPanels().reserve(64);
        EXPECT_TRUE(master.DeletePanel(&panel));
        // Removing the panel also gives back the capacity reserved earlier.
        EXPECT_EQ(master.VostrelPanels().capacity(), 0); // the spare capacity is given back
        // The panel is no longer listed, so a second delete reports false.
        EXPECT_FALSE(master.DeletePanel(&panel));
        // The master is destroyed at the end of this block with stack panels still listed; it must
        // not free them.
        master.VostrelPanels().append(&panel);
        TKeltoMaster kelto;
        kelto.KeltoPanels().append(&keltoPanel);
    }
    // destroying the masters left their panels alive
    panel.ID = QUuid::createUuid();
    keltoPanel.ID = panel.ID;
    EXPECT_EQ(panel.ID, keltoPanel.ID);
}
