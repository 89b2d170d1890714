// The camera editor on a fixture site: panel and zone choice, creating, editing and deleting cameras,
// the fields refused because they would break the relay's requests, the password never put back into
// the form, associations, the colour swatch and icon size limit; and the tests driven through the real
// camera link against the camera relay stand-in, whose state reports update the list, not the fields.
#include "designer_test_support.h"
#include "relay_stand_in.h"
#include "site_fixture.h"
#include "test_support.h"

#include "camera_link/camera_link_settings.h"
#include "camera_link/state_machine.h"
#include "designer/camera_form.h"
#include "designer/intruder_tree_builder.h"
#include "designer/sensor_list_item.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/services/messaging.h"
#include "model/ui/image_sensor.h"
#include "model/ui/sensor_button.h"
#include "shell/language_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace vantor::test;

namespace {

struct TBox {
    QString Text;
    bool Error = false;
};

class CameraForm : public ::testing::Test {
protected:
    CameraForm()
    {
        vantor::fixture::TSiteOptions options;
        options.FirePanels = 2; // a camera in the first zone of each
        options.ZonesPerPanel = 3;
        options.DetectorsPerZone = 2;
        options.Plans = 1;
        options.VostrelPanels = 1;
        options.KeltoPanels = 1;
        Site = std::make_unique<vantor::fixture::TSite>(options);
        Site->Master.SetVostrelMaster(&Site->Vostrel);
        Site->Master.SetKeltoMaster(&Site->Kelto);
        Layout.SetHolderSize(QSizeF(700, 400));
        Tree.SetImageList({ QIcon(), QIcon(), QIcon(), QIcon(), QIcon() });
        TFireTreeBuilder(Tree, Site->Master).SetUpWQF_UI();
        Bridge = new TMessagingSystem(&Owner);
        Form = std::make_unique<TCameraForm>(Bridge);
        Form->ShowBox = [this](const QString& text, bool error) { Boxes.append({ text, error }); };
        Form->CamerasChanged = [this] {
            ++Changes;
            if (Machine)
                Machine->CamerasChanged();
        };
    }
    ~CameraForm() override
    {
        Machine.reset(); // the link stops before the site goes
        Form.reset();
        Widget.clear();
    }

    TMasterObject& Master() { return Site->Master; }
    TzoneObject* Zone(int panel, int zone) { return Master().Panels().At(panel)->Zones().At(zone); }
    // The editor opened on nothing, with panel and zone entries chosen.
    void Choose(int panelEntry, int zoneEntry)
    {
        Form->Prepare(&Master(), &Tree, nullptr);
        Form->panel_combobox->setCurrentIndex(panelEntry);
        Form->ZoneComboBox->setCurrentIndex(zoneEntry);
    }
    TsensorListItem* CameraEntry(int row)
    {
        return dynamic_cast<TsensorListItem*>(Form->CamerasListBox->item(row));
    }
    void Select(int row)
    {
        Form->CamerasListBox->setCurrentRow(row);
        Form->listboxItemClick(CameraEntry(row));
    }

    std::unique_ptr<vantor::fixture::TSite> Site;
    TDesignerTreeView Widget;
    TPlanScene Layout;
    TRecordingHandlers Handlers;
    TDesignerTree Tree { Widget, Layout, Handlers };
    QObject Owner;
    TMessagingSystem* Bridge = nullptr;
    std::unique_ptr<TCameraForm> Form;
    std::unique_ptr<TstateMachine> Machine;
    QList<TBox> Boxes;
    int Changes = 0;
};

} // namespace

