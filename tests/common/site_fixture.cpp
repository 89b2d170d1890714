#include "site_fixture.h"

#include "model/panel_object.h"
#include "model/sensor_object.h"
#include "model/zone_object.h"
#include "project/project_root_file.h"

#include <QColor>
#include <QPainter>

namespace vantor::fixture {

namespace {

QImage Picture(int width, int height, QRgb colour, int seed)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawLine(0, seed % height, width - 1, (seed * 7) % height);
    return image;
}

} // namespace

QUuid FixtureGuid(quint32 n)
{
    return QUuid(0x5A17E000u + n, 0x1D2C, 0x4B3A, 0x8F, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07);
}

TSite::TSite(const TSiteOptions& options)
{
    Master.SetVostrelMaster(&Vostrel);
    Master.SetKeltoMaster(&Kelto);

    for (int p = 0; p < options.Plans; ++p) {
        TPlanSaveData plan;
        plan.ID = Next();
        plan.Name = QStringLiteral("Floor %1 – Süd").arg(p + 1);
        if (options.Pictures)
            plan.Image = Picture(64, 48, qRgb(200, 220 - p * 30, 240), p);
        for (int s = 0; s < 2; ++s) {
            auto sub = std::make_unique<TVirtualZoneSubObject>();
            sub->ID = Next();
            sub->SetName(QStringLiteral("Room %1.%2").arg(p + 1).arg(s + 1));
            sub->Points = { { 10.5f, 20.0f }, { 40.25f, 20.0f }, { 40.25f, 35.5f } };
            sub->LabelPos = { 2.5f, -3.0f };
            plan.SubZones << sub.get();
            SubZones.push_back(std::move(sub));
        }
        Plans << plan;
    }
    TPlanSaveData system;
    system.ID = Next();
    system.Name = TProjectRootFile::SystemPlanName;
    system.IsSystemVzone = true;
    Plans << system;

    const QUuid firstPlan = options.Plans > 0 ? Plans[0].ID : QUuid();
    int counter = 0;
    for (int p = 0; p < options.FirePanels; ++p) {
        auto* panel = new TPanelObject(TProgramMode::Designer);
        panel->SetID(Next());
        panel->SetName(QStringLiteral("Fire panel %1").arg(p + 1));
        panel->SetIP(QStringLiteral("10.0.%1.%2").arg(p / 250).arg(p % 250 + 1));
        panel->Setmask(QStringLiteral("255.255.255.0"));
        panel->Setport(QStringLiteral("502"));
        panel->SetPanelType(static_cast<std::int16_t>(p % 4));
        Master.Panels().append(panel);
        for (int z = 0; z < options.ZonesPerPanel; ++z) {
            auto* zone = new TzoneObject(panel, TProgramMode::Designer);
            zone->SetID(Next());
            zone->SetPanelID(panel->ID());
            zone->SetName(QStringLiteral("Zone %1").arg(z + 1));
            zone->SetCustomName(QStringLiteral("Zóna %1").arg(z + 1));
            zone->SetxmlZoneIndex(z + 1);
            panel->Zones().append(zone);
            const bool camera = options.Cameras && z == 0;
            const int items = options.DetectorsPerZone + (camera ? 1 : 0);
            for (int d = 0; d < items; ++d) {
                const bool isCamera = camera && d == items - 1;
                auto* item = new TsensorObject(zone, TProgramMode::Designer);
                item->DefaultSettings();
                item->SetID(Next());
                item->SetPanelID(panel->ID());
                item->SetZoneID(zone->ID());
                item->SetName(isCamera ? QStringLiteral("Camera %1").arg(p + 1) : QStringLiteral("Detector %1").arg(d + 1));
                item->SetCustomName(item->Name() + QStringLiteral(" ✓"));
                item->SetloopIndex(QString::number(d % 4 + 1));
                item->SetNumberinTview(QString::number(d + 1));
                item->SetsensType(isCamera ? QStringLiteral("3E7") : QStringLiteral("%1").arg(0x10 + d % 8, 0, 16).toUpper());
                item->SetModel(QStringLiteral("FELK_OPTICAL_%1").arg(d % 3));
                item->setSensorType();
                item->SetFontSize(12.5f);
                item->SetImageSize(3 + d % 4);
                item->SettextColor(0xFF00FF00u);
                item->SetPosX(12.5 + d);
                item->SetPosY(33.25 + z);
                item->SetVzoneID_OLD(-1);
                const bool placed = firstPlan != QUuid() && (counter++ % 2 == 0);
                item->Setadded(placed);
                item->SetVzoneID(placed ? firstPlan : QUuid());
                if (placed && !Plans[0].SubZones.isEmpty() && d == 0)
                    item->SetSubZoneId(Plans[0].SubZones.first()->ID);
                if (isCamera) {
                    item->SetUSR(QStringLiteral("viewer"));
                    item->SetPass(QStringLiteral("cipher-text"));
                    item->SetURL(QStringLiteral("rtsp://192.0.2.%1/stream").arg(p + 1));
                }
                if (options.Pictures && d < 2)
                    item->SetIcon(Picture(16, 16, qRgb(255, 40 * d, 0), d));
                zone->sensors().append(item);
                if (isCamera)
                    Master.AllCameras().append(item);
            }
        }
        // A zone without items: the file leaves it out.
        auto* empty = new TzoneObject(panel, TProgramMode::Designer);
        empty->SetID(Next());
        empty->SetName(QStringLiteral("Empty zone"));
        panel->Zones().append(empty);
    }
}

TSite::~TSite() = default;

QUuid TSite::SystemPlanId() const
{
    return Plans.last().ID;
}

int TSite::DetectorCount() const
{
    int count = 0;
    for (const TPanelObject* panel : Master.Panels())
        for (const TzoneObject* zone : panel->Zones())
            count += static_cast<int>(zone->sensors().size());
    return count;
}

} // namespace vantor::fixture
