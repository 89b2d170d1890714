#include "model/kelto_area.h"
#include "model/kelto_master.h"
#include "model/kelto_panel.h"
#include "model/kelto_siren.h"
#include "model/kelto_zone.h"
#include "model/master_object.h"
#include "model/messaging.h"
#include "model/sensor_object.h"
#include "model/vantor_error.h"
#include "model/virtual_zone_object.h"
#include "model/vostrel_master.h"
#include "project/designer_project_loader.h"
#include "project/panel_file_readers.h"
#include "project/panel_read_sink.h"
#include "project/project_file_set.h"
#include "project/project_load_sink.h"
#include "project/project_root_file.h"
#include "project/save_kvp_thread.h"
#include "site_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <map>

using vantor::fixture::FixtureGuid;
using vantor::fixture::TSite;
using vantor::test::waitUntil;

namespace {

using TFiles = std::map<QString, QByteArray>;

QImage Icon(QRgb colour)
{
    QImage image(12, 12, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

template <typename Item>
Item* AddItem(TKeltoPanel& panel, TKeltoArea& area, quint32 id, const QString& name, const QUuid& plan,
    const QUuid& subZone)
{
    auto item = std::make_unique<Item>(QDomNode(), SearchProperty(), panel.PanelType, TProgramMode::Designer);
    item->DefaultSettings();
    item->ID = FixtureGuid(id);
    item->Name = name;
    item->setLabelText(name + QStringLiteral(" ✓"));
    item->ZoneType = std::is_same_v<Item, TKeltoSiren> ? QStringLiteral("41") : QStringLiteral("01");
    item->PanelID = panel.ID;
    item->AreaID = area.ID;
    item->indexPosition = static_cast<std::int32_t>(id % 7);
    item->PosX = 12.5;
    item->PosY = 40.25;
    item->Added = !plan.isNull();
    item->VZoneID = plan;
    item->SubZoneId = subZone;
    item->setFontSize(10.5f);
    item->SetImageBitmap(Icon(qRgb(id * 20 % 256, 90, 30)));
    Item* raw = item.get();
    if constexpr (std::is_same_v<Item, TKeltoSiren>)
        area.AddKeltoSiren(std::move(item));
    else
        area.AddKeltoZone(std::move(item));
    return raw;
}

TsensorObject* AddCamera(TKeltoPanel& panel, TKeltoArea& area, quint32 id, bool placed, const QUuid& plan)
{
    auto camera = std::make_unique<TsensorObject>(nullptr, TProgramMode::Designer);
    camera->DefaultSettings();
    camera->SetID(FixtureGuid(id));
    camera->SetPanelID(panel.ID);
    camera->SetName(QStringLiteral("Kelto camera %1").arg(id));
    camera->SetCustomName(camera->Name() + QStringLiteral(" ✓"));
    camera->SetNumberinTview(QString::number(id % 10));
    camera->SetsensType(QStringLiteral("3E7"));
    camera->setSensorType();
    camera->SetPosX(22.5);
    camera->SetPosY(60.75);
    camera->SetVzoneID_OLD(-1);
    camera->Setadded(placed);
    camera->SetVzoneID(placed ? plan : QUuid());
    camera->SetUSR(QStringLiteral("viewer"));
    camera->SetPass(QStringLiteral("cipher-text"));
    camera->SetURL(QStringLiteral("rtsp://192.0.2.%1/kelto").arg(id % 250));
    camera->SetIcon(Icon(qRgb(10, 10, id % 256)));
    return area.AddSensor(std::move(camera));
}

// A Kelto panel for the fixture site: an area with zones (one on a plan in a sub-zone, one unplaced), a
// siren and a camera; an area with sirens but no zones; an area with a camera only. The site's Kelto
// list refers to it; owned keeps it.
TKeltoPanel& AddKeltoPanel(TSite& site, std::vector<std::unique_ptr<TKeltoPanel>>& owned)
{
    owned.push_back(std::make_unique<TKeltoPanel>(TProgramMode::Designer));
    TKeltoPanel& panel = *owned.back();
    panel.ID = FixtureGuid(9000);
    panel.PanelName = QStringLiteral("Kelto Ost – Halle");
    panel.PanelType = QStringLiteral("KELTO_KELTO");
    panel.IP = QStringLiteral("192.0.2.44");
    panel.Port = 502;
    panel.PCID = QStringLiteral("1234");
    const QUuid plan = site.Plans[0].ID;
    const QUuid subZone = site.Plans[0].SubZones.first()->ID;
    for (int a = 0; a < 3; ++a) {
        auto area = std::make_unique<TKeltoArea>(SearchProperty(), QDomNode(), TProgramMode::Designer);
        area->ID = FixtureGuid(9001 + a);
        area->Name = QStringLiteral("Bereich %1").arg(a + 1);
        area->HasItems = true;
        area->indexPosition = a;
        area->PanelID = panel.ID;
        panel.AddArea(std::move(area));
    }
    TKeltoArea& first = *panel.KeltoAreas()[0];
    AddItem<TKeltoZone>(panel, first, 9011, QStringLiteral("Door"), plan, subZone);
    AddItem<TKeltoZone>(panel, first, 9012, QStringLiteral("Window"), QUuid(), QUuid());
    AddItem<TKeltoSiren>(panel, first, 9013, QStringLiteral("Hall siren"), plan, QUuid());
    AddCamera(panel, first, 9014, true, plan);
    TKeltoArea& second = *panel.KeltoAreas()[1];
    AddItem<TKeltoSiren>(panel, second, 9021, QStringLiteral("Yard siren"), QUuid(), QUuid());
    AddItem<TKeltoSiren>(panel, second, 9022, QStringLiteral("Roof siren"), plan, QUuid());
    AddCamera(panel, *panel.KeltoAreas()[2], 9031, false, QUuid());
    AddCamera(panel, *panel.KeltoAreas()[2], 9032, true, plan);
    site.Kelto.KeltoPanels().append(&panel);
    return panel;
}

QString FreshFolder()
{
    const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    const QString work = QDir(QDir::currentPath()).filePath(name);
    QDir(work).removeRecursively();
    QDir().mkpath(QDir(work).filePath(QStringLiteral("config/images")));
    return QFileInfo(work).canonicalFilePath();
}

TFiles ReadAll(const QString& work)
{
    TFiles files;
    QDirIterator it(work, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files[QDir(work).relativeFilePath(path)] = file.readAll();
    }
    return files;
}

QString Save(QList<TPlanSaveData> plans, TMasterObject& master, const QString& work)
{
    TsaveWorker worker(TProjectFileSet::RootFileName, &master, std::move(plans), work);
    worker.Execute();
    return worker.Ferr;
}

class TSink : public TProjectLoadSink, public TPanelReadSink {
public:
    void AreaCameraRead(TsensorObject& camera, TvirtualZoneObject*) override { Cameras << &camera; }
    void PictureNotLoaded(const QString& path, const QString&) override { Refused << path; }
    QList<TsensorObject*> Cameras;
    QStringList Refused;
};

struct TLoadedSite {
    explicit TLoadedSite(const QString& work)
        : readers(master, sink, work)
        , loader(sink, readers.Readers(), work)
    {
        master.SetVostrelMaster(&vostrel);
        master.SetKeltoMaster(&kelto);
        loader.SetMaster(&master);
        bridge.RegisterMessageHandler(TMessagingSystem::WM_WORKER_STATUS, [this](TMessage& m) { Posted << m.Text; });
        loader.SetMsgSys(&bridge);
        loader.ReadFileChunk();
        EXPECT_TRUE(waitUntil([this] { return loader.LoadFinished(); }, std::chrono::seconds(10)));
        waitUntil([this] { return !Posted.isEmpty(); });
        Plans = TPlanSaveData::FromPlans(master.VirtualZones());
    }
    ~TLoadedSite()
    {
        qDeleteAll(kelto.KeltoPanels());
        qDeleteAll(master.VirtualZones());
    }

    QObject window;
    TMessagingSystem bridge { &window };
    TSink sink;
    TVostrelMaster vostrel;
    TKeltoMaster kelto;
    TMasterObject master { TProgramMode::Designer };
    TPanelFileReaders readers;
    TDesignerProjectLoader loader;
    QStringList Posted;
    QList<TPlanSaveData> Plans;
};

template <typename Item> void ExpectSameItem(const Item& after, const Item& before)
{
    EXPECT_EQ(after.ID, before.ID);
    EXPECT_EQ(after.Name, before.Name);
    EXPECT_EQ(after.CustomName(), before.CustomName());
    EXPECT_EQ(after.ZoneType, before.ZoneType);
    EXPECT_EQ(after.indexPosition, before.indexPosition);
    EXPECT_EQ(after.PosX, before.PosX);
    EXPECT_EQ(after.Added, before.Added);
    EXPECT_EQ(after.VZoneID, before.VZoneID);
    EXPECT_EQ(after.SubZoneId, before.SubZoneId);
    EXPECT_EQ(after.Filename, before.Filename);
    EXPECT_EQ(after.Icon().convertToFormat(QImage::Format_ARGB32), before.Icon().convertToFormat(QImage::Format_ARGB32));
}

} // namespace

TEST(KeltoPanelFile, SavesEveryAreaAndItemAndLoadsThemBackEqual)
{
    TSite site;
    std::vector<std::unique_ptr<TKeltoPanel>> owned;
    TKeltoPanel& panel = AddKeltoPanel(site, owned);
    const QString work = FreshFolder();
    ASSERT_EQ(Save(site.Plans, site.Master, work), QString());

    const TFiles files = ReadAll(work);
    const QString path = TProjectRootFile::PanelFilePath(panel.ID);
    ASSERT_TRUE(files.count(path));
    // Vostrel panels first, then Kelto, then fire: the Kelto panel is the first entry.
    EXPECT_TRUE(files.at(QStringLiteral("project.kvp")).contains("<Panel_1 PATH=\"" + path.toUtf8() + "\"/>"));
    const QByteArray bytes = files.at(path);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PANEL GUID=\"")) << bytes.left(80).data();
    QDomDocument document;
    ASSERT_TRUE(static_cast<bool>(document.setContent(bytes)));
    const QDomElement areas = document.documentElement().firstChildElement("AREAS");
    EXPECT_EQ(areas.attribute("ID"), "KELTO_AREAS");
    const QDomElement first = areas.firstChildElement("AREA_1");
    QStringList containers;
    for (QDomElement e = first.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.tagName() != QLatin1String("PROPERTY"))
            containers << e.tagName();
    EXPECT_EQ(containers, QStringList({ "KELTO_CAMERAS", "KELTO_ZONES", "KELTO_SIRENS" }));
    EXPECT_FALSE(areas.firstChildElement("AREA_2").firstChildElement("KELTO_SIRENS").isNull());
    EXPECT_TRUE(areas.firstChildElement("AREA_2").firstChildElement("KELTO_ZONES").isNull());
    EXPECT_FALSE(areas.firstChildElement("AREA_3").firstChildElement("KELTO_CAMERAS").firstChildElement("SENSOR_CAM_2").isNull());
    // An unplaced item now lies on the system plan, in memory too.
    EXPECT_EQ((*panel.KeltoAreas()[0]->KeltoZones())[1]->VZoneID, site.SystemPlanId());
    EXPECT_EQ(panel.KeltoAreas()[2]->Sensors()[0]->VzoneID(), site.SystemPlanId());
    // Icons are in the file set.
    const TKeltoZone& door = *(*panel.KeltoAreas()[0]->KeltoZones())[0];
    EXPECT_TRUE(files.count(door.Filename)) << door.Filename.toStdString();