TEST_F(CameraForm, ZonesListedAndCamerasCreatedNumberedAndRefused)
{
    Zone(0, 1)->SetIsEnabled(false);
    Choose(0, -1);
    ASSERT_EQ(Form->panel_combobox->count(), 4); // two fire panels, then Vostrel, then Kelto
    QStringList zones;
    for (int i = 0; i < Form->ZoneComboBox->count(); ++i)
        zones << Form->ZoneComboBox->itemText(i);
    EXPECT_EQ(zones.size(), 3) << "the disabled second zone is left out";
    EXPECT_FALSE(zones.join('|').contains(Zone(0, 1)->CustomName()));
    Form->ZoneComboBox->setCurrentIndex(1); // the third zone: no cameras
    EXPECT_EQ(Form->CamerasListBox->count(), 0);
    Form->ZoneComboBox->setCurrentIndex(0);
    ASSERT_EQ(Form->CamerasListBox->count(), 1);
    EXPECT_EQ(Form->AllSensorsListBox->count(), 2);

    // An empty URL creates nothing.
    EXPECT_FALSE(Form->Apply_btnClick());
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_EQ(Boxes[0].Text, TLanguageStore::Instance().TextOrKey("camera_err"));
    EXPECT_EQ(Master().AllCameras().size(), 2);

    // Separators of the relay's requests are refused in every field that goes into one.
    const struct {
        const char* field;
        const char* name;
        const char* user;
        const char* password;
        const char* url;
    } refused[] = { { "name", "Gate:1", "", "", "10.0.0.9:554/live" },
        { "user", "Gate", "ad|min", "", "10.0.0.9:554/live" },
        { "password", "Gate", "admin", "pa~ss", "10.0.0.9:554/live" },
        { "password line end", "Gate", "admin", "pa\r\nss", "10.0.0.9:554/live" },
        { "URL", "Gate", "", "", "10.0.0.9:554/live~cmd:shutdown" } };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.field);
        Boxes.clear();
        Form->camera_name_edit->setText(c.name);
        Form->Username_edit->setText(c.user);
        Form->Userpass_edit->setText(c.password);
        Form->URL_edit->setText(c.url);
        EXPECT_FALSE(Form->Apply_btnClick());
        ASSERT_EQ(Boxes.size(), 1);
        EXPECT_TRUE(Boxes[0].Error);
        EXPECT_EQ(Master().AllCameras().size(), 2);
    }

    // An empty name becomes "Camera"; the number follows the site's camera count.
    Form->Cancel_btnClick();
    Form->URL_edit->setText("10.0.0.9:554/live");
    Form->Username_edit->setText("admin");
    Form->Userpass_edit->setText("s3cret");
    ASSERT_TRUE(Form->Apply_btnClick());
    ASSERT_EQ(Master().AllCameras().size(), 3);
    TsensorObject* camera = Master().AllCameras().last();
    EXPECT_EQ(camera->Name(), "Camera");
    EXPECT_EQ(camera->NumberinTview(), "3");
    EXPECT_EQ(camera->ZoneID(), Zone(0, 0)->ID());
    EXPECT_EQ(camera->PanelID(), Master().Panels().first()->ID());
    EXPECT_EQ(camera->SensorGroup(), "CAMERA");
    EXPECT_EQ(camera->CamStatus(), "stopped");
    EXPECT_FALSE(camera->isDirectURL());
    EXPECT_EQ(camera->Pass(), "s3cret");
    ASSERT_NE(Tree.ItemOf(camera), nullptr);
    EXPECT_EQ(Tree.ItemOf(camera)->text(0), QString(17, ' ') + "[003] Camera");
    EXPECT_EQ(Form->CamerasListBox->count(), 2);
    EXPECT_EQ(Changes, 1);

    // URL only: user and password emptied, the relay address is the direct one.
    Select(1);
    EXPECT_EQ(Form->F2GlblCameraObject(), camera);
    EXPECT_TRUE(Form->Userpass_edit->text().isEmpty()) << "the password is never put back";
    Form->UrlOnlyCheckBox->setChecked(true);
    EXPECT_TRUE(Form->Username_edit->text().isEmpty());
    EXPECT_FALSE(Form->Username_edit->isEnabled());
    Form->camera_name_edit->setText("Gate");
    ASSERT_TRUE(Form->Apply_btnClick());
    EXPECT_TRUE(camera->isDirectURL());
    EXPECT_TRUE(camera->Pass().isEmpty());
    EXPECT_EQ(camera->Addr(), camera->StringID() + ":Gate:10.0.0.9:554/live");
    EXPECT_EQ(Tree.ItemOf(camera)->text(0), QString(17, ' ') + "[003] Gate");

    // Deleting the first camera: the next new one takes the count plus one again, the same number 3.
    Select(0);
    TsensorObject* first = Form->F2GlblCameraObject();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first, camera);
    Form->Del_btnClick();
    EXPECT_EQ(Master().AllCameras().size(), 2);
    EXPECT_EQ(Form->CamerasListBox->count(), 1);
    Form->URL_edit->setText("10.0.0.10:554/live");
    ASSERT_TRUE(Form->Apply_btnClick());
    EXPECT_EQ(Master().AllCameras().last()->NumberinTview(), "3");
}

