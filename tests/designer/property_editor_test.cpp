// The designer's property panels on a hand-built site with its tree: panel settings checked whole before
// they are stored, display values applied to one item, to the plan's items of its family and kind and back
// to the defaults, the copies between the three item panels (which leave their items alone), renames that
// reach every copy of an intruder item, Kelto zone types, picked pictures, and item panels that follow
// the plan view.
#include "designer_test_support.h"

#include "designer/fire_tree_builder.h"
#include "designer/intruder_tree_builder.h"
#include "designer/property_editor.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/plans/sensor_object_settings.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/services/xml_search_helpers.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_device.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"

#include "designer/color_panel.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

using namespace vantor::test;

namespace {

// Seventeen spaces; rows of plan items in the tree start with this prefix, as the row checks for
// devices, outputs and zones expect, e.g. Blanks17 + "Porch light".
const QString Blanks17(17, QLatin1Char(' '));

// Builds a designer-mode device with a fresh ID on loop "1", using the given text as both its name
// and its custom name, and hands it to the zone; the returned pointer is the one AddSensor gives
// back after ownership moves to the zone.
TsensorObject* AddDevice(TzoneObject& zone, const char* type, const char* address, const char* name)
{
    auto s = std::make_unique<TsensorObject>(TProgramMode::Designer);
    // Defaults are loaded first and the fields below are then set over them.
    s->DefaultSettings();
    s->SetID(QUuid::createUuid());
    s->SetsensType(QString::fromLatin1(type));
    s->SetloopIndex(QStringLiteral("1"));
    // The address goes into the tree row: address "7" on loop "1" reads as "[007/1]" in the Apply
    // check.
    s->SetNumberinTview(QString::fromLatin1(address));
    s->SetName(QString::fromLatin1(name));
    s->SetCustomName(QString::fromLatin1(name));
    // The device takes the panel ID the zone already carries, so the zone needs its panel ID
    // before devices are added.
    s->SetPanelID(zone.PanelID());
    // Called after SetsensType, once the type text is in place.
    s->setSensorType();
    return zone.AddSensor(std::move(s));
}

// A fire panel (one zone: three detectors and a camera), a Vostrel panel whose zone and output are listed
// under several areas, and a Kelto panel whose zone is listed under two areas; two plans, the first shown.
struct EditorSite : TTreeFixture {
    // Steps run in a fixed order: model items, then their placement on the plans, then the trees,
    // then the editor with its hooks; Shown is set only after the editor exists, so during
    // construction the ShownPlan hook returns nullptr.
    EditorSite()
    {
        // Parented to Holder, which deletes it; Holder has its layout before the editor is
        // constructed on it.
        new QVBoxLayout(&Holder);
        // Fire.
        auto panel = std::make_unique<TPanelObject>(TProgramMode::Designer);
        panel->SetID(QUuid::createUuid());
        panel->SetName(QStringLiteral("FELK"));
        panel->SetIP(QStringLiteral("10.0.0.1"));
        panel->Setport(QStringLiteral("502"));
        auto zone = std::make_unique<TzoneObject>(TProgramMode::Designer);
        zone->SetID(QUuid::createUuid());
        zone->SetPanelID(panel->ID());
        zone->SetName(QStringLiteral("Hall"));
        // Zone index 7 appears in the zone's row, which the zone test expects as "[ 07 ] Entrance"
        // after a rename.
        zone->SetxmlZoneIndex(7);
        // Three devices share type "1" and one uses "3E7"; the Apply to all checks treat the "3E7"
        // device as a different kind from the other three.
        Detector = AddDevice(*zone, "1", "7", "Smoke");
        Other = AddDevice(*zone, "1", "8", "Heat");
        Camera = AddDevice(*zone, "3E7", "9", "Cam");
        Ion = AddDevice(*zone, "1", "10", "Ion");
        // AddZone and AddPanel take ownership and return the raw pointers the tests use; the zone
        // is added to the panel before the panel goes to master.
        Zone = panel->AddZone(std::move(zone));
        FirePanel = master.AddPanel(std::move(panel));

        // Vostrel: zone index 4 in areas 1 and 3, output index 1 in all three, a device in area 1.
        VPanel = new TVostrelPanel(TProgramMode::Designer);
        VPanel->ID = QUuid::createUuid();
        VPanel->PanelName = QStringLiteral("VOSTREL");
        VPanel->IP = QStringLiteral("10.0.0.2");
        VPanel->Port = 0;
        VPanel->PCID = QStringLiteral("1234");
        vostrel.VostrelPanels().append(VPanel);
        // Areas 1 and 3 (a == 0 and a == 2) get a zone copy, so VZones holds two entries; every
        // area gets an output copy, so VPGMs holds three; only area 1 gets the device.
        for (int a = 0; a < 3; ++a) {
            auto area = std::make_unique<TVostrelArea>(
                GetPropertyValue, QDomNode(), QDomNode(), TProgramMode::Designer);
            area->ID = QUuid::createUuid();
            area->Name = QStringLiteral("Area %1").arg(a + 1);
            if (a != 1) {
                auto z = std::make_unique<TVostrelZone>(
                    QDomNode(), GetPropertyValue, QStringLiteral("VOSTREL"), TProgramMode::Designer);
                z->ID = QUuid::createUuid();
                z->Name = QStringLiteral("Door");
                // Both zone copies carry index 4 and the same panel ID, and the rename test
                // expects one rename to reach both; the outputs below share index 1 in the same
                // way.
                z->indexPosition = 4;
                z->PanelID = VPanel->ID;
                VZones << area->VostrelZones().Add(std::move(z));
            }
            auto pgm = std::make_unique<TVostrelPGM>(GetPropertyValue, TProgramMode::Designer);
            pgm->ID = QUuid::createUuid();
            pgm->Name = QStringLiteral("Light");
            pgm->indexPosition = 1;
            pgm->PanelID = VPanel->ID;
            VPGMs << area->VostrelPGMs().Add(std::move(pgm));
            if (a == 0) {
                auto device = std::make_unique<TVostrelDevice>(GetPropertyValue, TProgramMode::Designer);
                device->ID = QUuid::createUuid();
                device->Name = QStringLiteral("Keypad");
                Device = area->VostrelDevices().Add(std::move(device));
            }
            VAreas << VPanel->AddVostrelArea(std::move(area));
        }

        // Kelto: zone index 2 in both areas, a siren in the first.
        KPanel = new TKeltoPanel(TProgramMode::Designer);
        KPanel->ID = QUuid::createUuid();
        KPanel->PanelName = QStringLiteral("KELTO");
        KPanel->IP = QStringLiteral("10.0.0.7");
        KPanel->Port = 7001;
        kelto.KeltoPanels().append(KPanel);
        for (int a = 0; a < 2; ++a) {
            auto area = std::make_unique<TKeltoArea>(GetPropertyValue, QDomNode(), TProgramMode::Designer);
            area->ID = QUuid::createUuid();
            area->Name = QStringLiteral("K%1").arg(a + 1);
            auto z = std::make_unique<TKeltoZone>(
                QDomNode(), GetPropertyValue, QStringLiteral("KELTO"), TProgramMode::Designer);
            z->ID = QUuid::createUuid();
            z->Name = QStringLiteral("Window");
            z->ZoneType = QStringLiteral("50");
            // Both copies share index 2 and KPanel's ID; the orphan case later replaces one copy's
            // PanelID to break that link.
            z->indexPosition = 2;
            z->PanelID = KPanel->ID;
            KZones << area->AddKeltoZone(std::move(z));
            if (a == 0) {
                auto siren = std::make_unique<TKeltoSiren>(
                    QDomNode(), GetPropertyValue, QStringLiteral("KELTO"), TProgramMode::Designer);
                siren->ID = QUuid::createUuid();
                siren->Name = QStringLiteral("Bell");
                siren->ZoneType = QStringLiteral("41");
                siren->PanelID = KPanel->ID;
                Siren = area->AddKeltoSiren(std::move(siren));
            }
            KAreas << KPanel->AddArea(std::move(area));
        }

        // Plans: A shows two detectors, the camera, the Vostrel items and the Kelto items; B the other
        // detector.
        PlanA = std::make_unique<TvirtualZoneObject>(QString(), QImage(), QStringLiteral("A"), true, false);
        PlanB = std::make_unique<TvirtualZoneObject>(QString(), QImage(), QStringLiteral("B"), true, false);
        master.VirtualZones() << PlanA.get() << PlanB.get();
        // Intruder items keep placement in public fields, fire devices through setters; either way
        // an item is marked added, carries its plan's ID and is also appended to the plan's own
        // list.
        auto place = [](auto* item, TvirtualZoneObject& plan) {
            item->Added = true;
            item->VZoneID = plan.ID();
        };
        // Detector and Ion are the detectors of plan A; Other, of the same type, is the one on
        // plan B.
        for (TsensorObject* s : { Detector, Camera, Ion }) {
            s->Setadded(true);
            s->SetVzoneID(PlanA->ID());
            PlanA->sensors << s;
        }
        Other->Setadded(true);
        Other->SetVzoneID(PlanB->ID());
        PlanB->sensors << Other;
        for (TVostrelZone* z : VZones) {
            place(z, *PlanA);
            PlanA->VostrelZones << z;
        }
        for (TVostrelPGM* p : VPGMs) {
            place(p, *PlanA);
            PlanA->VostrelPGMs << p;
        }
        place(Device, *PlanA);
        PlanA->VostrelDevices << Device;
        for (TKeltoZone* z : KZones) {
            place(z, *PlanA);
            PlanA->KeltoZones << z;
        }
        place(Siren, *PlanA);
        PlanA->KeltoSirens << Siren;

        // The trees are built before the editor; RowText later looks up rows for model objects in
        // Tree.
        Fire().SetUpWQF_UI();
        BuildVostrelTree();
        BuildKeltoTree();

        // Every hook records into a fixture field or reads one at call time, so a test steers the
        // editor by assigning Shown, ShownSub or Picked and checks Errors, Shows, Role and
        // SubzoneButton.
        TPropertyEditorHooks hooks;
        hooks.ShowError = [this](const QString& key) { Errors << key; };
        hooks.ShownPlan = [this] { return Shown; };
        // Showing a plan also makes it the shown one, so after a click on Other the ShownPlan hook
        // returns plan B until a test assigns Shown again.
        hooks.ShowPlan = [this](TvirtualZoneObject* plan) {
            Shown = plan;
            Shows << plan->Name;
        };
        hooks.ShownSubzone = [this] { return ShownSub; };
        // The picture test uses an empty Picked for a cancelled pick.
        hooks.PickPicture = [this] { return Picked; };
        hooks.SensorButtonRole = [this](int role) { Role = role; };
        hooks.SubzoneButtonVisible = [this](bool visible) { SubzoneButton = visible; };
        hooks.ErrorLabel = &ErrorLabel;
        Editor = std::make_unique<TPropertyEditor>(Holder, Tree, master, vostrel, kelto, std::move(hooks));
        Shown = PlanA.get();
    }
    // The editor is reset first, while everything it was constructed on still exists; the panels
    // created with new are then deleted and their lists emptied.
    ~EditorSite() override
    {
        Editor.reset();
        master.VirtualZones().clear();
        Widget.clear();
        qDeleteAll(vostrel.VostrelPanels());
        vostrel.VostrelPanels().clear();
        qDeleteAll(kelto.KeltoPanels());
        kelto.KeltoPanels().clear();
        master.ClearPanels();
    }

