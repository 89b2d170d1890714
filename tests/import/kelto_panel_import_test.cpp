/*
 * Tests the Kelto section loader. Load passes the second element under the root as the section,
 * with the prefix KELTO_KELTO, and returns the error message, or an empty string on success. Items
 * lists an area's zones and then its sirens as "kind type position name", joined by semicolons.
 * The tests cover slot decoding into zones and sirens, settings that every panel of a section
 * shares, and a failure that adds none of the section's panels.
 */
#include "import/kelto_panel_import.h"
#include "import_test_support.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/services/vantor_error.h"

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

QString Load(TImportSite& site, TRecordingSink& sink, const QDomDocument& document)
{
    try {
        // The first child is the info element, so its next sibling is the section holding the
        // panels.
        const QDomElement section = document.documentElement().firstChildElement().nextSiblingElement();
        TKeltoPanelImport(site.master, sink).LoadKeltoWQF(section, QStringLiteral("KELTO_KELTO"));
    } catch (const EVantorError& e) {
        return e.Message();
    }
    return {};
}

QString Items(const TKeltoArea& area)
{
    QStringList out;
    // All zones come before all sirens, each in the area's own order.
    for (const auto& zone : *area.KeltoZones())
        out << QStringLiteral("zone %1 %2 %3").arg(zone->ZoneType).arg(zone->indexPosition).arg(zone->Name);
    for (const auto& siren : *area.KeltoSirens())
        out << QStringLiteral("siren %1 %2 %3")
                   .arg(siren->ZoneType)
                   .arg(siren->indexPosition)
                   .arg(siren->Name);
    return out.join(QLatin1Char(';'));
}

} // namespace

TEST(KeltoPanelImport, DeviceSlotsBecomeZonesAndSirensOfTheOneArea)
{
    TImportSite site;
    TRecordingSink sink;
    ASSERT_EQ(Load(site, sink, ExportDocument(QStringLiteral("kelto_house.wqf"))), QString());
    ASSERT_EQ(site.kelto.KeltoPanels().size(), 1);
    const TKeltoPanel& panel = *site.kelto.KeltoPanels().first();
    EXPECT_EQ(panel.PanelType, QStringLiteral("KELTO"));
    EXPECT_EQ(panel.PanelName, QStringLiteral("KELTO"));
    EXPECT_EQ(panel.PCID, QStringLiteral("7412"));
    EXPECT_EQ(panel.IP, QStringLiteral("10.0.0.7"));
    EXPECT_EQ(panel.Port, 502);
    // All of a panel's device slots end up in this single area.
    ASSERT_EQ(panel.KeltoAreas().size(), 1u);
    const TKeltoArea& area = *panel.KeltoAreas()[0];
    EXPECT_EQ(area.Name, QStringLiteral("Kelto Area"));
    EXPECT_EQ(area.indexPosition, 0);
    // Slot 2 is empty, slot 5 has a code outside the table and slot 6 no code; zones keep their slot's
    // position, sirens count among sirens.
    EXPECT_EQ(Items(area), QStringLiteral("zone 60 0 Kitchen;zone 62 3 Garage;zone 80 6 ;siren 41 0 Bell"));
    for (const auto& zone : *area.KeltoZones()) {
        EXPECT_EQ(zone->AreaID, area.ID);
        EXPECT_EQ(zone->PanelID, panel.ID);
    }
    EXPECT_EQ((*area.KeltoSirens())[0]->PanelID, panel.ID);
    // A successful load rebuilds the Kelto tree once and makes no other window call.
    EXPECT_EQ(sink.Calls, QStringList { QStringLiteral("BuildKeltoTree") });
}

// The code settings item sits before both panels, and the LAN item after them. Both panels still
// get the same PCID and address.
TEST(KeltoPanelImport, SectionSettingsAreSharedByItsPanels)
{
    struct Case {
        const char* what;
        QString codeSettings;
        QString pcid;
    };
    const QList<Case> cases {
        { "no code settings", QString(), QStringLiteral("7390") },
        { "no UPCID", QStringLiteral("<I ID=\"KELTO_CODE_SETTINGS\"><PROPERTY ID=\"X\" VALUE=\"1\"/></I>"),
            QStringLiteral("7390") },
        { "UPCID without a value",
            QStringLiteral("<I ID=\"KELTO_CODE_SETTINGS\"><PROPERTY ID=\"UPCID\"/></I>"),
            QStringLiteral("7390") },
        { "UPCID",
            QStringLiteral("<I ID=\"KELTO_CODE_SETTINGS\"><PROPERTY ID=\"UPCID\" VALUE=\"3100\"/></I>"),
            QStringLiteral("1") },
    };
    for (const Case& c : cases) {
        TImportSite site;
        TRecordingSink sink;
        // One panel with a single device slot whose code, 41, makes it a siren.
        const QString panel = QStringLiteral("<P ID=\"KELTO_KELTO\"><D ID=\"KELTO_DM_SETTINGS\"><PROPERTY "
                                             "ID=\"KELTO_DEV01\" VALUE=\"41\"/></D></P>");
        const QDomDocument document
            = Document(QStringLiteral("<WQF><I ID=\"I\"/><C ID=\"C\">") + c.codeSettings + panel + panel
                + QStringLiteral("<L ID=\"KELTO_SLOT_LAN_SETTINGS\"><PROPERTY ID=\"LAN_IP_ADDRESS\" "
                                 "VALUE=\"12\"/></L></C></WQF>"));
        ASSERT_EQ(Load(site, sink, document), QString()) << c.what;
        ASSERT_EQ(site.kelto.KeltoPanels().size(), 2) << c.what;
        for (int i = 0; i < 2; ++i) {
            const TKeltoPanel& p = *site.kelto.KeltoPanels()[i];
            EXPECT_EQ(p.PCID, c.pcid) << c.what;
            EXPECT_EQ(p.IP, QStringLiteral("12")) << c.what;
            // The area position follows the panel's place in the section: 0, then 1.
            EXPECT_EQ(p.KeltoAreas()[0]->indexPosition, i) << c.what;
            EXPECT_EQ(Items(*p.KeltoAreas()[0]), QStringLiteral("siren 41 0 ")) << c.what;
        }
    }
}

// The first panel is valid and the second fails on its zone name. Neither is added, and the window
// is never called.
TEST(KeltoPanelImport, AFailingPanelAddsNoPanelOfTheExport)
{
    TImportSite site;
    TRecordingSink sink;
    const QString good = QStringLiteral("<P ID=\"KELTO_KELTO\"/>");
    const QString bad = QStringLiteral(
        "<P ID=\"KELTO_KELTO\"><D ID=\"KELTO_DM_SETTINGS\"><PROPERTY ID=\"KELTO_DEV01\" VALUE=\"60\"/>"
        "<PROPERTY ID=\"ZONE_NAME01\" VALUE=\"XY00\"/></D></P>");
    const QString message = Load(site, sink,
        Document(
            QStringLiteral("<WQF><I ID=\"I\"/><C ID=\"C\">") + good + bad + QStringLiteral("</C></WQF>")));
    // The message comes from integer parsing of the name text, not from the Kelto loader's own
    // wording.
    EXPECT_EQ(message, QStringLiteral("'$00XY' is not a valid integer value"));
    EXPECT_TRUE(site.kelto.KeltoPanels().isEmpty());
    EXPECT_TRUE(sink.Calls.isEmpty());
}
