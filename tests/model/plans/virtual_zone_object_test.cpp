/*
 * Tests the plan object: the indicator picture chosen from the error levels of its zones, the
 * error list itself, lookups of sub-zones, zones and areas, the Designer constructor's file name
 * and settings, and clearing. One test sets an error level from another thread and checks, through
 * a recorder of live notices, that the change reaches the GUI thread.
 */
#include "model/plans/virtual_zone_object.h"

#include "live_notice_recorder.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/items/resource_image_helpers.h"
#include "model/plans/sensor_object_settings.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/services/value_text.h"
#include "model/vostrel/vostrel_area.h"
#include "test_support.h"

#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each case sets these levels for new zone IDs; traced through the cases, the picture is grey with
// no entry or only 4s, red once a 3 is present, orange with a 2 but no 3, and green when only 1s
// remain besides 4s.
TEST(VirtualZoneObject, ErrorLevelsGiveTheCircles)
{
    const struct {
        std::vector<int> levels;
        const char* picture;
    } cases[] = {
        { {}, "gray_circle" },
        { { 4, 4 }, "gray_circle" },
        { { 1, 4 }, "green_circle" },
        { { 1, 2, 4 }, "orange_circle" },
        { { 2, 3 }, "red_circle" },
        { { 4, 3, 1 }, "red_circle" },
        { { 1 }, "green_circle" },
        { { 2 }, "orange_circle" },
    };
    for (const auto& c : cases) {
        TvirtualZoneObject plan(QImage(), "P");
        plan.setIndicator();
        for (int level : c.levels)
            plan.SetErrorList(QUuid::createUuid(), level);
        EXPECT_EQ(plan.IndicatorPictureName(), c.picture);
        // The picture itself must equal the resource loaded under the same name.
        EXPECT_EQ(plan.IndicatorPicture(), TResourceImageHelpers::loadImageFromResource(c.picture));
    }
}

TEST(VirtualZoneObject, ErrorListAddsReplacesAndInitialises)
{
    TvirtualZoneObject plan(QImage(), "P");
    auto* a = plan.AddZone(std::make_unique<TzoneObject>());
    auto* b = plan.AddZone(std::make_unique<TzoneObject>());
    plan.SetErrorList(b->ID(), 3);
    // InitErrorList gives level 1 to each zone without an entry and keeps the level already set
    // for b; calling it twice adds no duplicates, so the count stays at the two zones.
    plan.InitErrorList();
    plan.InitErrorList();
    EXPECT_EQ(plan.ErrorListCount(), 2);
    EXPECT_EQ(plan.ErrorLevel(a->ID()), 1);
    EXPECT_EQ(plan.ErrorLevel(b->ID()), 3);
    // Setting a level for an ID already listed replaces it rather than adding an entry, and the
    // indicator follows to orange.
    plan.SetErrorList(b->ID(), 2);
    EXPECT_EQ(plan.ErrorLevel(b->ID()), 2);
    EXPECT_EQ(plan.IndicatorPictureName(), "orange_circle");

    TzoneObject* found = nullptr;
    // CheckZoneCreated writes the zone into the out-parameter on a hit; on a miss the pointer ends
    // null.
    EXPECT_TRUE(plan.CheckZoneCreated(a->ID(), found));
    EXPECT_EQ(found, a);
    found = nullptr;
    EXPECT_FALSE(plan.CheckZoneCreated(QUuid::createUuid(), found));
    EXPECT_EQ(found, nullptr);
}

TEST(VirtualZoneObject, IndicatorChangesFromALinkThreadReachTheGuiThread)
{
    vantor::test::LiveNoticeRecorder notices;
    TvirtualZoneObject plan(QImage(), "P");
    // The level is set on another thread. The picture name is read as soon as that thread ends,
    // but the notice must be waited for, because it arrives later on the GUI thread with both the
    // Errors and Indicator flags for this plan.
    std::unique_ptr<QThread> link(QThread::create([&] { plan.SetErrorList(QUuid::createUuid(), 3); }));
    link->start();
    link->wait();
    EXPECT_EQ(plan.IndicatorPictureName(), "red_circle");
    EXPECT_TRUE(vantor::test::waitUntil([&] { return !notices.Batches.empty(); }));
    EXPECT_TRUE(notices.DeliveredOnGuiThread);
    EXPECT_EQ(notices.ChangesOf(plan.ID()), TLiveChanges(TLiveChange::Errors) | TLiveChange::Indicator);
}