    // Searches all of Holder's descendants by object name; a miss is recorded as a failure
    // carrying the name, and the pointer is returned as found.
    template <typename T> T* Find(const char* name) const
    {
        T* w = Holder.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Returns column 0 of the object's tree row, or "<no row>" when the tree has none, so a
    // missing row shows up as a text mismatch.
    QString RowText(const void* object) const
    {
        QTreeWidgetItem* row = Tree.ItemOf(object);
        return row ? row->text(0) : QStringLiteral("<no row>");
    }
    // The editor's currently shown panel; the tests compare it with nullptr after Cancel, a close
    // or a forgotten selection.
    QWidget* Visible() const { return Editor->ShownPanel(); }

    // Parent of the editor's panels; Find searches its children by name.
    QWidget Holder;
    QLabel ErrorLabel;
    std::unique_ptr<TvirtualZoneObject> PlanA, PlanB;
    TPanelObject* FirePanel = nullptr;
    TzoneObject* Zone = nullptr;
    TsensorObject* Detector = nullptr;
    TsensorObject* Other = nullptr;
    TsensorObject* Camera = nullptr;
    TsensorObject* Ion = nullptr;
    TVostrelPanel* VPanel = nullptr;
    QList<TVostrelArea*> VAreas;
    QList<TVostrelZone*> VZones;
    QList<TVostrelPGM*> VPGMs;
    TVostrelDevice* Device = nullptr;
    TKeltoPanel* KPanel = nullptr;
    QList<TKeltoArea*> KAreas;
    QList<TKeltoZone*> KZones;
    TKeltoSiren* Siren = nullptr;
    // Read by the ShownPlan hook; tests assign it to set the plan in view.
    TvirtualZoneObject* Shown = nullptr;
    // A non-null value makes the editor see a sub-zone shown alone.
    TVirtualZoneSubObject* ShownSub = nullptr;
    QStringList Shows;
    QStringList Errors;
    QString Picked;
    // Stays -1 until the editor reports a button role; the tests expect 2 after a device click and
    // 1 after a zone click.
    int Role = -1;
    bool SubzoneButton = false;
    // Declared last, so it would also be destroyed before the other members; the destructor resets
    // it explicitly anyway.
    std::unique_ptr<TPropertyEditor> Editor;
};

// Enter typed into a field.
void pressEnter(QWidget* field)
{
    // Only a press is sent, synchronously through sendEvent, with no release; the tests expect
    // Return in a field to trigger that field's save or apply.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &press);
}

// Arguments follow TValues order: image size, caption visible, bold, background, font list index,
// background colour, text colour. The tests read index i as font size 10 + i: index 4 gives 14, 6
// gives 16, 8 gives 18 and 0 gives 10.
void setValues(TItemDisplayPanel& p, int size, bool visible, bool bold, bool bg, int font, std::uint32_t back,
    std::uint32_t fore)
{
    p.SetValues({ size, visible, bold, bg, font, back, fore });
}

} // namespace

// The same five inputs go through the fire, Vostrel and Kelto panel settings; a refused save must
// leave both the model and its tree row as they were, including the name typed with it.
TEST(PropertyEditor, PanelSettingsAreCheckedWholeBeforeAnyIsStored)
{
    EditorSite f;
    // Each family's panel settings, opened on its panel; stored() reads the panel back as
    // "name|ip|port|pcid".
    struct Family {
        const char* name;
        std::function<void()> open;
        const char *nameField, *ipField, *portField, *pcidField, *save;
        std::function<QString()> stored;
        std::function<QString()> row;
    };
    // Fire has no PC ID field, so its stored() appends "-" to keep the four-part format and its PC
    // ID part always reads "-".
    const Family families[] = {
        { "fire", [&] { f.Editor->panelTview_clicked(*f.FirePanel); }, "PanelName_edit", "PanelIP_edit",
            "FelkPanelPortEdit", nullptr, "PanelName_saveBtn",
            [&] { return f.FirePanel->Name() + '|' + f.FirePanel->IP() + '|' + f.FirePanel->port() + "|-"; },
            [&] { return f.RowText(f.FirePanel); } },
        { "vostrel", [&] { f.Editor->VostrelPanelClick(*f.VPanel); }, "VostrelPanelName_Edit",
            "VostrelPanelIP_EDIT", "VostrelPort_EDIT", "PCIDEdit", "VostrelPanelSave_btn",
            [&] {
                return f.VPanel->PanelName + '|' + f.VPanel->IP + '|' + QString::number(f.VPanel->Port) + '|'
                    + f.VPanel->PCID;
            },
            [&] { return f.RowText(f.VPanel); } },
        { "kelto", [&] { f.Editor->KeltoPanelClick(*f.KPanel); }, "KeltoPanelNameEdit", "KeltoPanelIPEdit",
            "KeltoPanelPortEdit", "KeltoPanelPCIDCodeEdit", "KeltoPanelSaveButton",
            [&] {
                return f.KPanel->PanelName + '|' + f.KPanel->IP + '|' + QString::number(f.KPanel->Port) + '|'
                    + f.KPanel->PCID;
            },
            [&] { return f.RowText(f.KPanel); } },
    };
    const struct {
        const char *name, *ip, *port, *pcid;
        const char* error; // nullptr: stored
    } cases[] = {
        { "North", "192.168.1.20", "7000", "42", nullptr },
        { "North", "", "", "", nullptr }, // empty address and port: unset; empty PC ID: kept
        { "Bad", "256.1.1.1", "7000", "42", "text_wrong_ip" },
        { "Bad", "1.2.3.4", "70000", "42", "text_wrong_port" },
        { "Bad", "1.2.3.4", "99999999999999999999", "", "text_wrong_port" },
    };
    // Each family runs all cases in order, and each case's before and rowBefore are read after the
    // previous case's save, so a refused case is compared against what the case before it stored.
    for (const Family& fam : families) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(fam.name) + " " + c.ip + " " + c.port);
            fam.open();
            const QString before = fam.stored();
            const QString rowBefore = fam.row();
            f.Errors.clear();
            f.Find<QLineEdit>(fam.nameField)->setText(QString::fromLatin1(c.name));
            f.Find<QLineEdit>(fam.ipField)->setText(QString::fromLatin1(c.ip));
            f.Find<QLineEdit>(fam.portField)->setText(QString::fromLatin1(c.port));
            if (fam.pcidField) {
                // The PC ID is never read back into its field.
                EXPECT_EQ(f.Find<QLineEdit>(fam.pcidField)->text(), QString());
                EXPECT_EQ(f.Find<QLineEdit>(fam.pcidField)->echoMode(), QLineEdit::Password);
                f.Find<QLineEdit>(fam.pcidField)->setText(QString::fromLatin1(c.pcid));
            }
            // Enter in the address field saves the panel the field belongs to.
            pressEnter(f.Find<QLineEdit>(fam.ipField));
            // Refused: exactly one error key, and neither the model nor the row changes, so the
            // name "Bad" is not stored even though the name itself was not at fault.
            if (c.error) {
                EXPECT_EQ(f.Errors, QStringList { QString::fromLatin1(c.error) });
                EXPECT_EQ(fam.stored(), before) << "nothing of a refused save is stored";
                EXPECT_EQ(fam.row(), rowBefore);
                continue;
            }
            EXPECT_EQ(f.Errors, QStringList());
            // An empty port is expected stored as 0; the check after the loop shows a stored 0
            // reading back as an empty field.
            const QString port = *c.port ? QString::fromLatin1(c.port) : QStringLiteral("0");
            // Field 3 of "name|ip|port|pcid" is the PC ID held before this save; it is replaced
            // only when the family has a PC ID field and the case gives a non-empty one, so ""
            // keeps "42" and fire keeps "-".
            QString pcid = before.section('|', 3);
            if (fam.pcidField && *c.pcid)
                pcid = QString::fromLatin1(c.pcid);
            EXPECT_EQ(fam.stored(), QStringLiteral("North|") + c.ip + '|' + port + '|' + pcid);
            EXPECT_TRUE(fam.row().contains(QString::fromLatin1(c.ip))) << fam.row().toStdString();
            EXPECT_TRUE(fam.row().contains(QStringLiteral("North")));
        }
    }
    // A stored port of 0 shows as an empty field; Cancel hides every panel.
    f.VPanel->Port = 0;
    f.Editor->VostrelPanelClick(*f.VPanel);
    EXPECT_EQ(f.Find<QLineEdit>("VostrelPort_EDIT")->text(), QString());
    EXPECT_EQ(f.Visible(), f.Find<QWidget>("VostrelPanelSettings_panel"));
    f.Find<QPushButton>("VostrelPanel_cancel")->click();
    EXPECT_EQ(f.Visible(), nullptr);
}

