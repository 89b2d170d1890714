/*
 * Tests the four fire panel importers on exports read from the data folder or built inline, then
 * checks the panels, zones and detectors added to the site and the calls the sink recorded. Prop,
 * Item and Export build the nested ITEM and PROPERTY markup, and Felk8Head, Device and Loops put
 * panel sections together from them. Import picks the importer by panel type and turns an
 * EVantorError into its message, so an empty string means success. SensorSummary flattens each
 * detector into one string, which lets a test compare zone membership, fields and order in one
 * step.
 */
#include "import/fire_panel_import.h"
#include "import_test_support.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/services/vantor_error.h"

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

// The multi-argument arg fills both markers in one pass, so a marker inside id is never filled by
// value. Both texts go into the markup as they are, so callers pass only text that needs no XML
// escaping.
QString Prop(const QString& id, const QString& value)
{
    return QStringLiteral("<PROPERTY ID=\"%1\" VALUE=\"%2\"/>").arg(id, value);
}

// Nesting Item calls gives the item tree of an export, with the body placed verbatim between the
// tags.
QString Item(const QString& id, const QString& body)
{
    return QStringLiteral("<ITEM ID=\"%1\">%2</ITEM>").arg(id, body);
}

// The panel item sits inside CONFIG, after an empty INFO item. Import hands the WQF root element
// to the importer.
QString Export(const QString& panelType, const QString& body)
{
    return QStringLiteral("<WQF><INFO ID=\"WQF_INFO\"/><CONFIG ID=\"WQF_CONFIG\">") + Item(panelType, body)
        + QStringLiteral("</CONFIG></WQF>");
}

// A Felk8 network item (name "Main", 192.168.0.1, the given port) and one zone.
QString Felk8Head(const QString& port = QStringLiteral("F601"))
{
    // A null port leaves the Port property out, which the "without port" failure case needs. An
    // empty but non-null string would still add a Port property whose value is empty.
    return Item(QStringLiteral("FELK8_NETWORK"),
               Prop(QStringLiteral("Name"), QStringLiteral("4D00610069006E00"))
                   + Prop(QStringLiteral("HostIP"), QStringLiteral("C0A80001"))
                   + (port.isNull() ? QString() : Prop(QStringLiteral("Port"), port)))
        + Item(QStringLiteral("FELK8_ZONES"),
            Item(QStringLiteral("FELK8_ZONE"), Prop(QStringLiteral("ZONENAME"), QStringLiteral("5A003100"))));
}

// The ZONE property always comes first and any extra properties follow it. The id names the device
// item, for example FELK8_OT200.
QString Device(const QString& id, const QString& zone, const QString& extra = QString())
{
    return Item(id, Prop(QStringLiteral("ZONE"), zone) + extra);
}

QString Loops(const QString& prefix, const QString& elements)
{
    // There is a single loop, numbered 1, in MODE 1. For example, the prefix "FELK8" gives
    // FELK8_LOOPDEVICES holding FELK8_LNKLOOP1, with the elements inside it.
    return Item(prefix + QStringLiteral("_LOOPDEVICES"),
        Item(prefix + QStringLiteral("_LNKLOOP1"),
            Prop(QStringLiteral("MODE"), QStringLiteral("1")) + QStringLiteral("<ELEMENTS>") + elements
                + QStringLiteral("</ELEMENTS>")));
}

// Imports an export with the importer the panel type names; the failure's message, empty on success.
QString Import(
    TImportSite& site, TRecordingSink& sink, const QString& panelType, const QDomDocument& document)
{
    // A new importer is built on every call, so only the site and the sink carry state from one
    // import to the next.
    TFirePanelImport import(site.master, sink);
    try {
        const QDomElement root = document.documentElement();
        // Any type other than the three Felk names goes to the Tarvo importer, "TARVO_PANEL"
        // included.
        if (panelType == QLatin1String("FELK8_PANEL"))
            import.ImportFelk8Panel(root);
        else if (panelType == QLatin1String("FELK4_PANEL"))
            import.ImportFelk4Panel(root);
        else if (panelType == QLatin1String("FELK_PANEL"))
            import.ImportFelkPanel(root);
        else
            import.ImportTarvoPanel(root);
    } catch (const EVantorError& e) {
        // Only EVantorError is caught here. Any other exception reaches gtest and fails the test.
        return e.Message();
    }
    // The default empty string is what callers compare with QString() to assert success.
    return {};
}