TEST(VirtualZoneObject, LookUps)
{
    TvirtualZoneObject plan(QImage(), "P");
    for (int i = 0; i < 3; ++i)
        plan.SubZonesList.push_back(std::make_unique<TVirtualZoneSubObject>());
    // FindSubByID matches on the sub-zone's ID; CheckVostrelArea finds only areas attached to the
    // plan, and writes the found pointer back.
    EXPECT_EQ(plan.FindSubByID(plan.SubZonesList[1]->ID), plan.SubZonesList[1].get());
    EXPECT_EQ(plan.FindSubByID(QUuid::createUuid()), nullptr);

    TVostrelArea area;
    area.ID = QUuid::createUuid();
    TVostrelArea* found = nullptr;
    EXPECT_FALSE(plan.CheckVostrelArea(area.ID, found));
    EXPECT_EQ(found, nullptr);
    plan.AttachedVostrelAreas << &area;
    EXPECT_TRUE(plan.CheckVostrelArea(area.ID, found));
    EXPECT_EQ(found, &area);
}

TEST(VirtualZoneObject, DesignerPlanFilenameAndSettings)
{
    // With true as the fourth argument the plan is in Designer mode and its file name is made from
    // its own ID under config/images, keeping only the last extension of the source. The ratio is
    // expected to be 1.5 here, so a card 100 high is 150 wide.
    TvirtualZoneObject a("/home/me/pictures/floor.v2.jpg", QImage(), "Floor", true, false);
    EXPECT_EQ(a.Mode(), TProgramMode::Designer);
    EXPECT_EQ(a.Filename, "config/images/" + TValueText::GuidToText(a.ID()) + ".jpg");
    EXPECT_EQ(a.ratio, 1.5f);
    EXPECT_EQ(a.CardWidthForHeight(100), 150);
    ASSERT_NE(a.CurrentSettings(), nullptr);
    EXPECT_EQ(a.CurrentSettings()->ImageSizePercent(), 3);
    TvirtualZoneObject b("config/images/x.png", QImage(), "B", false, true);
    EXPECT_EQ(b.Filename, "config/images/x.png");
    EXPECT_TRUE(b.IsSystemVzone);
    TvirtualZoneObject c("", QImage(), "C", false, false);
    EXPECT_EQ(c.Filename, "");

    // The loader replaces the ID: the settings follow it.
    const QUuid id = QUuid::createUuid();
    a.CurrentSettings()->SetImageSizePercent(6);
    a.CurrentSettings()->SaveSettings();
    // After SetID the settings are keyed under the new GUID, where nothing was saved, so InitKey
    // fails and the size is back to 3 rather than the 6 saved under the old ID.
    a.SetID(id);
    EXPECT_EQ(a.CurrentSettings()->RegKeyPath(), "software/Morvick/" + TValueText::GuidToText(id));
    EXPECT_FALSE(a.CurrentSettings()->InitKey());
    EXPECT_EQ(a.CurrentSettings()->ImageSizePercent(), 3);

    TvirtualZoneObject monitor(QImage(), "M");
    // A plan made without the file name and flag arguments has no settings object.
    EXPECT_EQ(monitor.CurrentSettings(), nullptr);
}

TEST(VirtualZoneObject, ClearingTakesItemsOffThePlan)
{
    TvirtualZoneObject plan("", QImage(1, 1, QImage::Format_RGB32), "P", false, false);
    TsensorObject s1(TProgramMode::Designer);
    TsensorObject s2(TProgramMode::Designer);
    s1.Setadded(true);
    s2.Setadded(true);
    plan.sensors << &s1 << &s2;
    // Destroy nulls the image and marks each listed item as no longer added, but leaves both items
    // in the list.
    plan.Destroy();
    EXPECT_TRUE(plan.Image.isNull());
    EXPECT_FALSE(s1.added());
    EXPECT_FALSE(s2.added());
    EXPECT_EQ(plan.sensors.size(), 2);
}

} // namespace