TEST(PropertyEditor, SensorApplyApplyToAllAndResetAll)
{
    EditorSite f;
    TItemDisplayPanel& p = *f.Editor->SensorPanel();
    // A device click shows the shared device panel, reports role 2 to the sensor button hook and,
    // for this type "1" device, leaves the camera selection empty.
    f.Editor->sensClicked(*f.Detector);
    EXPECT_EQ(f.Visible(), &p);
    EXPECT_EQ(f.Role, 2);
    EXPECT_EQ(f.Editor->GlblCameraObject(), nullptr);

    // Apply with a name: the name reaches the device and its row, the seven values the device.
    p.CustomName->setText(QStringLiteral("Lobby"));
    // Worked values: image size 6, font index 4 so font size 14, bold, no background, background
    // 0xFF112233 and text colour 0xFF445566.
    setValues(p, 6, true, true, false, 4, 0xFF112233u, 0xFF445566u);
    p.Apply->click();
    EXPECT_EQ(f.Detector->CustomName(), QStringLiteral("Lobby"));
    // The row is rebuilt from the new name: 17 blanks, the address padded to three digits with the
    // loop after a slash, the model text, then the custom name.
    EXPECT_EQ(f.RowText(f.Detector), Blanks17 + QStringLiteral("[007/1] ") + f.Detector->Model() + " Lobby");
    EXPECT_EQ(f.Detector->ImageSize(), 6);
    EXPECT_TRUE(f.Detector->textBold());
    EXPECT_FALSE(f.Detector->hasBackground());
    EXPECT_EQ(f.Detector->FontSize(), 14.0f);
    EXPECT_EQ(f.Detector->textBackground(), 0xFF112233u);
    EXPECT_EQ(f.Detector->textColor(), 0xFF445566u);
    // Plan A's current settings take the applied font size of 14 as well.
    EXPECT_EQ(f.PlanA->CurrentSettings()->FontSize(), 14.0f);

    // An empty name keeps the name and still applies the values.
    p.CustomName->clear();
    setValues(p, 5, true, false, true, 0, 0xFF000000u, 0xFFFFFFFFu);
    p.Apply->click();
    EXPECT_EQ(f.Detector->CustomName(), QStringLiteral("Lobby"));
    EXPECT_EQ(f.Detector->ImageSize(), 5);

    // Apply to all: the display values go to every detector of the shown plan and to nothing else: no
    // name, no camera (another kind), no item of another plan or family.
    const float otherFont = f.Other->FontSize();
    const float cameraFont = f.Camera->FontSize();
    const QList<TPlanItemPresentation*> intruders { f.VZones[0], f.VPGMs[2], f.Device, f.KZones[0], f.Siren };
    QList<float> intruderFonts;
    for (TPlanItemPresentation* item : intruders)
        intruderFonts << item->FontSize();
    // A name is typed so the check can show that Apply to all does not rename devices.
    p.CustomName->setText(QStringLiteral("Ignored"));
    setValues(p, 7, true, true, true, 6, 0xFF010203u, 0xFF040506u);
    p.ApplyToAll->click();
    // Detector and Ion are both type "1" devices on plan A; Other is the same type but on plan B
    // and keeps its font.
    for (TsensorObject* s : { f.Detector, f.Ion }) {
        EXPECT_EQ(s->ImageSize(), 7);
        EXPECT_EQ(s->FontSize(), 16.0f);
        EXPECT_TRUE(s->textBold());
        EXPECT_EQ(s->textColor(), 0xFF040506u);
        EXPECT_NE(s->CustomName(), QStringLiteral("Ignored"));
    }
    EXPECT_EQ(f.Camera->FontSize(), cameraFont);
    EXPECT_EQ(f.Other->FontSize(), otherFont);
    for (int i = 0; i < intruders.size(); ++i)
        EXPECT_EQ(intruders[i]->FontSize(), intruderFonts[i]) << i;
    // The other item panels show the values; the items they hold keep theirs.
    EXPECT_EQ(f.Editor->VostrelItemPanel()->Values(), p.Values());
    EXPECT_EQ(f.Editor->KeltoItemPanel()->Values(), p.Values());

    // A camera's Apply to all reaches the plan's cameras only.
    f.Editor->sensClicked(*f.Camera);
    setValues(p, 4, true, false, true, 0, 0xFF010203u, 0xFF040506u);
    p.ApplyToAll->click();
    EXPECT_EQ(f.Camera->FontSize(), 10.0f);
    EXPECT_EQ(f.Detector->FontSize(), 16.0f);
    EXPECT_EQ(f.Ion->ImageSize(), 7);

    // Reset All: defaults for every fire device of the plan, type pictures back and custom picture names
    // gone; the other families keep their values.
    f.Detector->SetFilename(QStringLiteral("config/images/mine.png"));
    p.Reset->click();
    EXPECT_EQ(p.Values(), TItemDisplayPanel::TValues {});
    for (TsensorObject* s : { f.Detector, f.Camera, f.Ion }) {
        // Expected defaults: image size 3, font size 12, not bold, no picture file, and a non-null
        // icon from the device's type picture.
        EXPECT_EQ(s->ImageSize(), 3);
        EXPECT_EQ(s->FontSize(), 12.0f);
        EXPECT_FALSE(s->textBold());
        EXPECT_EQ(s->Filename(), QString());
        EXPECT_FALSE(s->Icon().isNull());
    }
    // The plan's current settings go back to the default image size too.
    EXPECT_EQ(f.PlanA->CurrentSettings()->ImageSizePercent(), 3);
    EXPECT_EQ(f.Other->FontSize(), otherFont);
    for (int i = 0; i < intruders.size(); ++i)
        EXPECT_EQ(intruders[i]->FontSize(), intruderFonts[i]) << i;
}

