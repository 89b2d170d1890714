/*
 * Feeds Vostrel panel exports to TVostrelPanelImport::LoadVostrelWQF and checks the panels, areas,
 * zones, outputs, devices and users it builds. Load passes the root's second child element as the
 * section and turns a thrown EVantorError into its message, so an empty return means success.
 * Small builders (Prop, Item, Export, Areas, Zone) write WQF-shaped XML for edge cases, while
 * export files cover whole panels of the 16, 8 and 99 kinds. The checks pin down how area values
 * place a zone in areas, that a failing panel leaves no panel of its export, and that each load
 * gets new identifiers.
 */
#include "import/vostrel_panel_import.h"
#include "import_test_support.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_settings.h"
#include "model/vostrel/vostrel_panel.h"

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

// Skips the root's first child element; in Export that is INFO, so the section handed over is
// CONFIG with the panel items.
QDomElement Section(const QDomDocument& document)
{
    return document.documentElement().firstChildElement().nextSiblingElement();
}

QString Load(TImportSite& site, TRecordingSink& sink, const QDomDocument& document, const QString& typeId)
{
    try {
        // A new importer per call; typeId names the items taken as panels, and an empty one finds
        // none.
        TVostrelPanelImport(site.master, sink).LoadVostrelWQF(Section(document), typeId);
    } catch (const EVantorError& e) {
        return e.Message();
    }
    return {};
}

QString Prop(const QString& id, const QString& value)
{
    // Both values are inserted as they are, with no XML escaping.
    return QStringLiteral("<PROPERTY ID=\"%1\" VALUE=\"%2\"/>").arg(id, value);
}

QString Item(const QString& id, const QString& body)
{
    return QStringLiteral("<ITEM ID=\"%1\">%2</ITEM>").arg(id, body);
}

// A Vostrel16 export of panels, each given as its body.
QDomDocument Export(const QStringList& panels)
{
    // Each body is wrapped as a VOSTREL16_VOSTREL item, so these documents only hold Vostrel16
    // panels.
    QString body;
    for (const QString& panel : panels)
        body += Item(QStringLiteral("VOSTREL16_VOSTREL"), panel);
    return Document(
        QStringLiteral("<WQF><INFO ID=\"I\"/><CONFIG ID=\"C\">") + body + QStringLiteral("</CONFIG></WQF>"));
}

// Builds count unnamed areas; three are enough for every area value the tests use.
QString Areas(int count)
{
    QString areas;
    for (int i = 0; i < count; ++i)
        areas += Item(QStringLiteral("VOSTREL16_AREA"), Prop(QStringLiteral("NAME"), QString()));
    return Item(QStringLiteral("VOSTREL16_AREAS"), areas);
}

// Every zone gets TYPE "01", then AREAS1, AREAS2 and so on from the values in order; an empty list
// gives a zone with no area values.
QString Zone(const QStringList& areaValues)
{
    QString body = Prop(QStringLiteral("TYPE"), QStringLiteral("01"));
    for (int i = 0; i < areaValues.size(); ++i)
        body += Prop(QStringLiteral("AREAS%1").arg(i + 1), areaValues[i]);
    return Item(QStringLiteral("VOSTREL16_ZONE"), body);
}

// Names of an area's zones in their order in that area.
QStringList ZoneNames(const TVostrelArea& area)
{
    QStringList names;
    for (const TVostrelZone* zone : area.VostrelZones())
        names << zone->Name;
    return names;
}

} // namespace