    TLoadedSite loaded(work);
    EXPECT_EQ(loaded.Posted, QStringList({ TDesignerProjectLoader::KvpLoaded }));
    // Every Kelto icon is read back (the fire items without a picture keep a name with no file behind it).
    for (const QString& refused : loaded.sink.Refused)
        EXPECT_FALSE(refused.contains(QStringLiteral("{5A18"))) << refused.toStdString();
    ASSERT_EQ(loaded.kelto.KeltoPanels().size(), 1);
    const TKeltoPanel& back = *loaded.kelto.KeltoPanels()[0];
    EXPECT_EQ(back.ID, panel.ID);
    EXPECT_EQ(back.PanelName, panel.PanelName);
    EXPECT_EQ(back.PanelType, panel.PanelType);
    EXPECT_EQ(back.IP, panel.IP);
    EXPECT_EQ(back.Port, panel.Port);
    EXPECT_EQ(back.PCID, panel.PCID);
    ASSERT_EQ(back.KeltoAreas().size(), panel.KeltoAreas().size());
    int cameras = 0;
    for (std::size_t a = 0; a < panel.KeltoAreas().size(); ++a) {
        const TKeltoArea& before = *panel.KeltoAreas()[a];
        const TKeltoArea& after = *back.KeltoAreas()[a];
        EXPECT_EQ(after.ID, before.ID);
        EXPECT_EQ(after.Name, before.Name);
        EXPECT_EQ(after.indexPosition, before.indexPosition);
        ASSERT_EQ(after.KeltoZones()->size(), before.KeltoZones()->size());
        for (std::size_t i = 0; i < before.KeltoZones()->size(); ++i)
            ExpectSameItem(*(*after.KeltoZones())[i], *(*before.KeltoZones())[i]);
        ASSERT_EQ(after.KeltoSirens()->size(), before.KeltoSirens()->size());
        for (std::size_t i = 0; i < before.KeltoSirens()->size(); ++i)
            ExpectSameItem(*(*after.KeltoSirens())[i], *(*before.KeltoSirens())[i]);
        ASSERT_EQ(after.Sensors().size(), before.Sensors().size());
        for (std::size_t i = 0; i < before.Sensors().size(); ++i) {
            const TsensorObject& c = *after.Sensors()[i];
            const TsensorObject& o = *before.Sensors()[i];
            EXPECT_EQ(c.ID(), o.ID());
            EXPECT_EQ(c.CustomName(), o.CustomName());
            EXPECT_EQ(c.VzoneID(), o.VzoneID());
            EXPECT_EQ(c.URL(), o.URL());
            EXPECT_EQ(c.SensorGroup(), QStringLiteral("CAMERA"));
            EXPECT_EQ(c.Icon().convertToFormat(QImage::Format_ARGB32), o.Icon().convertToFormat(QImage::Format_ARGB32));
            ++cameras;
        }
    }
    EXPECT_EQ(loaded.master.KeltoCameras().size(), cameras);
    EXPECT_EQ(loaded.sink.Cameras.size(), cameras);
    // Items are on their plans again: the drawn plan and the system plan.
    const TvirtualZoneObject* drawn = loaded.master.VirtualZones()[0];
    EXPECT_EQ(drawn->KeltoZones.size(), 1);
    EXPECT_EQ(drawn->KeltoSirens.size(), 2);
    EXPECT_EQ(loaded.master.VirtualZones().last()->KeltoZones.size(), 1);