TEST(PropertyEditor, ImmediateEditsFollowTheShownPlan)
{
    EditorSite f;
    TItemDisplayPanel& p = *f.Editor->SensorPanel();
    // A device of another plan: clicking it shows its plan; its caption follows "Visible" only there.
    f.Editor->sensClicked(*f.Other);
    EXPECT_EQ(f.Shows, QStringList { QStringLiteral("B") });
    f.Shown = f.PlanA.get();
    f.Other->SettextVisible(true);
    // Checked then unchecked, so the box changes state twice whatever it started at; QCheckBox
    // emits its toggle signal only on a change.
    p.Visible->setChecked(true);
    p.Visible->setChecked(false);
    EXPECT_TRUE(f.Other->textVisible()) << "a device of another plan than the shown one";
    // With B shown, the same toggling now reaches Other.
    f.Shown = f.PlanB.get();
    p.Visible->setChecked(true);
    p.Visible->setChecked(false);
    EXPECT_FALSE(f.Other->textVisible());
    EXPECT_FALSE(p.TextBackground->isChecked());
    // The size bar and the bold box act at once.
    p.SizeBar->setValue(8);
    EXPECT_EQ(f.Other->ImageSize(), 8);
    EXPECT_EQ(p.Percent->text(), QStringLiteral("8%"));

    // A font size the list lacks keeps the list's choice; selecting a device leaves it as it was.
    p.FontSize->setCurrentIndex(5);
    f.Detector->SetFontSize(20);
    f.Editor->sensClicked(*f.Detector);
    EXPECT_EQ(p.FontSize->currentText(), QStringLiteral("15"));
    EXPECT_EQ(f.Detector->FontSize(), 20.0f) << "filling the panel leaves the device as it was";

    // The Kelto size bar acts only at Apply.
    TItemDisplayPanel& k = *f.Editor->KeltoItemPanel();
    f.Editor->KeltoClicked(*f.KZones[0]);
    // The new size always differs from the stored one: 2 when it is 8, else 8; the zone must keep
    // its size until Apply.
    const int size = f.KZones[0]->ImageSize;
    k.SizeBar->setValue(size == 8 ? 2 : 8);
    EXPECT_EQ(f.KZones[0]->ImageSize, size);
    k.Apply->click();
    EXPECT_EQ(f.KZones[0]->ImageSize, size == 8 ? 2 : 8);

    // The colour picker: a click on the other rectangle moves it there, opened on that colour.
    p.ForeColor->click();
    EXPECT_TRUE(p.PickerOpen());
    EXPECT_EQ(p.HeldRect(), p.ForeColor);
    p.BackColor->click();
    EXPECT_TRUE(p.PickerOpen());
    EXPECT_EQ(p.HeldRect(), p.BackColor);
    EXPECT_EQ(p.Picker->currentColor().rgba(), p.RectColor(p.BackColor));
    // The picked colour is written at once to the held device's text background, here Detector,
    // selected earlier in this test: red 10, green 20, blue 30 with full alpha give 0xFF0A141E.
    // Apply then closes the picker.
    p.Picker->setCurrentColor(QColor(10, 20, 30));
    EXPECT_EQ(f.Detector->textBackground(), 0xFF0A141Eu);
    p.Apply->click();
    EXPECT_FALSE(p.PickerOpen());
}