// Cameras of intruder areas join their family's camera list as well, and leave both again; in the tree
// such a camera gets the row a fire camera has, with its place button and its picture on the plan layout.
TEST_F(CameraForm, AreaCamerasJoinAndLeaveTheFamilyLists)
{
    TIntruderTreeBuilder(Tree, Master()).BuildVostrelTree();
    TIntruderTreeBuilder(Tree, Master()).BuildKeltoTree();
    for (const int family : { 2, 3 }) {
        SCOPED_TRACE(family);
        Choose(family, 0);
        EXPECT_EQ(Form->ZoneArea_lbl->text(), TLanguageStore::Instance().TextOrKey("Select Area"));
        QList<TsensorObject*>& familyList = family == 2 ? Master().VostrelCameras() : Master().KeltoCameras();
        const qsizetype all = Master().AllCameras().size();
        const qsizetype listed = familyList.size();
        const int entries = Form->CamerasListBox->count();
        Form->URL_edit->setText("10.0.0.11:554/live");
        Form->camera_name_edit->setText("Door");
        ASSERT_TRUE(Form->Apply_btnClick());
        ASSERT_EQ(Master().AllCameras().size(), all + 1);
        TsensorObject* camera = Master().AllCameras().last();
        EXPECT_EQ(familyList.size(), listed + 1);
        EXPECT_TRUE(familyList.contains(camera));
        ASSERT_EQ(Form->CamerasListBox->count(), entries + 1);
        QTreeWidgetItem* row = Tree.ItemOf(camera);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(0),
            QString(17, QLatin1Char(' '))
                + QStringLiteral("[%1] Door").arg(camera->NumberinTview().toInt(), 3, 10, QLatin1Char('0')));
        auto* button = qobject_cast<TsensorButton*>(Tree.ButtonOf(row));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->Sensor, camera);
        EXPECT_EQ(button->property("tooltipKey").toString(), QStringLiteral("tooltip_add_camera_to_plan"));
        auto* picture = dynamic_cast<TimageSensor*>(Tree.GraphicOf(camera));
        ASSERT_NE(picture, nullptr);
        EXPECT_FALSE(picture->isVisible());
        Select(entries);
        EXPECT_EQ(Form->F2GlblCameraObject(), camera);
        // Edited, its caption on the plan follows.
        Form->camera_name_edit->setText("Gate");
        ASSERT_TRUE(Form->Apply_btnClick());
        EXPECT_EQ(picture->Look().Caption, QStringLiteral("Gate"));
        Select(entries);
        Form->Del_btnClick();
        EXPECT_EQ(Tree.ItemOf(camera), nullptr);
        EXPECT_EQ(Tree.GraphicOf(camera), nullptr);
        EXPECT_EQ(Master().AllCameras().size(), all);
        EXPECT_FALSE(familyList.contains(camera));
        EXPECT_EQ(Form->CamerasListBox->count(), entries);
    }
}

TEST_F(CameraForm, PasswordKeptAssociationsMovedAndStyleLimits)
{
    Choose(0, 0);
    Select(0);
    TsensorObject* camera = Form->F2GlblCameraObject();
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(camera->Pass(), "cipher-text");
    EXPECT_TRUE(Form->Userpass_edit->text().isEmpty());
    EXPECT_FALSE(Form->Userpass_edit->placeholderText().isEmpty());
    // Detector A, then detector B: only B points at the camera.
    TsensorListItem* a = dynamic_cast<TsensorListItem*>(Form->AllSensorsListBox->item(0));
    TsensorListItem* b = dynamic_cast<TsensorListItem*>(Form->AllSensorsListBox->item(1));
    ASSERT_TRUE(a && b);
    TsensorObject* detectorA = a->Sensor();
    TsensorObject* detectorB = b->Sensor();
    Form->AllSensorsListBox->setCurrentItem(a);
    ASSERT_TRUE(Form->Apply_btnClick());
    EXPECT_EQ(camera->Pass(), "cipher-text") << "an empty password field keeps the password";
    EXPECT_EQ(detectorA->AssociatedCameraId(), camera->ID());
    Select(0);
    Form->AllSensorsListBox->setCurrentRow(1);
    Form->Userpass_edit->setText("new-one");
    ASSERT_TRUE(Form->Apply_btnClick());
    EXPECT_EQ(camera->Pass(), "new-one");
    EXPECT_TRUE(detectorA->AssociatedCameraId().isNull());
    EXPECT_EQ(detectorB->AssociatedCameraId(), camera->ID());

    // The size slider holds 2 to 8: a camera outside shows the nearest bound, and Apply stores it.
    camera->SetImageSize(12);
    Select(0);
    EXPECT_EQ(Form->cameraSize_trackbar->value(), 8);
    ASSERT_TRUE(Form->Apply_btnClick());
    EXPECT_EQ(camera->ImageSize(), 8);

    // A light colour gets a black swatch, a dark one a white swatch; the selected camera takes it at once.
    Select(0);
    Form->SetColor(0xFFFFFFFFu);
    EXPECT_EQ(Form->Rectangle1->property("swatchFill").toString(), "#000000");
    Form->SetColor(0xFF000000u);
    EXPECT_EQ(Form->Rectangle1->property("swatchFill").toString(), "#FFFFFF");
    EXPECT_EQ(camera->textColor(), 0xFF000000u);

    // Icons: 204800 bytes load, 204801 are refused.
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    for (const int size : { 204800, 204801 }) {
        SCOPED_TRACE(size);
        const QString name = QStringLiteral("icon-%1.png").arg(size);
        ASSERT_TRUE(picture.save(name));
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(QByteArray(size - int(file.size()), '\0'));
        file.close();
        Boxes.clear();
        EXPECT_EQ(Form->LoadPreviewFromFile(name), size == 204800);
        EXPECT_EQ(Boxes.size(), size == 204800 ? 0 : 1);
    }

    // Deleting the camera clears B's association.
    Select(0);
    Form->Del_btnClick();
    EXPECT_TRUE(detectorB->AssociatedCameraId().isNull());
}

