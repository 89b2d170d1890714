/*
 * Tests the root object's lookups, selections and panel removal, and the per-family masters,
 * building small trees in memory with the two helpers below. Panels are added to the root and
 * zones to panels by handing over a unique_ptr and keeping the raw pointer returned. Plans, family
 * panels and cameras are put into the lists as pointers to objects the test itself owns. Lookups
 * are checked for returning the first match when IDs repeat. Removal is checked for pruning the
 * camera list and the plan's item list, and for releasing the removed panel's items only once
 * posted events run.
 */
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The sensor is made in the zone's own program mode and owned by the zone from here on;
// setSensorType is called after SetsensType, so whatever it derives is taken from the text just
// stored.
TsensorObject* AddSensor(TzoneObject* zone, const char* sensType)
{
    TsensorObject* s = zone->AddSensor(std::make_unique<TsensorObject>(zone->Mode()));
    s->SetsensType(QString::fromLatin1(sensType));
    s->setSensorType();
    return s;
}

// The zone takes the panel's mode and is owned by the panel; the pointer returned is kept only for
// building the test tree, and the zone reports that panel through Panel(), as checked below.
TzoneObject* AddZone(TPanelObject* panel)
{
    return panel->AddZone(std::make_unique<TzoneObject>(panel->Mode()));
}

} // namespace

TEST(MasterObject, FirstMatchLookups)
{
    TMasterObject root;
    TPanelObject* none = nullptr;
    // On an empty root every lookup gives null, and FindZoneByID also writes null into its panel
    // out-parameter.
    EXPECT_EQ(root.FindPanelByID(QUuid::createUuid()), nullptr);
    EXPECT_EQ(root.FindZoneByID(QUuid::createUuid(), QUuid::createUuid(), none), nullptr);
    EXPECT_EQ(none, nullptr);

    // Two panels share one GUID, and the lookup returns the one added first.
    const QUuid same = QUuid::createUuid();
    TPanelObject* first = root.AddPanel(std::make_unique<TPanelObject>());
    TPanelObject* second = root.AddPanel(std::make_unique<TPanelObject>());
    first->SetID(same);
    second->SetID(same);
    EXPECT_EQ(root.FindPanelByID(same), first);

    TzoneObject* zone = AddZone(second);
    TPanelObject* other = root.AddPanel(std::make_unique<TPanelObject>());
    TzoneObject* otherZone = AddZone(other);
    EXPECT_EQ(otherZone->Panel(), other);

    // The out-parameter starts non-null so the checks below show that each call overwrites it:
    // with the first panel carrying the GUID even when the zone is not on it, with the owning
    // panel on a hit, and with null when no panel matches.
    TPanelObject* panel = reinterpret_cast<TPanelObject*>(0x1);
    // the zone lives on the second panel of that GUID, which is never seen
    EXPECT_EQ(root.FindZoneByID(same, zone->ID(), panel), nullptr);
    EXPECT_EQ(panel, first);
    EXPECT_EQ(root.FindZoneByID(other->ID(), otherZone->ID(), panel), otherZone);
    EXPECT_EQ(panel, other);
    EXPECT_EQ(root.FindZoneByID(QUuid::createUuid(), otherZone->ID(), panel), nullptr);
    EXPECT_EQ(panel, nullptr);

    // Plans are looked up the same way, with duplicate IDs resolved to the earlier entry; by name
    // only a system plan is found, and the name must match in case.
    EXPECT_EQ(root.FindVirtZoneByID(same), nullptr);
    TvirtualZoneObject plan1(QImage(), QStringLiteral("System")), plan2(QImage(), QStringLiteral("System"));
    plan1.SetID(same);
    plan2.SetID(same);
    plan2.IsSystemVzone = true;
    root.VirtualZones() = { &plan1, &plan2 };
    EXPECT_EQ(root.FindVirtZoneByID(same), &plan1);
    EXPECT_EQ(root.FindVirtZoneByID(QUuid::createUuid()), nullptr);
    EXPECT_EQ(root.FindVirtZoneByName(QStringLiteral("System")), &plan2); // system plans only
    EXPECT_EQ(root.FindVirtZoneByName(QStringLiteral("system")), nullptr);
    // Emptied before the stack plans are destroyed, so the root keeps no pointers to them.
    root.VirtualZones().clear();

    // Each family master also returns the first of its panels with a matching ID and null when
    // none matches; the root then only stores pointers to the masters through the setters.
    TVostrelMaster vostrel;
    TKeltoMaster kelto;
    EXPECT_EQ(vostrel.FindPanelByID(same), nullptr);
    EXPECT_EQ(kelto.FindPanelByID(same), nullptr);
    TVostrelPanel v1, v2;
    TKeltoPanel k1, k2;
    v1.ID = v2.ID = k1.ID = k2.ID = same;
    vostrel.VostrelPanels() = { &v1, &v2 };
    kelto.KeltoPanels() = { &k1, &k2 };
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
    // An empty root has no sensors, and neither a panel without zones nor a zone without items
    // adds any.
    EXPECT_TRUE(root.getAllSensorsFromAllZones().isEmpty());
    root.AddPanel(std::make_unique<TPanelObject>()); // no zones
    TPanelObject* p2 = root.AddPanel(std::make_unique<TPanelObject>());
    // Added before p2 all the same.
    TPanelObject* p1 = root.AddPanel(std::make_unique<TPanelObject>(), 1);
    TzoneObject* z1 = AddZone(p1);
    AddZone(p1); // no items
    TzoneObject* z3 = AddZone(p2);
    TsensorObject* a = AddSensor(z1, "26");
    TsensorObject* b = AddSensor(z1, "3E7");
    TsensorObject* c = AddSensor(z3, "24");
    TsensorObject* d = AddSensor(z3, "2F");
    // The flat list follows panel order, then zone order, then item order, which is why p1's items
    // come first although p2 was created earlier.
    EXPECT_EQ(root.getAllSensorsFromAllZones(), (QList<TsensorObject*> { a, b, c, d }));
    // Group selection keeps that order and compares the group name with its case: a and c are in
    // FIRE, b is in CAMERA, and d is in neither list.
    EXPECT_EQ(root.getAllSensorsByGroup(QStringLiteral("FIRE")), (QList<TsensorObject*> { a, c }));
    EXPECT_TRUE(root.getAllSensorsByGroup(QStringLiteral("fire")).isEmpty());
    EXPECT_EQ(root.getAllSensorsByGroup(QStringLiteral("CAMERA")), (QList<TsensorObject*> { b }));
}

