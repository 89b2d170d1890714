/*
 * Checks that the streaming reader of FELK panel files builds the same panel as ReadFelkPanel run
 * on a document parsed by TProjectDocument::Parse. Small builders make a panel file from zones and
 * numbered sensor records. Summary turns each read into text lines, so two reads compare as one
 * string. The fixture gives both readers one shared context, master and recorder. Other tests
 * check that panels of other types give no streamed read and that malformed files are refused with
 * a message like the parser's.
 */
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/plans/master_object.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "project/felk_panel_file.h"
#include "project/panel_read_context.h"
#include "project/project_document.h"
#include "project_test_support.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QStringList>

using namespace vantor::test;

namespace {

// Everything a read puts into the panel, one line per record, so that two reads can be compared whole.
QString Summary(const TFelkPanelFile::TRead& read)
{
    const TPanelObject& panel = *read.Panel;
    QStringList lines;
    // The panel line includes its zone count, and each zone line its sensor count, so a reader
    // that drops or adds a record differs here even before the record lines are compared.
    lines << QStringLiteral("panel %1|%2|%3|%4|%5|%6")
                 .arg(panel.Name(), panel.IP(), panel.port(), TValueText::GuidToText(panel.ID()))
                 .arg(panel.PanelType())
                 .arg(panel.Zones().size());
    for (const TzoneObject* zone : panel.Zones()) {
        lines << QStringLiteral("zone %1|%2|%3|%4|%5")
                     .arg(zone->Name(), zone->CustomName(), TValueText::GuidToText(zone->ID()))
                     .arg(zone->xmlZoneIndex())
                     .arg(zone->sensors().size());
        // PosX is a number, and the multi-argument arg takes only strings, so it is formatted by a
        // separate arg and appended to the line.
        for (const TsensorObject* item : zone->sensors())
            lines << QStringLiteral("item %1|%2|%3|%4|%5|%6|%7|%8|%9")
                         .arg(item->Name(), item->CustomName(), item->loopIndex(), item->NumberinTview(),
                             item->Model(), item->Description(), item->SensorGroup(),
                             TValueText::GuidToText(item->VzoneID()), item->Filename())
                    + QStringLiteral("|%1").arg(item->PosX());
    }
    // Picture failures are part of the summary, so both readers must report the same missing
    // images, by path and in the same order.
    for (const TPanelReadContext::TPictureFailure& failure : read.PictureFailures)
        lines << QStringLiteral("picture %1").arg(failure.Path);
    return lines.join(QLatin1Char('\n'));
}

// One sensor record in which every %1 is the sensor number, so Items(3) gives three records with
// different names, indexes, IDs and image paths. The custom name uses an entity and a character
// reference, the description mixes text with a CDATA section, and PosX uses a comma as its decimal
// separator, which the test below expects to read as 12.5. The image file does not exist, so each
// item adds one picture failure.
const char* const KItem = R"(<SENSOR_%1>
  <PROPERTY ID="LoopIndex" VALUE="1"/>
  <PROPERTY ID="VirtualZoneGUID" VALUE="{5A17E001-1D2C-4B3A-8F01-020304050607}"/>
  <PROPERTY ID="SensorIndex" VALUE="%1"/>
  <PROPERTY ID="Name" VALUE="Detector %1"/>
  <PROPERTY ID="CustomName" VALUE="Hall &amp; stairs &#x2713;"/>
  <PROPERTY ID="Model" VALUE="FELK_OPTICAL_2"/>
  <PROPERTY ID="SensType" VALUE="26"/>
  <PROPERTY ID="PosX" VALUE="12,5"/>
  <PROPERTY ID="Description">Optical <![CDATA[<smoke>]]> sensor</PROPERTY>
  <PROPERTY ID="ID" VALUE="{5A17E00A-1D2C-4B3A-8F01-02030405060%1}"/>
  <PROPERTY ID="Image" VALUE="config/images/missing_%1.png"/>
</SENSOR_%1>)";

// Wraps zones in a PANEL root with fixed attributes; type fills the Type attribute, so a caller
// can give the type of another panel family.
QByteArray PanelFile(const QString& zones, const QString& type = QStringLiteral("FELK"))
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?>
<PANEL GUID="{5A17E008-1D2C-4B3A-8F01-020304050607}" Type="%1" Name="Fire panel 1" IP="10.0.0.7" NetMask="255.255.255.0" Port="502" PanelType="2">
  <ZONES>%2</ZONES>
</PANEL>
)")
        .arg(type, zones)
        .toUtf8();
}

// The first arg fills every %1 with n, and the second fills %2 to %4: before goes ahead of the
// ZoneIndex property, items go inside SENSORS, and after follows SENSORS.
QString Zone(int n, const QString& before, const QString& items, const QString& after = QString())
{
    return QStringLiteral(
        "<ZONE_%1>%2<PROPERTY ID=\"ZoneIndex\" VALUE=\"%1\"/><SENSORS>%3</SENSORS>%4</ZONE_%1>")
        .arg(n)
        .arg(before, items, after);
}