TEST(PropertyEditor, IntruderRenamesReachEveryCopyAndApplyToAllKeepsNames)
{
    EditorSite f;
    // Vostrel: the output listed under three areas, the zone under two.
    TItemDisplayPanel& v = *f.Editor->VostrelItemPanel();
    // VPGMs[1] is the output's copy in area 2; the rename must reach the copies in areas 1 and 3
    // too, each row being 17 blanks and the name.
    f.Editor->VostrelClicked(*f.VPGMs[1]);
    EXPECT_EQ(v.NameLabel->text(), f.VPGMs[1]->Name);
    EXPECT_EQ(f.Visible(), &v);
    v.CustomName->setText(QStringLiteral("Porch light"));
    pressEnter(v.CustomName); // Enter applies this panel
    for (TVostrelPGM* pgm : f.VPGMs) {
        EXPECT_EQ(pgm->CustomName(), QStringLiteral("Porch light"));
        EXPECT_EQ(f.RowText(pgm), Blanks17 + QStringLiteral("Porch light"));
    }
    // The zone has a different index, so the rename must not reach it.
    EXPECT_NE(f.VZones[0]->CustomName(), QStringLiteral("Porch light"));
    // A device with no visible name takes its name.
    f.Editor->VostrelClicked(*f.Device);
    EXPECT_EQ(f.Device->CustomName(), QStringLiteral("Keypad"));
    // Selecting the device drops the output selection.
    EXPECT_EQ(f.Editor->GlblVostrelObject().PGM(), nullptr);

    // Apply to all from the Vostrel panel with a zone held: the values go to the plan's Vostrel zones
    // only, names kept; outputs, devices and fire devices keep theirs.
    const float pgmFont = f.VPGMs[0]->FontSize();
    const float deviceFont = f.Device->FontSize();
    const float detectorFont = f.Detector->FontSize();
    // With a zone copy held, Apply to all gives the values to both zone copies (font index 8, so
    // 18) and both carry "Front" afterwards, while the output keeps "Porch light" and the detector
    // "Smoke".
    f.Editor->VostrelClicked(*f.VZones[0]);
    v.CustomName->setText(QStringLiteral("Front"));
    setValues(v, 4, true, true, true, 8, 0xFF0000FFu, 0xFF00FF00u);
    v.ApplyToAll->click();
    for (TVostrelZone* z : f.VZones) {
        EXPECT_EQ(z->CustomName(), QStringLiteral("Front"));
        EXPECT_EQ(z->FontSize(), 18.0f);
        EXPECT_EQ(z->ImageSize, 4);
    }
    EXPECT_EQ(f.VPGMs[0]->CustomName(), QStringLiteral("Porch light"));
    EXPECT_EQ(f.VPGMs[0]->FontSize(), pgmFont);
    EXPECT_EQ(f.Device->FontSize(), deviceFont);
    EXPECT_EQ(f.Detector->FontSize(), detectorFont);
    EXPECT_EQ(f.Detector->CustomName(), QStringLiteral("Smoke"));
    // As from the device panel, Apply to all here also fills the device panel with the same
    // values.
    EXPECT_EQ(f.Editor->SensorPanel()->Values(), v.Values());

    // Kelto: the zone listed under both areas.
    TItemDisplayPanel& k = *f.Editor->KeltoItemPanel();
    const QString sirenName = f.Siren->CustomName();
    // The copy in the second area is held; Apply with a name renames both copies and their rows,
    // and the siren keeps its name.
    f.Editor->KeltoClicked(*f.KZones[1]);
    k.CustomName->setText(QStringLiteral("Bay window"));
    k.Apply->click();
    for (TKeltoZone* z : f.KZones) {
        EXPECT_EQ(z->CustomName(), QStringLiteral("Bay window"));
        EXPECT_EQ(f.RowText(z), Blanks17 + QStringLiteral("Bay window"));
    }
    EXPECT_EQ(f.Siren->CustomName(), sirenName);

    // An item whose panel is gone: the name step only, its values stay.
    f.KZones[0]->PanelID = QUuid::createUuid();
    f.Editor->KeltoClicked(*f.KZones[0]);
    const int size = f.KZones[0]->ImageSize;
    // Size moved away from its stored value (2 if 8, else 8) so any applied value would show.
    k.SizeBar->setValue(size == 8 ? 2 : 8);
    k.CustomName->setText(QStringLiteral("Orphan"));
    k.Apply->click();
    EXPECT_EQ(f.KZones[0]->CustomName(), QStringLiteral("Orphan"));
    EXPECT_EQ(f.KZones[0]->ImageSize, size);

    // Areas: the name and the row.
    f.Editor->VostrelAreaClick(*f.VAreas[2]);
    f.Find<QLineEdit>("VostrelZoneName")->setText(QStringLiteral("Garden"));
    pressEnter(f.Find<QLineEdit>("VostrelZoneName"));
    EXPECT_EQ(f.VAreas[2]->Name, QStringLiteral("Garden"));
    EXPECT_EQ(f.RowText(f.VAreas[2]), QStringLiteral("  Garden"));
    // The Kelto area is saved by its button instead, and its settings panel stays shown
    // afterwards.
    f.Editor->KeltoAreaClick(*f.KAreas[0]);
    f.Find<QLineEdit>("KeltoAreaNameEdit")->setText(QStringLiteral("Upstairs"));
    f.Find<QPushButton>("KeltoAreaSaveButton")->click();
    EXPECT_EQ(f.KAreas[0]->Name, QStringLiteral("Upstairs"));
    EXPECT_EQ(f.Visible(), f.Find<QWidget>("KeltoAreaSettingsPanel"));
}

