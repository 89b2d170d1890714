/*
 * Implements the shared fixtures: a site whose master points at its own intruder masters, a sink
 * that records each window call as text, and helpers that load and parse export files as the
 * loader does.
 */
#include "import_test_support.h"

#include "model/kelto/kelto_panel.h"
#include "model/plans/virtual_zone_object.h"
#include "model/vostrel/vostrel_panel.h"
#include "project/project_document.h"

#include <QFile>

#include <gtest/gtest.h>

namespace vantor::test {

// The master holds pointers to the sibling members. They are declared before it, so they are built
// before it and outlive it.
TImportSite::TImportSite()
{
    master.SetVostrelMaster(&vostrel);
    master.SetKeltoMaster(&kelto);
}

// Frees each panel and plan the lists hold. The lists themselves are not cleared.
TImportSite::~TImportSite()
{
    qDeleteAll(vostrel.VostrelPanels());
    qDeleteAll(kelto.KeltoPanels());
    qDeleteAll(master.VirtualZones());
}

void TRecordingSink::UpdateLoadProgress(bool isBuild, int currentProgress, int overallProgress,
    const QString& PanelData, const QString& ZoneData, const QString& SensorData)
{
    Progress << QStringList { isBuild ? QStringLiteral("B") : QStringLiteral("L"),
        QString::number(currentProgress), QString::number(overallProgress), PanelData, ZoneData, SensorData }
                    .join(QLatin1Char('|'));
}

void TRecordingSink::PlanAppended(TvirtualZoneObject* plan, int slot)
{
    Calls << QStringLiteral("plan:") + plan->Name + QLatin1Char(':') + QString::number(slot);
}

void TRecordingSink::LegacyImportFinished(TvirtualZoneObject* mainPlan)
{
    Calls << QStringLiteral("finished:") + (mainPlan ? mainPlan->Name : QStringLiteral("none"));
}

QByteArray DataFile(const QString& name)
{
    QFile file(QStringLiteral(VANTOR_SOURCE_DIR "/tests/import/data/") + name);
    // EXPECT rather than ASSERT: a missing file records a failure and then yields empty bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

QDomDocument ExportDocument(const QString& name)
{
    // The file name goes along with the bytes to the parser.
    return TProjectDocument::Parse(DataFile(name), name);
}

QDomDocument Document(const QString& xml)
{
    // "inline.wqf" stands as the file name for inline text.
    return TProjectDocument::ParseText(xml, QStringLiteral("inline.wqf"));
}

} // namespace vantor::test