QStringList SensorSummary(const TPanelObject& panel)
{
    QStringList out;
    // Zones come in panel order and detectors in zone order. The last field joins NumberinTview
    // and loopIndex with a slash, so detector 5 on loop 1 reads "5/1".
    for (const TzoneObject* zone : panel.Zones())
        for (const TsensorObject* s : zone->sensors())
            out << QStringLiteral("%1|%2|%3|%4|%5/%6")
                       .arg(zone->Name(), s->Name(), s->Model(), s->sensType(), s->NumberinTview(),
                           s->loopIndex());
    return out;
}

} // namespace

// Imports the Felk8 data file and checks the panel's fields, its three zones, one detector in
// detail, and what the sink saw.
TEST(FirePanelImport, Felk8ExportBecomesOnePanelWithItsZonesAndDetectors)
{
    TImportSite site;
    TRecordingSink sink;
    ASSERT_EQ(Import(site, sink, QStringLiteral("FELK8_PANEL"),
                  ExportDocument(QStringLiteral("felk8_main_hall.wqf"))),
        QString());

    // Each successful import adds exactly one panel to a site that started empty.
    ASSERT_EQ(site.master.Panels().size(), 1);
    const TPanelObject& panel = *site.master.Panels().first();
    EXPECT_EQ(panel.Name(), QStringLiteral("Main hall"));
    EXPECT_EQ(panel.IP(), QStringLiteral("192.168.1.10"));
    EXPECT_EQ(panel.port(), QStringLiteral("502")); // the export's 7000
    EXPECT_EQ(panel.mask(), QStringLiteral("255.255.255.0"));
    EXPECT_EQ(panel.PanelType(), TPanelObject::Felk8);
    EXPECT_FALSE(panel.Created());

    ASSERT_EQ(panel.Zones().size(), 3);
    // The second name, "ZONE " with its trailing space, is the fallback the importer gives that
    // zone. The third keeps a non-ASCII letter through decoding.
    const QStringList zoneNames { QStringLiteral("Lobby"), QStringLiteral("ZONE "), QStringLiteral("Störe") };
    for (int i = 0; i < 3; ++i) {
        const TzoneObject& zone = *panel.Zones()[i];
        EXPECT_EQ(zone.Name(), zoneNames[i]);
        // ZIndex counts from 0 as text, while xmlZoneIndex counts from 1. The third zone, for
        // example, has "2" and 3.
        EXPECT_EQ(zone.ZIndex(), QString::number(i));
        EXPECT_EQ(zone.xmlZoneIndex(), i + 1);
        EXPECT_EQ(zone.PanelID(), panel.ID());
        EXPECT_TRUE(zone.IsEnabled()); // each holds a detector
    }

    // The empty address, the item in zone 0 and the ones naming zones the export lacks are left out; the
    // empty loop 2 gives nothing. Detector numbers count every device item of the loop.
    EXPECT_EQ(SensorSummary(panel),
        (QStringList { QStringLiteral("Lobby|Smoke A|VT-OT200|41|1/1"),
            QStringLiteral("ZONE |Call point|VT-B20|20|5/1"), QStringLiteral("Störe|FELK8_T100|T100|24|3/1"),
            QStringLiteral("Störe|Boiler room|VT-S40|2F|2/3") }));
    // Smoke A is the first detector of the first zone, Lobby.
    const TsensorObject& smoke = *panel.Zones()[0]->sensors().first();
    EXPECT_EQ(smoke.SensorGroup(), QStringLiteral("FIRE"));
    EXPECT_EQ(smoke.CustomName(), QStringLiteral("Smoke A"));
    EXPECT_TRUE(smoke.isEnabled());
    EXPECT_FALSE(smoke.added());
    EXPECT_FALSE(smoke.IsSystemSensor());
    EXPECT_EQ(smoke.VzoneID_OLD(), -2);
    EXPECT_EQ(smoke.ImageSize(), 3);
    EXPECT_EQ(smoke.PanelID(), panel.ID());
    EXPECT_EQ(smoke.ZoneID(), panel.Zones()[0]->ID());

    // A clean import makes one window call and shows no error.
    EXPECT_EQ(sink.Calls, QStringList { QStringLiteral("SetUpWQF_UI") });
    // Progress lines read kind, current, overall, panel, zone and detector. The second expected
    // line shows detector 5 on loop 1 as "[005/1]", its number padded to three digits.
    EXPECT_TRUE(sink.Progress.contains(QStringLiteral("L|0|0|Main hall/192.168.1.10||")));
    EXPECT_TRUE(
        sink.Progress.contains(QStringLiteral("L|4|5|Main hall/192.168.1.10|ZONE |[005/1] Call point")));
}