TEST(PropertyEditor, CopySettingsModes)
{
    EditorSite f;
    TItemDisplayPanel* fire = f.Editor->SensorPanel();
    TItemDisplayPanel* vostrel = f.Editor->VostrelItemPanel();
    TItemDisplayPanel* kelto = f.Editor->KeltoItemPanel();
    // Mode 0 copies from the device panel, 1 from the Vostrel panel and 2 from the Kelto panel,
    // each to the other two.
    const struct {
        int mode;
        TItemDisplayPanel* source;
        TItemDisplayPanel* targets[2];
    } cases[] = { { 0, fire, { vostrel, kelto } }, { 1, vostrel, { fire, kelto } },
        { 2, kelto, { fire, vostrel } } };
    // n counts the cases so each gets different values: for n = 0 image size 2, visible, not bold,
    // background, font index 3, colours 0xFF000010 and 0xFF001000; for n = 1 size 3, hidden, bold,
    // no background, index 4, colours 0xFF000011 and 0xFF001001.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const TItemDisplayPanel::TValues values { 2 + n, n % 2 == 0, n % 2 == 1, n % 2 == 0, 3 + n,
            0xFF000010u + std::uint32_t(n), 0xFF001000u + std::uint32_t(n) };
        ++n;
        c.source->SetValues(values);
        f.Editor->CopySettings(c.mode);
        for (TItemDisplayPanel* target : c.targets)
            EXPECT_EQ(target->Values(), values);
    }
    // Only the panels change: the item each target panel holds keeps its values, and each size label
    // reads its bar.
    f.Editor->sensClicked(*f.Detector);
    f.Editor->VostrelClicked(*f.VZones[0]);
    f.Editor->KeltoClicked(*f.KZones[0]);
    // The look of an intruder item: image size, font size, bold, caption visible and background;
    // for Detector only three of these are compared.
    const auto look = [](const TPlanItemPresentation& item) {
        return std::make_tuple(
            item.ImageSize, item.FontSize(), item.textBold(), item.textVisible(), item.hasBackground());
    };
    const auto vostrelLook = look(*f.VZones[0]);
    const auto keltoLook = look(*f.KZones[0]);
    const auto detectorLook
        = std::make_tuple(f.Detector->ImageSize(), f.Detector->FontSize(), f.Detector->textBold());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Size 8 is shown on the source panel; each target's percent label must read "8%" after
        // the copy, so a copy moves the label along with the bar.
        c.source->ShowValues({ 8, false, true, false, 7, 0xFF000020u, 0xFF002000u });
        f.Editor->CopySettings(c.mode);
        for (TItemDisplayPanel* target : c.targets)
            EXPECT_EQ(target->Percent->text(), QStringLiteral("8%"));
        EXPECT_EQ(look(*f.VZones[0]), vostrelLook);
        EXPECT_EQ(look(*f.KZones[0]), keltoLook);
        EXPECT_EQ(std::make_tuple(f.Detector->ImageSize(), f.Detector->FontSize(), f.Detector->textBold()),
            detectorLook);
    }
}