TEST(VostrelPanelImport, Vostrel16ExportWithItsAreasUsersItemsAndRecords)
{
    TImportSite site;
    TRecordingSink sink;
    ASSERT_EQ(Load(site, sink, ExportDocument(QStringLiteral("vostrel16_site.wqf")),
                  QStringLiteral("VOSTREL16_VOSTREL")),
        QString());
    // The export holds one panel, typed and named from its item prefix.
    ASSERT_EQ(site.vostrel.VostrelPanels().size(), 1);
    const TVostrelPanel& panel = *site.vostrel.VostrelPanels().first();
    EXPECT_EQ(panel.PanelType, QStringLiteral("VOSTREL16"));
    EXPECT_EQ(panel.PanelName, QStringLiteral("VOSTREL16"));
    EXPECT_EQ(panel.PCID, QStringLiteral("7390")); // the default, not the export's remote-link PC ID
    EXPECT_EQ(panel.IP, QString());
    EXPECT_EQ(panel.Port, 0);
    EXPECT_FALSE(panel.CreatedGui);
    ASSERT_TRUE(panel.VostrelGeneralSettings && panel.VostrelGeneralSettings->VostrelCodes);
    ASSERT_TRUE(panel.VostrelGeneralSettings->VostrelSystemSettings);
    ASSERT_TRUE(panel.VostrelTimeSlots);
    EXPECT_EQ(panel.VostrelTimeSlots->VostrelTimeSlotSettings->VostrelTimeSlotList.size(), 1u);
    ASSERT_TRUE(panel.VostrelCommunicator);
    EXPECT_EQ(panel.VostrelCommunicator->AlarmDelay, QStringLiteral("5"));
    EXPECT_EQ(panel.VostrelCommunicator->UDLSettings->PanelID, QStringLiteral("0001"));

    // Areas take their place from the order they are read in.
    ASSERT_EQ(panel.VostrelAreas().size(), 2u);
    const TVostrelArea& ground = *panel.VostrelAreas()[0];
    const TVostrelArea& second = *panel.VostrelAreas()[1];
    EXPECT_EQ(ground.Name, QStringLiteral("Ground"));
    EXPECT_EQ(ground.IndexPosition, 0); // the position read, whatever the export says
    EXPECT_EQ(ground.ExitTime, QStringLiteral("30"));
    EXPECT_EQ(second.Name, QString());
    EXPECT_EQ(second.IndexPosition, 1);
    EXPECT_EQ(second.AccLen, QStringLiteral("4")); // shared by the areas
    EXPECT_EQ(second.PanelID, panel.ID);

    ASSERT_EQ(panel.VostrelUsers.size(), 2u);
    EXPECT_EQ(panel.VostrelUsers[0]->Name, QStringLiteral("Master"));
    // A user's area values are kept as the export's strings, not turned into area links.
    EXPECT_EQ(panel.VostrelUsers[0]->Areas, (QStringList { QStringLiteral("03"), QStringLiteral("00") }));
    EXPECT_EQ(panel.VostrelUsers[0]->RcFunctionButtons, QStringList { QStringLiteral("A") });
    EXPECT_EQ(panel.VostrelUsers[1]->CodeSize(), QStringLiteral("6"));
    EXPECT_EQ(panel.VostrelUsers[1]->Code, QStringLiteral("654321"));

    // "03" puts Door into both areas as two objects; "02" puts Hall PIR into the second; a zone without
    // areas is in none; "01" then "zz" stops at "zz".
    EXPECT_EQ(
        ZoneNames(ground), (QStringList { QStringLiteral("Door"), QStringLiteral("ZONE 4"), QString() }));
    EXPECT_EQ(ZoneNames(second), (QStringList { QStringLiteral("Door"), QStringLiteral("Hall PIR") }));
    // Door and its copy are two objects with different IDs, but both keep index position 0 and
    // both are marked as having copies.
    const TVostrelZone& door = *ground.VostrelZones()[0];
    const TVostrelZone& doorCopy = *second.VostrelZones()[0];
    EXPECT_NE(door.ID, doorCopy.ID);
    EXPECT_EQ(door.indexPosition, 0);
    EXPECT_EQ(doorCopy.indexPosition, 0);
    EXPECT_TRUE(door.hasCopies);
    EXPECT_TRUE(doorCopy.hasCopies);
    EXPECT_EQ(door.AreaID, ground.ID);
    EXPECT_EQ(doorCopy.AreaID, second.ID);
    EXPECT_EQ(doorCopy.PanelID, panel.ID);
    EXPECT_EQ(door.MODS, (QStringList { QStringLiteral("1"), QStringLiteral("0") }));
    EXPECT_EQ(door.AttributesS1, QStringLiteral("40"));
    EXPECT_EQ(door.ZoneSettings().ConnectionType(), QStringLiteral("2"));
    EXPECT_TRUE(second.VostrelZones()[1]->hasCopies); // the second area only
    EXPECT_EQ(second.VostrelZones()[1]->indexPosition, 1);
    EXPECT_FALSE(ground.VostrelZones()[1]->hasCopies);
    // The zone named "ZONE 4" sits at index position 3 and, being in the first area alone, is not
    // marked as a copy.
    EXPECT_EQ(ground.VostrelZones()[1]->indexPosition, 3);

    ASSERT_EQ(ground.VostrelPGMs().size(), 1);
    ASSERT_EQ(second.VostrelPGMs().size(), 1);
    EXPECT_EQ(ground.VostrelPGMs()[0]->PGM4Mode, QStringLiteral("2"));
    EXPECT_EQ(ground.VostrelPGMs()[0]->ActEvent, QStringLiteral("11"));
    // The output in the second area keeps index position 1, its place among the outputs.
    EXPECT_EQ(second.VostrelPGMs()[0]->indexPosition, 1);
    ASSERT_EQ(second.VostrelDevices().size(), 1);
    EXPECT_TRUE(ground.VostrelDevices().isEmpty());
    EXPECT_EQ(second.VostrelDevices()[0]->Fields, (QStringList { QStringLiteral("7"), QStringLiteral("8") }));
    EXPECT_EQ(second.VostrelDevices()[0]->DeviceType, QStringLiteral("KEYPAD"));

    // A successful load sends only BuildVostrelTree to the sink.
    EXPECT_EQ(sink.Calls, QStringList { QStringLiteral("BuildVostrelTree") });
    EXPECT_TRUE(sink.Progress.contains(QStringLiteral("L|0|1|VOSTREL16/|Ground|")));
}