// Start and Stop go through the camera link to the relay; the state reports update the list's labels
// and buttons while the name being typed stays.
TEST_F(CameraForm, TestsDriveTheRelayAndReportsLeaveTypedFieldsAlone)
{
    ASSERT_EQ(Master().AllCameras().size(), 2);
    TsensorObject* second = Master().AllCameras().at(1);
    QStringList arguments { "--keep-running" };
    for (TsensorObject* camera : Master().AllCameras())
        arguments << "--state" << camera->StringID() + "=stopped";
    RelayStandIn relay(QStringLiteral(VANTOR_CAMRELAY), arguments);
    ASSERT_TRUE(relay.Running());
    TCameraLinkSettings settings = TCameraLinkSettings::For(TProgramMode::Designer);
    settings.Port = relay.Port();
    settings.TrustedRelayPid = relay.Pid();
    settings.ReplyDelayMs = 20;
    settings.ReadPassMs = 10;
    settings.ReadTimeoutMs = 1500;
    settings.ConnectTimeoutMs = 1000;
    settings.StepPauseMs = 30;
    settings.UiStepPauseMs = 20;
    settings.UpdatePauseMs = 20;
    QStringList reports;
    Bridge->RegisterMessageHandler(TMessagingSystem::WM_WORKER_STATUS, [&](TMessage& m) {
        reports << m.Text;
        const QStringList fields = m.Text.split('|');
        if (m.Text.startsWith("UPDATE|"))
            Form->UpdateCameraStatus(fields.value(1).toInt());
    });
    Machine = std::make_unique<TstateMachine>(&Master(), Bridge, TProgramMode::Designer, settings);

    // The second camera of the site lives in the second panel's first zone.
    Choose(1, 0);
    ASSERT_EQ(Form->CamerasListBox->count(), 1);
    Select(0);
    ASSERT_EQ(Form->F2GlblCameraObject(), second);
    EXPECT_TRUE(Form->Start_Test_btn->isEnabled());
    EXPECT_FALSE(Form->Stop_test_btn->isEnabled());
    Form->Start_Test_btnClick();
    const QString create = "cmd:create:" + second->StringID() + ":";
    ASSERT_TRUE(waitUntil([&] {
        for (const QString& c : relay.Commands())
            if (c.startsWith(create))
                return true;
        return false;
    }));
    // The installer types meanwhile; the report of the running camera must not undo it.
    Form->camera_name_edit->setText("Typed, not applied");
    ASSERT_TRUE(waitUntil([&] { return second->CamStatus().toLower() == "running"; }));
    ASSERT_TRUE(waitUntil([&] { return CameraEntry(0)->text().endsWith("[Running]"); }));
    EXPECT_EQ(Form->camera_name_edit->text(), "Typed, not applied");
    EXPECT_FALSE(Form->Start_Test_btn->isEnabled());
    EXPECT_TRUE(Form->Stop_test_btn->isEnabled());

    Form->Stop_test_btnClick();
    ASSERT_TRUE(waitUntil([&] { return relay.Commands().contains("cmd:stop:" + second->StringID() + "~"); }));
    ASSERT_TRUE(waitUntil([&] { return !CameraEntry(0)->text().endsWith("[Running]"); }));
    EXPECT_TRUE(Form->Start_Test_btn->isEnabled());

    // A report for a camera beyond the list changes nothing.
    const QString before = CameraEntry(0)->text();
    Form->UpdateCameraStatus(7);
    EXPECT_EQ(CameraEntry(0)->text(), before);
    Machine.reset();
    Bridge->RegisterMessageHandler(TMessagingSystem::WM_WORKER_STATUS, [](TMessage&) {});
}