TEST(MasterObject, RemovingAPanelRenumbersTheCamerasBehindIt)
{
    TMasterObject root(TProgramMode::Designer);
    TPanelObject* keep = root.AddPanel(std::make_unique<TPanelObject>(TProgramMode::Designer));
    TPanelObject* gone = root.AddPanel(std::make_unique<TPanelObject>(TProgramMode::Designer));
    TzoneObject* keepZone = AddZone(keep);
    TzoneObject* goneZone = AddZone(gone);
    // Five cameras in creation order; only cams[1] sits on the panel that will be removed.
    TsensorObject* cams[5];
    for (int i = 0; i < 5; ++i)
        cams[i] = AddSensor(i == 1 ? goneZone : keepZone, "3E7");
    TsensorObject* detector = AddSensor(goneZone, "24");
    for (TsensorObject* cam : cams)
        root.AllCameras().append(cam);
    // placed items of both panels on one plan; one unplaced item that claims the plan stays listed
    TvirtualZoneObject plan(QString(), QImage(), QStringLiteral("Ground"), false, false);
    root.VirtualZones().append(&plan);
    // Three items are placed on the plan: each is marked added and points at the plan's ID.
    for (TsensorObject* item : { cams[0], cams[1], detector }) {
        item->Setadded(true);
        item->SetVzoneID(plan.ID());
    }
    // stray claims the plan but is never marked added.
    TsensorObject* stray = AddSensor(goneZone, "24");
    stray->SetVzoneID(plan.ID());
    plan.sensors = { cams[0], cams[1], detector, stray };

    // A shadow of the removed panel's zone tells whether the zone's items still exist.
    const std::unique_ptr<TzoneObject> watch = TzoneObject::CreateShadow(*goneZone, plan.ID());
    // Removal drops cams[1] from the camera list, so cams[2] moves from index 2 to 1; it also
    // takes the panel out of the root and the removed panel's placed items off the plan, while the
    // unadded stray stays listed.
    EXPECT_TRUE(root.removePanel(gone));
    EXPECT_EQ(root.AllCameras(), (QList<TsensorObject*> { cams[0], cams[2], cams[3], cams[4] }));
    EXPECT_EQ(root.AllCameras().indexOf(cams[2]), 1);
    EXPECT_EQ(root.Panels().Items(), (QList<TPanelObject*> { keep }));
    EXPECT_EQ(plan.sensors, (QList<TsensorObject*> { cams[0], stray }));
    plan.sensors.clear();
    root.VirtualZones().clear();
    // Released after the current event, with its zones and their items.
    EXPECT_EQ(watch->OriginalSensors().size(), 3);
    // Running the posted events is what frees the removed panel; until then its items still exist.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(watch->OriginalSensors().isEmpty());

    TPanelObject stranger(TProgramMode::Designer);
    EXPECT_FALSE(root.removePanel(&stranger)); // not in the list: the list stays as it was
    EXPECT_EQ(root.Panels().size(), 1);
}

TEST(MasterObject, FamilyMastersReferToTheirPanelsOnly)
{
    // Both panels live on the stack outside the inner scope, so they outlive the masters that
    // refer to them.
    TVostrelPanel panel;
    TKeltoPanel keltoPanel;
    {
        TVostrelMaster master;
        master.VostrelPanels().append(&panel);
        master.VostrelPanels().reserve(64);
        EXPECT_TRUE(master.DeletePanel(&panel));
        EXPECT_EQ(master.VostrelPanels().capacity(), 0); // the spare capacity is given back
        // A second deletion of the same panel reports false, as it is no longer in the list.
        EXPECT_FALSE(master.DeletePanel(&panel));
        master.VostrelPanels().append(&panel);
        TKeltoMaster kelto;
        kelto.KeltoPanels().append(&keltoPanel);
    }
    // destroying the masters left their panels alive
    panel.ID = QUuid::createUuid();
    keltoPanel.ID = panel.ID;
    EXPECT_EQ(panel.ID, keltoPanel.ID);
}