TEST(PropertyEditor, KeltoZoneTypes)
{
    EditorSite f;
    TItemDisplayPanel& k = *f.Editor->KeltoItemPanel();
    f.Editor->KeltoClicked(*f.KZones[0]);
    // Stored type code "50" reads as the "KELTO MC" entry of the type list.
    EXPECT_EQ(k.TypeCombo->currentText(), QStringLiteral("KELTO MC"));
    // A stored code the table lacks reads as the "UNKNOWN" entry; Apply writes the chosen entry's code.
    f.KZones[1]->ZoneType = QStringLiteral("ZZ");
    f.Editor->KeltoClicked(*f.KZones[1]);
    EXPECT_EQ(k.TypeCombo->currentText(), QStringLiteral("UNKNOWN"));
    k.TypeCombo->setCurrentText(QStringLiteral("KELTO PIR"));
    // The name field is emptied so Apply changes the type and not the name; "KELTO PIR" is
    // expected to store "60".
    k.CustomName->clear();
    k.Apply->click();
    EXPECT_EQ(f.KZones[1]->ZoneType, QStringLiteral("60"));
    EXPECT_FALSE(f.KZones[1]->Icon().isNull()) << "the type picture, or the unknown one";

    // Apply to all with the siren held: the display values go to the plan's sirens alone; no zone takes
    // the siren's type, picture, picture file or values, and names stay.
    QImage window(8, 8, QImage::Format_ARGB32);
    window.fill(QColor(0, 128, 0));
    f.KZones[0]->SetImageBitmap(window);
    f.KZones[0]->Filename = QStringLiteral("config/images/window.png");
    const int zoneSize = f.KZones[0]->ImageSize;
    f.Siren->Filename = QStringLiteral("config/images/bell.png");
    f.Editor->KeltoClicked(*f.Siren);
    // The siren's stored "41" reads as "KELTO SR".
    EXPECT_EQ(k.TypeCombo->currentText(), QStringLiteral("KELTO SR"));
    k.CustomName->clear();
    // The size is moved to 6 or 7, whichever differs from zone 0's size, so a leak to the zone
    // would show.
    k.SizeBar->setValue(zoneSize == 7 ? 6 : 7);
    EXPECT_EQ(k.Percent->text(), QString::number(k.SizeBar->value()) + QLatin1Char('%'));
    k.ApplyToAll->click();
    EXPECT_EQ(f.Siren->ZoneType, QStringLiteral("41"));
    EXPECT_EQ(f.Siren->ImageSize, k.SizeBar->value());
    EXPECT_EQ(f.Siren->Filename, QStringLiteral("config/images/bell.png"));
    EXPECT_EQ(f.KZones[0]->ZoneType, QStringLiteral("50"));
    EXPECT_EQ(f.KZones[1]->ZoneType, QStringLiteral("60"));
    EXPECT_EQ(f.KZones[0]->Filename, QStringLiteral("config/images/window.png"));
    EXPECT_EQ(f.KZones[0]->Icon().pixelColor(4, 4), QColor(0, 128, 0));
    EXPECT_EQ(f.KZones[0]->ImageSize, zoneSize);
    EXPECT_EQ(f.KZones[0]->CustomName(), f.KZones[0]->Name);

    // With a zone held, both zones take the values and each keeps its own type and picture.
    f.Editor->KeltoClicked(*f.KZones[1]);
    k.SizeBar->setValue(5);
    k.ApplyToAll->click();
    for (TKeltoZone* z : f.KZones)
        EXPECT_EQ(z->ImageSize, 5);
    EXPECT_EQ(f.KZones[0]->ZoneType, QStringLiteral("50"));
    EXPECT_EQ(f.KZones[0]->Icon().pixelColor(4, 4), QColor(0, 128, 0));
    EXPECT_EQ(f.KZones[1]->ZoneType, QStringLiteral("60"));
    EXPECT_NE(f.Siren->ImageSize, 5);
}

