// The add-device form: the input checks as a table, the type list's height, a device built under its
// zone with its tree row and hidden plan picture, a device that cannot be built leaving nothing behind,
// and a device taken off its plan and out of its zone again.
#include "designer_test_support.h"
#include "site_fixture.h"
#include "test_support.h"

#include "designer/add_remove_sensor.h"
#include "designer/device_catalogue.h"
#include "designer/site_removal.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/items/resource_image_helpers.h"
#include "model/plans/virtual_zone_object.h"
#include "model/ui/plan_item_graphic.h"
#include "shell/language_store.h"
#include "shell/style_switch.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QValidator>

#include <gtest/gtest.h>

#include <memory>

using namespace vantor::test;
using TField = TaddRemoveSensor::TField;

namespace {

// The test site used below. Addresses 1/1 and 2/2 are taken in each zone and a camera sits at 3/3,
// which the input-check cases rely on.
vantor::fixture::TSiteOptions site()
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 2;
    options.ZonesPerPanel = 2;
    options.DetectorsPerZone = 2; // loop 1 / address 1 and loop 2 / address 2, then a camera at 3 / 3
    options.Plans = 1;
    return options;
}

// The fixture's site with its fire tree built, as the main window shows it.
struct TFormFixture {
    // The tree is built only after the plan holder has its size and the tree its five icons.
    TFormFixture()
    {
        Layout.SetHolderSize(QSizeF(700, 400));
        Tree.SetImageList({ QIcon(), QIcon(), QIcon(), QIcon(), QIcon() });
        TFireTreeBuilder(Tree, Site.Master).SetUpWQF_UI();
    }
    // This runs before any member is destroyed, so the rows go while Tree, Layout and Site still
    // exist. Members are then destroyed in reverse order: Tree, Handlers, Layout, Widget, Site.
    ~TFormFixture() { Widget.clear(); }

    vantor::fixture::TSite Site { site() };
    TDesignerTreeView Widget;
    TPlanScene Layout;
    TRecordingHandlers Handlers;
    // Declared after Widget, Layout and Handlers, so those are constructed before Tree takes
    // references to them.
    TDesignerTree Tree { Widget, Layout, Handlers };
};

} // namespace

TEST(DeviceCatalogue, RowsCodesAndIcons)
{
    const QList<TDeviceCatalogueRow>& rows = TDeviceCatalogue::Rows();
    ASSERT_EQ(rows.size(), 52);
    EXPECT_EQ(rows.first().Code, 25);
    EXPECT_EQ(rows.first().IconFile, "images/19.png");
    EXPECT_EQ(rows.at(5).Code, 27);
    EXPECT_EQ(rows.last().Code, 82);
    EXPECT_EQ(rows.last().IconFile, "images/52.png");
    int halmeno = 0, okarn = 0, pelvar = 0, none = 0;
    for (const TDeviceCatalogueRow& row : rows) {
        // These codes must not appear among the catalogue's rows.
        EXPECT_FALSE(QList<int>({ 51, 52, 57, 58, 76, 81 }).contains(row.Code)) << row.Code;
        // A row with a product line starts its model text with that line and a space, as in
        // "Halmeno …". A row with no line is not checked.
        EXPECT_TRUE(row.Line.isEmpty() || row.ModelText.startsWith(row.Line + ' '))
            << row.ModelText.toStdString();
        halmeno += row.Line == "Halmeno";
        okarn += row.Line == "Okarn";
        pelvar += row.Line == "Pelvar";
        none += row.Line.isEmpty();
        // No icon file in the test folder: the placeholder, at the list's size.
        EXPECT_EQ(TDeviceCatalogue::Icon(row).size(), QSize(300, 300));
    }
    // 37 + 6 + 5 + 4 = 52, so every row falls under exactly one of the three lines or has none.
    EXPECT_EQ(halmeno, 37);
    EXPECT_EQ(okarn, 6);
    EXPECT_EQ(pelvar, 5);
    EXPECT_EQ(none, 4);
}