TEST(VostrelPanelImport, Vostrel8PutsEveryItemIntoItsOneArea)
{
    TImportSite site;
    TRecordingSink sink;
    // With no PC ID taken from the export, the panel gets the one stored under
    // KeyDefaultPanelPcId.
    TVantorSettings::SetValue(TVantorSettings::KeyDefaultPanelPcId, QStringLiteral("4321"));
    ASSERT_EQ(Load(site, sink, ExportDocument(QStringLiteral("vostrel8_site.wqf")),
                  QStringLiteral("VOSTREL8_VOSTREL")),
        QString());
    const TVostrelPanel& panel = *site.vostrel.VostrelPanels().first();
    EXPECT_EQ(panel.PCID, QStringLiteral("4321"));
    ASSERT_EQ(panel.VostrelAreas().size(), 1u);
    const TVostrelArea& area = *panel.VostrelAreas()[0];
    EXPECT_EQ(area.Name, QStringLiteral("Loft"));
    ASSERT_EQ(area.VostrelZones().size(), 2);
    const QString areaId = TValueText::GuidToText(area.ID);
    // On a Vostrel8 panel every zone goes into the single area whatever its area value: the
    // export's values are kept and the area's GUID text is added after them.
    EXPECT_EQ(area.VostrelZones()[0]->Areas, (QStringList { QStringLiteral("05"), areaId }));
    EXPECT_EQ(area.VostrelZones()[1]->Areas, QStringList { areaId });
    EXPECT_EQ(area.VostrelPGMs().size(), 1);
}

TEST(VostrelPanelImport, Vostrel99ExportNamesItsItemsByItsOwnPrefix)
{
    TImportSite site;
    TRecordingSink sink;
    ASSERT_EQ(Load(site, sink, ExportDocument(QStringLiteral("vostrel99_office.wqf")),
                  QStringLiteral("VOSTREL99_VOSTREL")),
        QString());
    ASSERT_EQ(site.vostrel.VostrelPanels().size(), 1);
    const TVostrelPanel& panel = *site.vostrel.VostrelPanels().first();
    EXPECT_EQ(panel.PanelType, QStringLiteral("VOSTREL99"));
    EXPECT_EQ(panel.PanelName, QStringLiteral("VOSTREL99"));
    EXPECT_EQ(panel.IP, QString());
    ASSERT_EQ(panel.VostrelAreas().size(), 3u);
    const TVostrelArea& office = *panel.VostrelAreas()[0];
    const TVostrelArea& attic = *panel.VostrelAreas()[1];
    const TVostrelArea& lab = *panel.VostrelAreas()[2];
    EXPECT_EQ(ZoneNames(office), QStringList { QStringLiteral("Corridor") });
    EXPECT_TRUE(attic.VostrelZones().isEmpty());
    // The "05" zone is in the first and third areas and not the second, so the attic stays empty.
    EXPECT_EQ(ZoneNames(lab), (QStringList { QStringLiteral("Corridor"), QStringLiteral("ZONE 2") }));
    // "05": the zone itself in the first area and a copy of its own in the third, both marked as copies.
    const TVostrelZone& corridor = *office.VostrelZones()[0];
    const TVostrelZone& copy = *lab.VostrelZones()[0];
    EXPECT_NE(corridor.ID, copy.ID);
    EXPECT_EQ(corridor.indexPosition, copy.indexPosition);
    EXPECT_TRUE(corridor.hasCopies && copy.hasCopies);
    EXPECT_EQ(corridor.AreaID, office.ID);
    EXPECT_EQ(copy.AreaID, lab.ID);
    EXPECT_EQ(copy.PanelID, panel.ID);
    ASSERT_EQ(office.VostrelPGMs().size(), 1);
    EXPECT_EQ(office.VostrelPGMs()[0]->PGM4Mode, QStringLiteral("1"));
}