TEST(PropertyEditor, PickedPicturesAreCheckedAndKeptUnderTheItemsOwnName)
{
    EditorSite f;
    // Files are written under "pics" in the working directory.
    QDir().mkpath(QStringLiteral("pics"));
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QStringLiteral("pics/icon.png")));
    QFile big(QStringLiteral("pics/big.png"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 204801 bytes is one more than 200 × 1024; it is expected refused like the file that is not a
    // picture and the path that does not exist.
    big.write(QByteArray(204801, 'x'));
    big.close();
    QFile junk(QStringLiteral("pics/junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();

    struct Kind {
        const char* name;
        std::function<void()> select;
        std::function<void()> load;
        std::function<QString()> filename;
        std::function<QImage()> icon;
        QUuid id;
    };
    const Kind kinds[] = {
        { "detector", [&] { f.Editor->sensClicked(*f.Detector); }, [&] { f.Editor->Button5Click(); },
            [&] { return f.Detector->Filename(); }, [&] { return f.Detector->Icon(); }, f.Detector->ID() },
        { "vostrel zone", [&] { f.Editor->VostrelClicked(*f.VZones[0]); },
            [&] { f.Editor->Vostrel_LoadImageBtnClick(); }, [&] { return f.VZones[0]->Filename; },
            [&] { return f.VZones[0]->Icon(); }, f.VZones[0]->ID },
        { "kelto siren", [&] { f.Editor->KeltoClicked(*f.Siren); }, [&] { f.Editor->LoadImageButtonClick(); },
            [&] { return f.Siren->Filename; }, [&] { return f.Siren->Icon(); }, f.Siren->ID },
    };
    // For each kind: three refused picks, each with exactly one error and no change of file name;
    // a cancelled pick with no error and no change; then a valid pick stored under the item's own
    // ID.
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        kind.select();
        const QString before = kind.filename();
        for (const char* refused : { "pics/big.png", "pics/junk.png", "pics/missing.png" }) {
            f.Errors.clear();
            f.Picked = QString::fromLatin1(refused);
            kind.load();
            EXPECT_EQ(f.Errors.size(), 1) << refused;
            EXPECT_EQ(kind.filename(), before) << refused;
        }
        f.Errors.clear();
        f.Picked.clear(); // cancelled
        kind.load();
        EXPECT_EQ(f.Errors, QStringList());
        EXPECT_EQ(kind.filename(), before);
        f.Picked = QStringLiteral("pics/icon.png");
        kind.load();
        // The kept copy is named by the item's ID, upper-cased with braces, under config/images,
        // whatever the picked file was called; the icon shows the red picture.
        EXPECT_EQ(kind.filename(),
            QStringLiteral("config/images/") + kind.id.toString(QUuid::WithBraces).toUpper() + ".png");
        EXPECT_EQ(kind.icon().pixelColor(1, 1), QColor(Qt::red));
    }
}

TEST(PropertyEditor, ItemPanelsFollowThePlanView)
{
    EditorSite f;
    // A click on an item whose plan shows one of its sub-zones alone brings the whole plan back, unless
    // the item is drawn in that sub-zone.
    TVirtualZoneSubObject hall;
    // A sub-zone is shown alone and none of the three items lies in it yet, so each click shows
    // plan A again.
    f.ShownSub = &hall;
    f.Editor->VostrelClicked(*f.VZones[0]);
    f.Editor->KeltoClicked(*f.Siren);
    f.Editor->sensClicked(*f.Detector);
    EXPECT_EQ(f.Shows, QStringList({ QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("A") }));
    f.Shows.clear();
    // Once Detector lies in that sub-zone, clicking it shows no plan.
    f.Detector->SetSubZoneId(hall.ID);
    f.Editor->sensClicked(*f.Detector);
    EXPECT_EQ(f.Shows, QStringList());
    f.ShownSub = nullptr;

    // Another plan shown: an item panel closes unless its item lies on that plan; the same plan shown
    // again (a resize, a zoom) leaves it open, and so does another plan for a panel of no item.
    struct TCase {
        const char* name;
        std::function<void()> click;
        QWidget* panel;
        bool staysOnB;
    };
    // "detector of B" stays on B because clicking it makes B the shown plan, so its item lies on
    // the plan shown next; the fire zone panel holds no plan item and stays open.
    const TCase cases[] = {
        { "detector of A", [&] { f.Editor->sensClicked(*f.Detector); }, f.Editor->SensorPanel(), false },
        { "detector of B", [&] { f.Editor->sensClicked(*f.Other); }, f.Editor->SensorPanel(), true },
        { "Vostrel zone", [&] { f.Editor->VostrelClicked(*f.VZones[0]); }, f.Editor->VostrelItemPanel(),
            false },
        { "Kelto siren", [&] { f.Editor->KeltoClicked(*f.Siren); }, f.Editor->KeltoItemPanel(), false },
        { "fire zone", [&] { f.Editor->ZoneClick(*f.Zone); }, f.Editor->ZonePanel(), true },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        f.Shown = f.PlanA.get();
        // Each case starts with plan A shown and reported to the editor.
        f.Editor->PlanShown(f.PlanA.get());
        c.click();
        // f.Shown is reported after the click because a click may change it: after "detector of B"
        // it is B.
        f.Editor->PlanShown(f.Shown);
        ASSERT_EQ(f.Visible(), c.panel);
        // Reporting the same plan again stands in for a resize or zoom; the panel must stay.
        f.Editor->PlanShown(f.Shown);
        EXPECT_EQ(f.Visible(), c.panel);
        f.Shown = f.PlanB.get();
        f.Editor->PlanShown(f.PlanB.get());
        EXPECT_EQ(f.Visible(), c.staysOnB ? c.panel : nullptr);
    }
}

TEST(PropertyEditor, ZoneClickOffersSubzonesOnlyForThePlansOwnZone)
{
    EditorSite f;
    const struct {
        const char* name;
        bool planOfOtherZone;
        bool shown;
    } cases[] = { { "plan without a zone", false, true }, { "plan of another zone", true, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null ZoneID makes a plan of no zone; a fresh ID a plan of another zone.
        f.PlanA->ZoneID = c.planOfOtherZone ? QUuid::createUuid() : QUuid();
        f.Editor->ZoneClick(*f.Zone);
        EXPECT_EQ(f.Visible(), f.Editor->ZonePanel());
        // Role 1 is reported for a zone, against 2 for a device.
        EXPECT_EQ(f.Role, 1);
        EXPECT_EQ(f.SubzoneButton, c.shown);
    }
    // The plan now belongs to the clicked zone, so the sub-zone button is offered.
    f.PlanA->ZoneID = f.Zone->ID();
    f.Editor->ZoneClick(*f.Zone);
    EXPECT_TRUE(f.SubzoneButton);
    f.Find<QLineEdit>("ZoneName_edit")->setText(QStringLiteral("Entrance"));
    // Enter in the zone's name field renames it, rebuilds its row with zone index 7 as "[ 07 ]"
    // and closes the zone panel.
    pressEnter(f.Find<QLineEdit>("ZoneName_edit"));
    EXPECT_EQ(f.Zone->CustomName(), QStringLiteral("Entrance"));
    EXPECT_EQ(f.RowText(f.Zone), QStringLiteral("[ 07 ] Entrance"));
    EXPECT_EQ(f.Visible(), nullptr);
    // A device click hides the sub-zone button again.
    f.Editor->sensClicked(*f.Detector);
    EXPECT_FALSE(f.SubzoneButton);
}

TEST(PropertyEditor, SelectionsOfARemovedPanelEnd)
{
    EditorSite f;
    f.Editor->VostrelClicked(*f.VPGMs[0]);
    // Forgetting the Vostrel panel clears the output selection and closes its panel.
    f.Editor->ForgetSelectionsOf(*f.VPanel);
    EXPECT_EQ(f.Editor->GlblVostrelObject().PGM(), nullptr);
    EXPECT_EQ(f.Visible(), nullptr);
    f.Editor->sensClicked(*f.Detector);
    f.Editor->KeltoClicked(*f.Siren);
    // Forgetting one family's panel leaves the other families' selections; the detector stays
    // selected until its own panel is forgotten.
    f.Editor->ForgetSelectionsOf(*f.KPanel);
    EXPECT_EQ(f.Editor->GlblKeltoObject().Siren(), nullptr);
    EXPECT_EQ(f.Editor->GlblSensorObject(), f.Detector);
    f.Editor->ForgetSelectionsOf(*f.FirePanel);
    EXPECT_EQ(f.Editor->GlblSensorObject(), nullptr);
    // Handlers without a selection do nothing.
    f.Editor->Apply_buttonClick();
    f.Editor->Vostrel_ApplyBtnClick();
    f.Editor->KeltoZoneApplyButtonClick();
    f.Editor->PanelName_saveBtnClick();
    EXPECT_EQ(f.Errors, QStringList());
}