TEST(DeviceCatalogue, WritesAPictureOfEveryTypeWhereNoneIsAndKeepsThoseThatAre)
{
    // A picture the installation left: it stays.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("images")));
    QImage own(10, 10, QImage::Format_RGB32);
    own.fill(Qt::green);
    ASSERT_TRUE(own.save(QStringLiteral("images/19.png")));
    ASSERT_TRUE(TDeviceCatalogue::WriteIcons(QStringLiteral(".")));

    // The placeholder that stands in for a missing picture. No written picture may equal it.
    const QImage placeholder = TResourceImageHelpers::ReadEmbeddedPicture(QStringLiteral("unknown_img"));
    for (const TDeviceCatalogueRow& row : TDeviceCatalogue::Rows()) {
        SCOPED_TRACE(row.IconFile.toStdString());
        // The lookup goes by the type's text, not by IconFile. So the 10 × 10 size expected for
        // code 25 holds only if its type text leads to images/19.png.
        const QImage picture = TResourceImageHelpers::ReadPictureFile(
            QStringLiteral("images"), TDeviceCatalogue::TypeText(row.Code), QStringLiteral("png"));
        ASSERT_FALSE(picture.isNull());
        EXPECT_NE(picture.convertToFormat(QImage::Format_ARGB32),
            placeholder.convertToFormat(QImage::Format_ARGB32));
        // Code 25 is the first row, whose images/19.png was saved above at 10 × 10. WriteIcons
        // left it as it was, while every other type got a 300 × 300 picture.
        EXPECT_EQ(picture.size(), row.Code == 25 ? QSize(10, 10) : QSize(300, 300));
    }
    // Lines read apart; the camera has its picture too.
    EXPECT_NE(TDeviceCatalogue::DrawIcon(QStringLiteral("20"), QStringLiteral("Halmeno")),
        TDeviceCatalogue::DrawIcon(QStringLiteral("20"), QStringLiteral("Pelvar")));
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("images/cameraNoBorder.png")));
}

TEST(AddDevice, InputChecksInOrder)
{
    vantor::fixture::TSite fixture(site());
    TPanelObject* panel = fixture.Master.Panels().first();
    TPanelObject* other = fixture.Master.Panels().At(1);
    // A device of the other panel at loop 4 / address 4 blocks nothing here.
    other->Zones().first()->sensors().first()->SetloopIndex("4");
    other->Zones().first()->sensors().first()->SetNumberinTview("4");
    struct TCase {
        const char* what;
        bool type;
        const char* name;
        const char* loop;
        const char* address;
        bool eightLoops;
        const char* message; // a key, or the start of the text
        TField focus;
    };
    // Each case breaks at most one rule. "a long digit group" has more digits than an int holds
    // and still gets the range message, not a parse failure. "a camera's numbers" (3/3) passes
    // even though the fixture's camera sits there.
    const TCase cases[] = {
        { "no type", false, "N", "1", "9", false, "err_no_sensor_type", TField::None },
        { "no name", true, "", "1", "9", false, "err_no_sensor_name", TField::Name },
        { "no loop", true, "N", "", "9", false, "err_no_sensor_loop_num", TField::Loop },
        { "no address", true, "N", "1", "", false, "err_no_sensor_address", TField::Address },
        { "loop 0", true, "N", "0", "9", false, "err_incorrect_loop_num", TField::Loop },
        { "loop 5 of four", true, "N", "5", "9", false, "err_incorrect_loop_num", TField::Loop },
        { "loop 8 of eight", true, "N", "8", "9", true, "", TField::None },
        { "loop 9 of eight", true, "N", "9", "9", true, "err_incorrect_loop_num", TField::Loop },
        { "address 0", true, "N", "1", "0", false, "err_incorrect_address_range", TField::Address },
        { "address 251", true, "N", "1", "251", false, "err_incorrect_address_range", TField::Address },
        { "a long digit group", true, "N", "1", "99999999999999999999", false, "err_incorrect_address_range",
            TField::Address },
        { "address 250", true, "N", "1", "250", false, "", TField::None },
        { "address 1 on a free loop", true, "N", "4", "1", false, "", TField::None },
        { "taken in the other zone", true, "N", "2", "2", false, "", TField::Address }, // text below
        { "a camera's numbers", true, "N", "3", "3", false, "", TField::None },
        { "another panel's numbers", true, "N", "4", "4", false, "", TField::None },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Felk has four loops and Felk8 eight. This is set for every case, so an eight-loop case
        // does not carry over into the next.
        panel->SetPanelType(c.eightLoops ? TPanelObject::Felk8 : TPanelObject::Felk);
        const TaddRemoveSensor::TCheck check
            = TaddRemoveSensor::CheckInput(c.type, c.name, c.loop, c.address, panel);
        // A key where one is given; the taken address's text is checked below.
        if (*c.message)
            EXPECT_EQ(check.Message, QString::fromUtf8(c.message));
        else
            EXPECT_EQ(check.Message.isEmpty(), c.focus == TField::None) << check.Message.toStdString();
        // "no type" has no field to focus, yet it is not Ok, because Ok also needs a type. For
        // example, "address 250" gives focus None and a type, so Ok.
        EXPECT_EQ(check.Ok(), c.focus == TField::None && c.type);
        EXPECT_EQ(check.Focus, c.focus);
    }
    const TaddRemoveSensor::TCheck taken = TaddRemoveSensor::CheckInput(true, "N", "2", "2", panel);
    const QString text = TLanguageStore::Instance().Text("err_address_already_taken_by_sensor");
    // The language store may have no text for the key, in which case the English fallback is
    // expected. Either way the taken device's name, "Detector 2", follows after " : ".
    EXPECT_EQ(taken.Message,
        (text.isEmpty() ? QStringLiteral("Address is already taken by another device") : text)
            + " : Detector 2");
}