// Numbers records from 1; a count of zero gives an empty string and therefore an empty SENSORS
// element.
QString Items(int count)
{
    QString items;
    for (int k = 1; k <= count; ++k)
        items += QString::fromLatin1(KItem).arg(k);
    return items;
}

class FelkPanelFileStream : public ::testing::Test {
protected:
    // The file name panel.kvp is the one the refusal test expects to find in error messages.
    std::unique_ptr<TFelkPanelFile::TRead> Stream(const QByteArray& bytes)
    {
        return TFelkPanelFile::StreamFelkPanelFile(
            bytes, QStringLiteral("panel.kvp"), QStringLiteral("2.0"), Context);
    }
    // Parses the whole file first and then reads its root element; this is the result the
    // streaming reader must match.
    std::unique_ptr<TFelkPanelFile::TRead> Parse(const QByteArray& bytes)
    {
        const QDomDocument document = TProjectDocument::Parse(bytes, QStringLiteral("panel.kvp"));
        return TFelkPanelFile::ReadFelkPanel(document.documentElement(), QStringLiteral("2.0"), Context);
    }

    TMasterObject Master { TProgramMode::Designer };
    TReadRecorder Recorder;
    // Members are built in declaration order, so Master and Recorder already exist when Context is
    // given them.
    TPanelReadContext Context { Master, Recorder, FreshFolder() };
};

// The streaming reader and the reader of a parsed file make the same panel of the same file, whatever
// order, padding or extra elements the file has.
TEST_F(FelkPanelFileStream, ReadsWhatTheReaderOfAParsedFileReads)
{
    // ZoneName and ZoneGUID properties reused by most cases below.
    const QString zoneName
        = QStringLiteral("<PROPERTY ID=\"ZoneName\" VALUE=\"Zone\"/>"
                         "<PROPERTY ID=\"ZoneGUID\" VALUE=\"{5A17E009-1D2C-4B3A-8F01-020304050607}\"/>");
    // Each case is a file both readers must read alike, and name labels its failures through
    // SCOPED_TRACE. The cases cover elements in an unusual order, an empty SENSOR_9, a second
    // ZONES, a property given twice, prefixed elements, properties, attributes and containers,
    // declared namespaces, a prefixed root and UTF-16 input.
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        { "two zones with items", PanelFile(Zone(1, zoneName, Items(3)) + Zone(2, zoneName, Items(2))) },
        { "a zone property after the items", PanelFile(Zone(1, QString(), Items(2), zoneName)) },
        { "a zone without items",
            PanelFile(QStringLiteral("<ZONE_1>") + zoneName + QStringLiteral("</ZONE_1>")) },
        { "no zones", PanelFile(QString()) },
        { "unknown elements and a second ZONES are passed over",
            PanelFile(
                Zone(1, zoneName + QStringLiteral("<NOTE><PROPERTY ID=\"ZoneName\" VALUE=\"deep\"/></NOTE>"),
                    Items(1) + QStringLiteral("<SENSOR_9/>")))
                .replace("</PANEL>", "<ZONES><ZONE_7/></ZONES></PANEL>") },
        { "a property given twice keeps the first",
            PanelFile(Zone(
                1, zoneName + QStringLiteral("<PROPERTY ID=\"ZoneName\" VALUE=\"second\"/>"), Items(1))) },
        // A prefix is part of the name: an element of an undeclared prefix is one neither reader knows.
        { "elements of an undeclared prefix in the panel, a zone and an item",
            PanelFile(
                Zone(1, zoneName + QStringLiteral("<x:NOTE/>"),
                    Items(1).replace(QStringLiteral("<PROPERTY ID=\"LoopIndex\""),
                        QStringLiteral(
                            "<x:NOTE a=\"1\"><y:DEEP>text</y:DEEP></x:NOTE><PROPERTY ID=\"LoopIndex\""))))
                .replace("<ZONES>", "<x:NOTE/><ZONES>") },
        { "a property of an undeclared prefix",
            PanelFile(Zone(1, QStringLiteral("<x:PROPERTY ID=\"ZoneName\" VALUE=\"prefixed\"/>") + zoneName,
                Items(1).replace(QStringLiteral("<PROPERTY ID=\"Name\""),
                    QStringLiteral("<x:PROPERTY ID=\"Name\" VALUE=\"prefixed\"/><PROPERTY ID=\"Name\"")))) },
        { "attributes of an undeclared prefix",
            PanelFile(Zone(1, QStringLiteral("<PROPERTY x:ID=\"ZoneName\" VALUE=\"prefixed\"/>") + zoneName,
                          Items(1)))
                .replace("<PANEL ", "<PANEL x:Name=\"other\" ") },
        { "containers of an undeclared prefix are not the panel's",
            PanelFile(
                Zone(1, zoneName, QString())
                    .replace(QStringLiteral("<SENSORS></SENSORS>"),
                        QStringLiteral("<x:SENSORS>") + Items(1) + QStringLiteral("</x:SENSORS><SENSORS>")
                            + Items(2) + QStringLiteral("</SENSORS>")))
                .replace(
                    "<ZONES>", "<x:ZONES>" + Zone(5, zoneName, Items(1)).toUtf8() + "</x:ZONES><ZONES>") },
        { "declared namespaces",
            PanelFile(Zone(1, zoneName + QStringLiteral("<v:NOTE xmlns:v=\"urn:note\"/>"), Items(1)))
                .replace("<PANEL ", "<PANEL xmlns=\"urn:vantor\" xmlns:x=\"urn:x\" ")
                .replace("<ZONES>", "<ZONES><x:NOTE/>") },
        { "a root element of an undeclared prefix",
            PanelFile(Zone(1, zoneName, Items(1)))
                .replace("<PANEL ", "<x:PANEL ")
                .replace("</PANEL>", "</x:PANEL>") },
        { "UTF-16 with a signature",
            [&] {
                // The prolog is changed to declare utf-16 so that the declared encoding matches
                // the bytes that follow.
                const QString text = QString::fromUtf8(PanelFile(Zone(1, zoneName, Items(1))))
                                         .replace(QStringLiteral("utf-8"), QStringLiteral("utf-16"));
                // FF FE is the little-endian byte order mark; the UTF-16 code units of text are
                // then appended two bytes each, in the host's byte order.
                QByteArray bytes("\xFF\xFE", 2);
                bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
                return bytes;
            }() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The streaming reader must accept every case; a null result would mean it left a FELK
        // file to another reader.
        const auto streamed = Stream(c.file);
        ASSERT_TRUE(streamed);
        const auto parsed = Parse(c.file);
        EXPECT_EQ(Summary(*streamed).toStdString(), Summary(*parsed).toStdString());
        // Two empty summaries would also be equal, so the panel name is checked on its own.
        EXPECT_EQ(streamed->Panel->Name(), QStringLiteral("Fire panel 1"));
    }
    // Both readers could decode a value in the same wrong way, so one read is also checked against
    // the values the file holds.
    const auto read = Stream(PanelFile(Zone(1, zoneName, Items(1))));
    const TsensorObject& item = *read->Panel->Zones().first()->sensors().At(0);
    EXPECT_EQ(item.CustomName(), QStringLiteral("Hall & stairs \u2713"));
    EXPECT_EQ(item.Description(), QStringLiteral("Optical <smoke> sensor"));
    EXPECT_DOUBLE_EQ(item.PosX(), 12.5);
    // The test expects the FELK_ prefix of the model to be dropped and its underscore turned into
    // a space.
    EXPECT_EQ(item.Model(), QStringLiteral("OPTICAL 2"));
    // A picture that is not there is reported with the read, not to the window from the loader's thread.
    EXPECT_EQ(read->PictureFailures.size(), 1);
    // The recorder refuses nothing: the missing picture appears only in PictureFailures.
    EXPECT_TRUE(Recorder.Refused.isEmpty());
}