TEST(VostrelPanelImport, AreaValuesPickTheAreas)
{
    struct Case {
        QStringList values;
        QList<int> zonesPerArea;
        bool hasCopies;
    };
    // Each case pairs the area values with the zone count expected in each of three areas and its
    // copy mark. "01", "02" and "04" pick areas one, two and three, "07" all three. Reading stops
    // at the first value that is no number ("zz"), "-1" and "0" pick nothing, and a zone placed in
    // any area past the first is marked as having copies, even when that is its only area ("04").
    const QList<Case> cases {
        { {}, { 0, 0, 0 }, false },
        { { QStringLiteral("0") }, { 0, 0, 0 }, false },
        { { QStringLiteral("01"), QStringLiteral("zz") }, { 1, 0, 0 }, false },
        { { QStringLiteral("zz"), QStringLiteral("01") }, { 0, 0, 0 }, false },
        { { QStringLiteral("-1") }, { 0, 0, 0 }, false },
        { { QStringLiteral("04") }, { 0, 0, 1 }, true },
        { { QStringLiteral("07") }, { 1, 1, 1 }, true },
        { { QStringLiteral("00"), QStringLiteral("00") }, { 0, 0, 0 }, false },
    };
    for (const Case& c : cases) {
        TImportSite site;
        TRecordingSink sink;
        // One panel with three areas and a single zone built from the case's values.
        const QDomDocument document
            = Export({ Areas(3) + Item(QStringLiteral("VOSTREL16_ZONES"), Zone(c.values)) });
        ASSERT_EQ(Load(site, sink, document, QStringLiteral("VOSTREL16_VOSTREL")), QString())
            << c.values.join(',').toStdString();
        const TVostrelPanel& panel = *site.vostrel.VostrelPanels().first();
        for (int i = 0; i < 3; ++i) {
            const TVostrelArea& area = *panel.VostrelAreas()[static_cast<std::size_t>(i)];
            EXPECT_EQ(area.VostrelZones().size(), c.zonesPerArea[i])
                << c.values.join(',').toStdString() << " area " << i;
            for (const TVostrelZone* zone : area.VostrelZones())
                EXPECT_EQ(zone->hasCopies, c.hasCopies);
        }
    }
}