    // Save, load, save: the same files, byte for byte.
    ASSERT_EQ(Save(loaded.Plans, loaded.master, work), QString());
    EXPECT_EQ(ReadAll(work), files);
}

TEST(KeltoPanelFile, AMalformedAreaKeepsThePanelOutOfTheSite)
{
    TMasterObject master { TProgramMode::Designer };
    TKeltoMaster kelto;
    master.SetKeltoMaster(&kelto);
    TSink sink;
    TPanelFileReaders readers(master, sink, QDir::currentPath());
    QDomDocument document;
    ASSERT_TRUE(static_cast<bool>(document.setContent(QByteArray(
        "<PANEL GUID=\"{5A17E001-1D2C-4B3A-8F01-020304050607}\" Type=\"KELTO_KELTO\" PanelName=\"K\" IP=\"1.2.3.4\" "
        "PORT=\"7000\" PCID=\"\"><AREAS ID=\"KELTO_AREAS\"><AREA_1 ID=\"KELTO_AREA\">"
        "<PROPERTY ID=\"ID\" VALUE=\"{5A17E002-1D2C-4B3A-8F01-020304050607}\"/>"
        "<PROPERTY ID=\"INDEX_POSITION\" VALUE=\"x\"/></AREA_1></AREAS></PANEL>"))));
    try {
        readers.ProcessKeltoPanelNode(document.documentElement());
        FAIL() << "no error";
    } catch (const EVantorError& e) {
        EXPECT_TRUE(e.Message().startsWith("Error Creating kelto areas ")) << e.Message().toStdString();
    }
    EXPECT_TRUE(kelto.KeltoPanels().isEmpty());
}