TEST(AddDevice, TheTypeListOpensFifteenRowsHighInEitherLook)
{
    TFormFixture f;
    // The application's style sheet is saved here and restored after both looks, so later tests
    // start with it.
    const QString sheet = qApp->styleSheet();
    for (const TStyleBook look : { TStyleBook::Dark, TStyleBook::Light }) {
        qApp->setStyleSheet(TStyleSwitch::StyleSheet(look));
        TaddRemoveSensor form(f.Tree, f.Site.Master);
        form.FillDeviceCatalogue();
        form.show();
        form.sensorTypesCombo->showPopup();
        QAbstractItemView* list = form.sensorTypesCombo->view();
        ASSERT_TRUE(waitUntil([list] { return list->isVisible(); }, std::chrono::seconds(2)));
        const int row = list->visualRect(list->model()->index(0, 0)).height();
        ASSERT_GT(row, 0);
        // Integer division counts whole rows. For example, a 300-pixel viewport with 20-pixel rows
        // gives 15, and one a few pixels short gives 14, which passes too.
        const int rows = list->viewport()->height() / row;
        EXPECT_GE(rows, 14);
        EXPECT_LE(rows, 15);
        form.sensorTypesCombo->hidePopup();
    }
    qApp->setStyleSheet(sheet);
}

// Where the screen has less room than fifteen rows, the open list still ends with a whole row, in either
// look: it stays on the screen and is as high as the rows it shows (and its frame), not cut through a row.
TEST(AddDevice, TheTypeListHoldsWholeRowsWhereTheScreenIsShort)
{
    TFormFixture f;
    const QString sheet = qApp->styleSheet();
    for (const TStyleBook look : { TStyleBook::Dark, TStyleBook::Light }) {
        SCOPED_TRACE(TStyleSwitch::Name(look).toStdString());
        qApp->setStyleSheet(TStyleSwitch::StyleSheet(look));
        TaddRemoveSensor form(f.Tree, f.Site.Master);
        form.FillDeviceCatalogue();
        form.show();
        ASSERT_TRUE(waitUntil([&form] { return form.isVisible(); }, std::chrono::seconds(2)));
        const QRect screen = form.screen()->availableGeometry();
        // The field a little below the screen's middle: neither below it nor above it is there room for
        // fifteen rows once the screen is lower than about thirty.
        const QPoint field = form.sensorTypesCombo->mapTo(&form, QPoint(0, 0));
        // This puts the field 7 pixels below the screen's middle. For example, a screen from y 0
        // with height 480 and the field at y 100 in the form gives a form y of 147, so the field
        // lands at 247.
        form.move(form.x(), screen.top() + screen.height() / 2 + 7 - field.y());
        // The move is processed before the popup opens, so the list is placed for the new
        // position.
        QApplication::processEvents();
        form.sensorTypesCombo->showPopup();
        QAbstractItemView* list = form.sensorTypesCombo->view();
        ASSERT_TRUE(waitUntil([list] { return list->isVisible(); }, std::chrono::seconds(2)));
        QApplication::processEvents();
        const int row = list->visualRect(list->model()->index(0, 0)).height();
        ASSERT_GT(row, 0);
        const QRect popup = list->window()->geometry();
        const int shown = list->viewport()->height();
        EXPECT_TRUE(screen.contains(popup)) << "the list stays on the screen";
        // A remainder would mean the visible area cuts through a row.
        EXPECT_EQ(shown % row, 0) << shown << " pixels for rows of " << row;
        // The least expected is half the screen in rows, minus two. For example, a height of 480
        // with 20-pixel rows asks for at least 480 / 2 / 20 − 2 = 10 rows, and never more than 15.
        EXPECT_GE(shown / row, std::min(15, screen.height() / 2 / row - 2));
        EXPECT_LE(shown / row, 15);
        form.sensorTypesCombo->hidePopup();
    }
    qApp->setStyleSheet(sheet);
}