TEST_F(FelkPanelFileStream, LeavesOtherFamiliesToTheParsedReaders)
{
    // Another family's type, a lowercase type and an empty type each give a null read, not an
    // exception.
    for (const char* type : { "VOSTREL", "kelto", "" }) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(Stream(PanelFile(Items(1), QString::fromLatin1(type))));
    }
}

// A file the parser would refuse is refused as well, with a message naming it, and nothing is read.
TEST_F(FelkPanelFileStream, RefusesWhatTheParserRefuses)
{
    const QByteArray good = PanelFile(Zone(1, QString(), Items(1)));
    // deep keeps the file up to ZONES and then opens MaxDepth more elements, which are never
    // closed; the depth error must be reported before the missing end tags are.
    QByteArray deep = good.left(good.indexOf("<ZONES>"));
    for (int k = 0; k < TProjectDocument::MaxDepth; ++k)
        deep += "<a>";
    // says is a fragment the exception message must contain; "line" is used for syntax errors,
    // whose messages give a position.
    const struct {
        const char* name;
        QByteArray file;
        const char* says;
    } cases[] = {
        { "a document type declaration",
            QByteArray("<?xml version=\"1.0\"?><!DOCTYPE PANEL [<!ENTITY x \"y\">]>")
                + good.mid(good.indexOf("<PANEL")),
            "Document type declarations are not allowed" },
        { "a file cut short", good.left(good.size() / 2), "line" },
        { "content after the root", good + "<PANEL/>", "line" },
        { "an undeclared entity", QByteArray(good).replace("Detector 1", "&nope;"), "line" },
        { "nesting deeper than allowed", deep, "nested deeper than" },
        { "a malformed value", QByteArray(good).replace("PanelType=\"2\"", "PanelType=\"two\""), "two" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Any std::exception counts as a refusal; a read that returns instead of throwing fails
        // the case.
        try {
            Stream(c.file);
            ADD_FAILURE() << "read without complaint";
        } catch (const std::exception& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.contains(QLatin1String(c.says))) << e.what();
            // For the malformed value, the message only has to name the bad value, not the file.
            if (std::string(c.name) != "a malformed value") {
                EXPECT_TRUE(message.contains(QLatin1String("panel.kvp"))) << e.what();
            }
        }
    }
}

} // namespace