TEST(VostrelPanelImport, AFailingPanelAddsNoPanelOfTheExport)
{
    struct Case {
        const char* what;
        QStringList panels;
        QString message;
        bool prefixOnly = false;
    };
    // A panel whose zone goes into its only area; put first, it shows that a later failing panel
    // removes it as well.
    const QString good = Areas(1) + Item(QStringLiteral("VOSTREL16_ZONES"), Zone({ QStringLiteral("01") }));
    // For the "beyond" cases only the start of the message is fixed and something must follow it.
    // Names are hex text ("4100" reads as "A"), and "4G00" fails with the message naming "$004G".
    const QList<Case> cases {
        { "zone beyond the areas",
            { good, Areas(1) + Item(QStringLiteral("VOSTREL16_ZONES"), Zone({ QStringLiteral("02") })) },
            QStringLiteral("Error attaching zone to area "), true },
        { "copy beyond the areas",
            { good, Areas(1) + Item(QStringLiteral("VOSTREL16_ZONES"), Zone({ QStringLiteral("03") })) },
            QStringLiteral("Error create and attach zone to area "), true },
        { "output beyond the areas",
            { Areas(1)
                + Item(QStringLiteral("VOSTREL16_OUTPUTS"),
                    Item(QStringLiteral("VOSTREL16_PGM"),
                        Prop(QStringLiteral("AREAS1"), QStringLiteral("10")))) },
            QStringLiteral("Error attaching PGM to area "), true },
        { "zone name not hexadecimal",
            { good,
                Areas(1)
                    + Item(QStringLiteral("VOSTREL16_ZONES"),
                        Item(QStringLiteral("VOSTREL16_ZONE"),
                            Prop(QStringLiteral("NAME"), QStringLiteral("4G00")))) },
            QStringLiteral("'$004G' is not a valid integer value") },
        { "communicator without its remote-link part",
            { good,
                Item(QStringLiteral("VOSTREL16_COMMUNICATOR"),
                    Item(QStringLiteral("VOSTREL16_PHONENUMBER_SETTINGS"), QString())
                        + Item(QStringLiteral("VOSTREL16_VOICEDIALER"), QString())) },
            QStringLiteral("ERROR: Could not find UDL Settings") },
    };
    for (const Case& c : cases) {
        TImportSite site;
        TRecordingSink sink;
        const QString message = Load(site, sink, Export(c.panels), QStringLiteral("VOSTREL16_VOSTREL"));
        if (c.prefixOnly)
            EXPECT_TRUE(message.startsWith(c.message) && message.size() > c.message.size())
                << c.what << ": " << message.toStdString();
        else
            EXPECT_EQ(message, c.message) << c.what;
        // A failure leaves no panel of the export and no sink call at all, not even the tree
        // rebuild that an empty export gets.
        EXPECT_TRUE(site.vostrel.VostrelPanels().isEmpty()) << c.what;
        EXPECT_TRUE(sink.Calls.isEmpty()) << c.what;
    }

    // A Vostrel8 panel without an area cannot hold its first item.
    TImportSite site;
    TRecordingSink sink;
    const QDomDocument noArea = Document(QStringLiteral("<WQF><I ID=\"I\"/><C ID=\"C\">")
        + Item(QStringLiteral("VOSTREL8_VOSTREL"),
            Item(QStringLiteral("VOSTREL8_ZONES"), Item(QStringLiteral("VOSTREL8_ZONE"), QString())))
        + QStringLiteral("</C></WQF>"));
    EXPECT_FALSE(Load(site, sink, noArea, QStringLiteral("VOSTREL8_VOSTREL")).isEmpty());
    EXPECT_TRUE(site.vostrel.VostrelPanels().isEmpty());
    // The same document with no type ID matches no panel item and ends with "no_panels_found".
    EXPECT_EQ(Load(site, sink, noArea, QString()), QStringLiteral("no_panels_found"));
}

TEST(VostrelPanelImport, SectionsWithNoneOrSeveralPanels)
{
    TImportSite site;
    TRecordingSink sink;
    ASSERT_EQ(Load(site, sink, Export({}), QStringLiteral("VOSTREL16_VOSTREL")), QString());
    EXPECT_TRUE(site.vostrel.VostrelPanels().isEmpty());
    EXPECT_EQ(
        sink.Calls, QStringList { QStringLiteral("BuildVostrelTree") }); // the tree is rebuilt all the same

    // Area names are hex text, so "4100" reads as "A" and "4200" as "B".
    const QString one = Item(QStringLiteral("VOSTREL16_AREAS"),
        Item(QStringLiteral("VOSTREL16_AREA"), Prop(QStringLiteral("NAME"), QStringLiteral("4100"))));
    const QString two = Item(QStringLiteral("VOSTREL16_AREAS"),
        Item(QStringLiteral("VOSTREL16_AREA"), Prop(QStringLiteral("NAME"), QStringLiteral("4200"))));
    // Two panels from one export and a third from a second load of the first panel's body; the
    // sink keeps adding calls across these loads.
    ASSERT_EQ(Load(site, sink, Export({ one, two }), QStringLiteral("VOSTREL16_VOSTREL")), QString());
    ASSERT_EQ(Load(site, sink, Export({ one }), QStringLiteral("VOSTREL16_VOSTREL")), QString());
    ASSERT_EQ(site.vostrel.VostrelPanels().size(), 3);
    EXPECT_EQ(site.vostrel.VostrelPanels()[0]->VostrelAreas()[0]->Name, QStringLiteral("A"));
    EXPECT_EQ(site.vostrel.VostrelPanels()[1]->VostrelAreas()[0]->Name, QStringLiteral("B"));
    // Loading the same body again gives the panel and its area new GUIDs.
    EXPECT_NE(site.vostrel.VostrelPanels()[0]->ID, site.vostrel.VostrelPanels()[2]->ID);
    EXPECT_NE(site.vostrel.VostrelPanels()[0]->VostrelAreas()[0]->ID,
        site.vostrel.VostrelPanels()[2]->VostrelAreas()[0]->ID);
}