TEST(AddDevice, BuildsTheDeviceOrLeavesNothing)
{
    TFormFixture f;
    TzoneObject* zone = f.Site.Master.Panels().first()->Zones().first();
    TaddRemoveSensor form(f.Tree, f.Site.Master);
    QStringList shown;
    // Error messages are collected here instead of being shown, so the failed apply below can be
    // counted.
    form.ShowErr = [&shown](const QString& text) { shown << text; };
    form.ZoneGlbl = zone;
    form.FillDeviceCatalogue();
    ASSERT_EQ(form.sensorTypesCombo->count(), 52);
    form.FormShow();
    // FormShow is called after FillDeviceCatalogue and must not fill the list a second time.
    EXPECT_EQ(form.sensorTypesCombo->count(), 52) << "the catalogue is filled once";
    // Only the digits of the panel's loops can be typed.
    const auto typed = [&form](const char* digit) {
        QString text = QString::fromLatin1(digit);
        int pos = 0;
        return form.LoopNumberEdit->validator()->validate(text, pos) == QValidator::Acceptable;
    };
    EXPECT_TRUE(typed("4"));
    EXPECT_FALSE(typed("5"));
    EXPECT_FALSE(typed("0"));
    // With eight loops after FormShow, the validator accepts 5 to 8 as well. Digit 0 is rejected
    // on both panel types.
    zone->Panel()->SetPanelType(TPanelObject::Felk8);
    form.FormShow();
    EXPECT_TRUE(typed("5"));
    EXPECT_TRUE(typed("8"));
    EXPECT_FALSE(typed("9"));
    EXPECT_FALSE(typed("0"));
    // The panel goes back to four loops for the rest of the test.
    zone->Panel()->SetPanelType(TPanelObject::Felk);

    const int count = int(zone->sensors().size());

    int err = -1;
    // Code 31 on loop 2 at address 7. A zero in err means the device was built.
    TsensorObject* device = form.CreateSensor(31, "North", 2, 7, err);
    ASSERT_EQ(err, 0);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(zone->sensors().size(), count + 1);
    EXPECT_EQ(device->sensType(), "1F");
    EXPECT_EQ(device->PanelID(), zone->PanelID());
    EXPECT_EQ(device->ZoneID(), zone->ID());
    // The new device is not placed on any plan, which is why its plan picture is hidden further
    // down.
    EXPECT_FALSE(device->added());
    QTreeWidgetItem* row = f.Tree.ItemOf(device);
    ASSERT_NE(row, nullptr);
    // The address is padded to three digits and followed by the loop: 7 on loop 2 gives "[007/2]".
    EXPECT_EQ(row->text(0), QString(17, ' ') + "[007/2] North North");
    EXPECT_EQ(f.Widget.currentItem(), row);
    EXPECT_TRUE(f.Widget.updatesEnabled());
    ASSERT_NE(f.Tree.GraphicOf(device), nullptr);
    EXPECT_FALSE(f.Tree.GraphicOf(device)->isVisible());

    // An icon file that cannot be read: the device goes again, the fields stay, the tree updates again.
    QDir().mkpath("images");
    // A file named like the icon but holding text, so reading the picture fails during apply.
    QFile broken("images/20.png");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    const int rowsBefore = row->parent()->childCount();
    // These four fields make the input valid, which the enabled Apply button confirms before the
    // click.
    form.sensorTypesCombo->setCurrentIndex(7); // code 32, "20.png"
    form.SensorNameEdit->setText("South");
    form.LoopNumberEdit->setText("1");
    form.AddressEdit->setText("12");
    EXPECT_TRUE(form.ApplyBtn->isEnabled());
    form.ApplyBtnClick();
    // The failed apply leaves the zone and the tree row count as they were after the first device.
    // It shows exactly one error and keeps the typed fields.
    EXPECT_EQ(zone->sensors().size(), count + 1);
    EXPECT_EQ(row->parent()->childCount(), rowsBefore);
    EXPECT_TRUE(f.Widget.updatesEnabled());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(form.SensorNameEdit->text(), "South");
    EXPECT_EQ(form.AddressEdit->text(), "12");

    // With a readable icon the same input is added and the fields clear.
    QFile::remove("images/20.png");
    form.ApplyBtnClick();
    EXPECT_EQ(zone->sensors().size(), count + 2);
    EXPECT_TRUE(form.SensorNameEdit->text().isEmpty());
    // A successful apply clears the form, with no type and Apply disabled, ready for the next
    // device.
    EXPECT_EQ(form.sensorTypesCombo->currentIndex(), -1);
    EXPECT_FALSE(form.ApplyBtn->isEnabled());
}