// Imports Felk4, Tarvo, then the same Felk4 file again, and finally a Felk file. Every import
// appends a new panel and none replaces an earlier one.
TEST(FirePanelImport, EveryModelAndImportAddsAPanelOfItsOwn)
{
    TImportSite site;
    TRecordingSink sink;
    ASSERT_EQ(Import(site, sink, QStringLiteral("FELK4_PANEL"),
                  ExportDocument(QStringLiteral("felk4_kiosk_utf16.wqf"))),
        QString());
    ASSERT_EQ(Import(site, sink, QStringLiteral("TARVO_PANEL"),
                  ExportDocument(QStringLiteral("tarvo_east_wing.wqf"))),
        QString());
    ASSERT_EQ(Import(site, sink, QStringLiteral("FELK4_PANEL"),
                  ExportDocument(QStringLiteral("felk4_kiosk_utf16.wqf"))),
        QString());
    // The repeated Felk4 export gives a third panel rather than merging into the first.
    ASSERT_EQ(site.master.Panels().size(), 3);

    const TPanelObject& felk4 = *site.master.Panels()[0];
    EXPECT_EQ(felk4.Name(), QStringLiteral("Kiosk.")); // the last group has two digits
    EXPECT_EQ(felk4.IP(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(felk4.port(), QStringLiteral("1502"));
    EXPECT_EQ(felk4.mask(), QStringLiteral("255.255.255.0"));
    EXPECT_EQ(felk4.PanelType(), TPanelObject::Felk4);
    EXPECT_EQ(SensorSummary(felk4), QStringList { QStringLiteral("Garage|Loft|VT-O100|26|1/1") });

    const TPanelObject& tarvo = *site.master.Panels()[1];
    EXPECT_EQ(tarvo.Name(), QStringLiteral("East wing"));
    EXPECT_EQ(tarvo.IP(), QStringLiteral("192.168.10.20"));
    EXPECT_EQ(tarvo.mask(), QStringLiteral("255.255.0.0"));
    EXPECT_EQ(tarvo.port(), QStringLiteral("502"));
    EXPECT_EQ(tarvo.PanelType(), TPanelObject::Tarvo);
    ASSERT_EQ(tarvo.Zones().size(), 2);
    EXPECT_EQ(tarvo.Zones()[1]->Name(), QStringLiteral("ZONE DEFAULT")); // the name does not decode
    EXPECT_EQ(SensorSummary(tarvo), QStringList { QStringLiteral("ZONE DEFAULT|Kitchen|VT-OT200|41|2/2") });

    ASSERT_EQ(
        Import(site, sink, QStringLiteral("FELK_PANEL"), ExportDocument(QStringLiteral("felk_store.wqf"))),
        QString());
    ASSERT_EQ(site.master.Panels().size(), 4);
    // The Felk panel is at index 3 because it was appended after the three earlier panels.
    const TPanelObject& felk = *site.master.Panels()[3];
    EXPECT_EQ(felk.Name(), QStringLiteral("Store 2"));
    EXPECT_EQ(felk.IP(), QStringLiteral("10.0.1.2"));
    EXPECT_EQ(felk.port(), QStringLiteral("10001"));
    EXPECT_EQ(felk.mask(), QStringLiteral("255.255.254.0"));
    EXPECT_EQ(felk.PanelType(), TPanelObject::Felk);
    EXPECT_EQ(SensorSummary(felk),
        (QStringList { QStringLiteral("Sales floor|Till|VT-OT200|41|1/1"),
            QStringLiteral("Stock|Back door|VT-B20|20|3/1"),
            QStringLiteral("Stock|FELK_T100|T100|24|1/2") }));

    // The same export twice: two panels with identifiers of their own.
    EXPECT_NE(site.master.Panels()[0]->ID(), site.master.Panels()[2]->ID());
    // Detector identifiers are new on each import as well, not only panel identifiers.
    EXPECT_NE(site.master.Panels()[0]->Zones()[0]->sensors()[0]->ID(),
        site.master.Panels()[2]->Zones()[0]->sensors()[0]->ID());
    // Each of the four successful imports sets up the window once.
    EXPECT_EQ(sink.Calls.count(QStringLiteral("SetUpWQF_UI")), 4);
}

// Every case first imports a good Felk8 panel, then a broken export. The test checks the error
// message, that only the first panel remains, and that the window was not set up again.
TEST(FirePanelImport, FailuresNameTheirCauseAndLeaveTheSiteAsItWas)
{
    // The Felk importers join the outer and inner context with a carriage return. The Tarvo
    // messages below join them with spaces only.
    const QString CR = QStringLiteral("\r");
    const QString device = Device(QStringLiteral("FELK8_OT200"), QStringLiteral("1"),
        Prop(QStringLiteral("TYPE"), QStringLiteral("41")));
    struct Case {
        const char* what;
        QString panelType;
        QString body;
        QString message; // exact, or the beginning when prefixOnly
        // Used where the message ends in a detail that the case does not pin down.
        bool prefixOnly = false;
    };
    // The cases cover missing network, zones and loop items, bad ports, and text where hexadecimal
    // is expected, across all four panel types.
    const QList<Case> cases {
        { "Felk8 without network item", QStringLiteral("FELK8_PANEL"), Loops(QStringLiteral("FELK8"), device),
            QStringLiteral("Error Parsing FELK 8 WQF: ") + CR
                + QStringLiteral("Error setting FELK IP No FELK8_NETWORK") },
        { "Felk8 without port", QStringLiteral("FELK8_PANEL"),
            Felk8Head(QString()) + Loops(QStringLiteral("FELK8"), device),
            QStringLiteral("Error Parsing FELK 8 WQF: ") + CR + QStringLiteral("Error setting FELK IP "),
            true },
        { "Felk8 port of three digits", QStringLiteral("FELK8_PANEL"),
            Felk8Head(QStringLiteral("F61")) + Loops(QStringLiteral("FELK8"), device),
            QStringLiteral("Error Parsing FELK 8 WQF: ") + CR + QStringLiteral("Error setting FELK IP "),
            true },
        { "Felk8 without zones item", QStringLiteral("FELK8_PANEL"),
            Item(QStringLiteral("FELK8_NETWORK"), Prop(QStringLiteral("Port"), QStringLiteral("F601")))
                + Loops(QStringLiteral("FELK8"), device),
            QStringLiteral("Error Parsing FELK 8 WQF: ") + CR
                + QStringLiteral("Error finding FELK8_ZONES in WQF") },
        { "Felk8 without loop devices", QStringLiteral("FELK8_PANEL"), Felk8Head(),
            QStringLiteral("Error Parsing FELK 8 WQF: ") + CR
                + QStringLiteral("Error Could not find loop node") },
        { "Felk8 zone number not hexadecimal", QStringLiteral("FELK8_PANEL"),
            Felk8Head()
                + Loops(QStringLiteral("FELK8"), Device(QStringLiteral("FELK8_OT200"), QStringLiteral("1G"))),
            QStringLiteral("Error Parsing FELK 8 WQF: ") + CR
                + QStringLiteral("Error finding FELK 8 sensors: ") + CR
                + QStringLiteral("Error with sensors "),
            true },
        { "Felk8 type not hexadecimal", QStringLiteral("FELK8_PANEL"),
            Felk8Head()
                + Loops(QStringLiteral("FELK8"),
                    Device(QStringLiteral("FELK8_OT200"), QStringLiteral("1"),
                        Prop(QStringLiteral("TYPE"), QStringLiteral("4X")))),
            QStringLiteral("Error Parsing FELK 8 WQF: ") + CR
                + QStringLiteral("Error finding FELK 8 sensors: ") + CR
                + QStringLiteral("Error with sensors "),
            true },
        { "Felk4 without network item", QStringLiteral("FELK4_PANEL"), QString(),
            QStringLiteral("Error Parsing FELK 4 WQF: ") + CR
                + QStringLiteral("Error setting FELK IP No FELK4_NETWORK") },
        { "Felk without zones item", QStringLiteral("FELK_PANEL"),
            Item(QStringLiteral("FELK_NETWORK"), Prop(QStringLiteral("Port"), QStringLiteral("F601"))),
            QStringLiteral("Error Parsing FELK WQF: ") + CR
                + QStringLiteral("Error finding FELK_ZONES in WQF") },
        { "Tarvo without network item", QStringLiteral("TARVO_PANEL"), QString(),
            QStringLiteral("Error Parsing TARVO WQF No TARVO_NETWORK") },
        { "Tarvo address not hexadecimal", QStringLiteral("TARVO_PANEL"),
            Item(QStringLiteral("TARVO_NETWORK"), QString())
                + Item(QStringLiteral("LNK_LAN"),
                    Item(QStringLiteral("LNK_LAN_LAN_SETTINGS"),
                        Prop(QStringLiteral("LAN_IP_ADDRESS"), QStringLiteral("C0A8XX01")))),
            QStringLiteral("Error Parsing TARVO WQF Error setting TARVO IP "), true },
        { "Tarvo without loop devices", QStringLiteral("TARVO_PANEL"),
            Item(QStringLiteral("TARVO_NETWORK"), QString()) + Item(QStringLiteral("LNK_LAN"), QString())
                + Item(QStringLiteral("TARVO_ZONES"), QString()),
            QStringLiteral("Error Parsing TARVO WQF Error parsing tarvo sensors Error searching nodeLists "),
            true },
        { "Tarvo without loops", QStringLiteral("TARVO_PANEL"),
            Item(QStringLiteral("TARVO_NETWORK"), QString()) + Item(QStringLiteral("LNK_LAN"), QString())
                + Item(QStringLiteral("TARVO_ZONES"), QString())
                + Item(QStringLiteral("TARVO_LOOPDEVICES"), Prop(QStringLiteral("X"), QStringLiteral("1"))),
            QStringLiteral(
                "Error Parsing TARVO WQF Error parsing tarvo sensors Error could not find loop nodes ") },
    };
    // A fresh site and sink for each case keep the cases from affecting one another.
    for (const Case& c : cases) {
        TImportSite site;
        TRecordingSink sink;
        // A panel already in the site stays the only one.
        ASSERT_EQ(Import(site, sink, QStringLiteral("FELK8_PANEL"),
                      ExportDocument(QStringLiteral("felk8_main_hall.wqf"))),
            QString());
        // Clearing the calls from the setup import means the check below sees only the failing
        // import.
        sink.Calls.clear();
        const QString message = Import(site, sink, c.panelType, Document(Export(c.panelType, c.body)));
        // The message must be strictly longer than the prefix, so some detail has to follow it.
        if (c.prefixOnly)
            EXPECT_TRUE(message.startsWith(c.message) && message.size() > c.message.size())
                << c.what << ": " << message.toStdString();
        else
            EXPECT_EQ(message, c.message) << c.what;
        // A failed import leaves no partial panel behind.
        EXPECT_EQ(site.master.Panels().size(), 1) << c.what;
        EXPECT_FALSE(sink.Calls.contains(QStringLiteral("SetUpWQF_UI"))) << c.what;
    }
}

// Covers default panel names, a name that decodes to nothing, a zone without detectors, and a
// Tarvo export without a LAN item.
TEST(FirePanelImport, NamesAddressesAndLoopsAtTheirEdges)
{
    TImportSite site;
    TRecordingSink sink;
    // Two panels in the site already: a name that begins with "0000" gives the next default name.
    ASSERT_EQ(Import(site, sink, QStringLiteral("FELK8_PANEL"),
                  ExportDocument(QStringLiteral("felk8_main_hall.wqf"))),
        QString());
    ASSERT_EQ(Import(site, sink, QStringLiteral("FELK8_PANEL"),
                  ExportDocument(QStringLiteral("felk8_main_hall.wqf"))),
        QString());
    // The Felk4 network item has no HostIP. Its one zone has no properties, and its loop devices
    // item is empty.
    const QString felk4 = Item(QStringLiteral("FELK4_NETWORK"),
                              Prop(QStringLiteral("Name"), QStringLiteral("00004100"))
                                  + Prop(QStringLiteral("Port"), QStringLiteral("D007")))
        + Item(QStringLiteral("FELK4_ZONES"), Item(QStringLiteral("FELK4_ZONE"), QString()))
        + Item(QStringLiteral("FELK4_LOOPDEVICES"), QString());
    ASSERT_EQ(Import(site, sink, QStringLiteral("FELK4_PANEL"),
                  Document(Export(QStringLiteral("FELK4_PANEL"), felk4))),
        QString());
    const TPanelObject& third = *site.master.Panels()[2];
    // The third panel in the site gets the default name numbered 3, built from the panel type.
    EXPECT_EQ(third.Name(), QStringLiteral("FELK4 PANEL 3"));
    EXPECT_EQ(third.port(), QStringLiteral("2000")); // other ports stay as they are
    // There is no HostIP property, so the address stays empty without an error.
    EXPECT_EQ(third.IP(), QString());
    // A Felk export without loops: the panel and its zones, no detectors.
    ASSERT_EQ(third.Zones().size(), 1);
    EXPECT_EQ(third.Zones()[0]->Name(), QStringLiteral("ZONE "));
    EXPECT_TRUE(third.Zones()[0]->sensors().isEmpty());
    // A zone with no detectors is not enabled, while zones that hold one are.
    EXPECT_FALSE(third.Zones()[0]->IsEnabled());

    // A panel name that begins with "ffff" decodes to nothing: the name stays empty.
    const QString ffff = Item(QStringLiteral("FELK_NETWORK"),
                             Prop(QStringLiteral("Name"), QStringLiteral("ffff4100"))
                                 + Prop(QStringLiteral("Port"), QStringLiteral("F601")))
        + Item(QStringLiteral("FELK_ZONES"), QString()) + Item(QStringLiteral("FELK_LOOPDEVICES"), QString());
    ASSERT_EQ(Import(site, sink, QStringLiteral("FELK_PANEL"),
                  Document(Export(QStringLiteral("FELK_PANEL"), ffff))),
        QString());
    EXPECT_EQ(site.master.Panels()[3]->Name(), QString());
    EXPECT_EQ(site.master.Panels()[3]->PanelType(), TPanelObject::Felk);

    // A Tarvo export without a LAN link: the window says so, and the panel comes in without address.
    const QString tarvo = Item(QStringLiteral("TARVO_NETWORK"), QString())
        + Item(QStringLiteral("TARVO_ZONES"), Item(QStringLiteral("TARVO_ZONE"), QString()))
        + Loops(QStringLiteral("TARVO"), Device(QStringLiteral("TARVO_OT200"), QStringLiteral("1")));
    sink.Calls.clear();
    ASSERT_EQ(Import(site, sink, QStringLiteral("TARVO_PANEL"),
                  Document(Export(QStringLiteral("TARVO_PANEL"), tarvo))),
        QString());
    // The missing LAN is reported through the translated key, and the import then goes on to set
    // up the window.
    EXPECT_EQ(sink.Calls,
        (QStringList { QStringLiteral("error:tr:err_no_ip_tarvo"), QStringLiteral("SetUpWQF_UI") }));
    const TPanelObject& noLan = *site.master.Panels()[4];
    // This is the fifth panel, so the default name carries 5.
    EXPECT_EQ(noLan.Name(), QStringLiteral("TARVO PANEL 5"));
    EXPECT_EQ(noLan.IP(), QString());
    // Without a LAN item, the mask still gets this value.
    EXPECT_EQ(noLan.mask(), QStringLiteral("255.255.255.0"));
    // A device without a TYPE property gets an empty sensor type. Its name is the item ID, and its
    // model is the ID after the "TARVO_" prefix.
    EXPECT_EQ(SensorSummary(noLan), QStringList { QStringLiteral("ZONE |TARVO_OT200|OT200||1/1") });
}

// A Felk8 loop of 250 devices imports in full. At 251 devices the whole loop gives no detectors at
// all, not a capped 250.
TEST(FirePanelImport, LoopsOfMoreThan250DevicesAndPlaceholderAddresses)
{
    // Builds a Felk8 export whose one loop holds the extra items first, then the given number of
    // OT200 devices in zone 1 with TYPE 41.
    const auto loop = [](int devices, const QString& extra = QString()) {
        QString elements = extra;
        for (int i = 0; i < devices; ++i)
            elements += Device(QStringLiteral("FELK8_OT200"), QStringLiteral("1"),
                Prop(QStringLiteral("TYPE"), QStringLiteral("41")));
        return Felk8Head() + Loops(QStringLiteral("FELK8"), elements);
    };
    struct Case {
        QString body;
        QStringList firstNames;
        int detectors;
    };
    // The named placeholder is expected to come in under the name "X". The unnamed one, with NAME
    // "ffff", is dropped.
    const QString named = Device(QStringLiteral("FELK8_LNKNONE"), QStringLiteral("1"),
        Prop(QStringLiteral("NAME"), QStringLiteral("5800")));
    const QString unnamed = Device(QStringLiteral("FELK8_SNONE"), QStringLiteral("1"),
        Prop(QStringLiteral("NAME"), QStringLiteral("ffff")));
    // The cases hold 250 devices, 251 devices, and one device placed after the two placeholder
    // items.
    const QList<Case> cases {
        { loop(250), { QStringLiteral("FELK8_OT200") }, 250 },
        { loop(251), {}, 0 },
        // A placeholder ID is an empty address only when the item has no name of its own.
        { loop(1, named + unnamed), { QStringLiteral("X"), QStringLiteral("FELK8_OT200") }, 2 },
    };
    for (const Case& c : cases) {
        TImportSite site;
        TRecordingSink sink;
        ASSERT_EQ(Import(site, sink, QStringLiteral("FELK8_PANEL"),
                      Document(Export(QStringLiteral("FELK8_PANEL"), c.body))),
            QString());
        const TzoneObject& zone = *site.master.Panels().first()->Zones().first();
        EXPECT_EQ(zone.sensors().size(), c.detectors);
        for (int i = 0; i < c.firstNames.size(); ++i)
            EXPECT_EQ(zone.sensors()[i]->Name(), c.firstNames[i]);
        if (c.detectors == 250) {
            // Numbering starts at 1, so the 250th device reads "250".
            EXPECT_EQ(zone.sensors().last()->NumberinTview(), QStringLiteral("250"));
        }
        if (c.detectors == 2) {
            EXPECT_EQ(zone.sensors()[1]->NumberinTview(), QStringLiteral("3")); // the dropped item counts
        }
    }
}