TEST(AddDevice, RemovedDeviceLeavesPlanZoneAndTree)
{
    TFormFixture f;
    TMasterObject& master = f.Site.Master;
    auto plan = std::make_unique<TvirtualZoneObject>(QImage(), "P");
    // The master holds the plan only as a pointer, while the test owns it. The list is cleared at
    // the end, before the plan is freed.
    master.VirtualZones().append(plan.get());
    TzoneObject* zone = master.Panels().first()->Zones().first();
    TsensorObject* detector = zone->sensors().first();
    // The last sensor of the zone whose group is CAMERA, used to show that removal refuses
    // cameras.
    TsensorObject* camera = nullptr;
    for (TsensorObject* s : zone->sensors())
        if (s->SensorGroup() == "CAMERA")
            camera = s;
    ASSERT_NE(camera, nullptr);
    // These three steps put the detector on the plan the way a placed device is: marked added,
    // given the plan's ID and listed in the plan's sensors.
    detector->Setadded(true);
    detector->SetVzoneID(plan->ID());
    plan->sensors.append(detector);
    // The detector's row is selected, so that the removal is seen to clear the current item.
    f.Widget.setCurrentItem(f.Tree.ItemOf(detector));
    const int count = int(zone->sensors().size());
    // The removal tells its holders before the device is freed.
    TSiteRemoval removal;
    QList<bool> toldWhileThere;
    // Each AboutToRemove signal records whether the detector is both in the removed set and still
    // in its zone at that moment.
    QObject::connect(&removal, &TSiteRemoval::AboutToRemove, [&](const TRemovedObjects& gone) {
        toldWhileThere << (gone.Contains(detector) && zone->sensors().contains(detector));
    });

    EXPECT_FALSE(TaddRemoveSensor::RemoveSensorFromPlan(master, f.Tree, camera, removal)) << "cameras stay";
    ASSERT_TRUE(TaddRemoveSensor::RemoveSensorFromPlan(master, f.Tree, detector, removal));
    // Exactly one signal was sent, and the detector was still in its zone when it came.
    EXPECT_EQ(toldWhileThere, QList<bool>({ true }));
    EXPECT_TRUE(plan->sensors.isEmpty());
    EXPECT_EQ(zone->sensors().size(), count - 1);
    EXPECT_EQ(f.Widget.currentItem(), nullptr);
    EXPECT_EQ(f.Tree.ItemOf(detector), nullptr);
    // f was declared before plan, so it outlives it. Without this, the master would keep a pointer
    // to the freed plan until f goes.
    master.VirtualZones().clear();
}
