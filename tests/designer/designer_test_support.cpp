/*
 * Implements the designer tree fixture: the constructor links the site's master to both panel
 * masters and gives the plan and view fixed sizes, Import feeds an export file through
 * TExportImport with the fixture as sink so tree building and error messages land here, and the
 * destructor clears the tree before deleting panels and zones. TRecordingHandlers turns each
 * progress report into one pipe-joined line.
 */
#include "designer_test_support.h"

#include "import/export_import.h"
#include "model/kelto/kelto_panel.h"
#include "model/plans/virtual_zone_object.h"
#include "model/vostrel/vostrel_panel.h"
#include "project/project_document.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace vantor::test {

void TRecordingHandlers::UpdateLoadProgress(bool isBuild, int currentProgress, int overallProgress,
    const QString& PanelData, const QString& ZoneData, const QString& SensorData)
{
    // A load reporting 3 of 10 with texts P, Z and S is recorded as L|3|10|P|Z|S; a build starts
    // with B instead.
    Progress << QStringList { isBuild ? QStringLiteral("B") : QStringLiteral("L"),
        QString::number(currentProgress), QString::number(overallProgress), PanelData, ZoneData, SensorData }
                    .join(QLatin1Char('|'));
}

TTreeFixture::TTreeFixture()
{
    master.SetVostrelMaster(&vostrel);
    master.SetKeltoMaster(&kelto);
    Layout.SetHolderSize(QSizeF(700, 400));
    View.ImageSize = QSizeF(700, 400);
    View.BitmapSize = QSizeF(1400, 800);
    Tree.SetImageList({ QIcon(), QIcon(), QIcon(), QIcon(), QIcon() });
}

TTreeFixture::~TTreeFixture()
{
    Widget.clear();
    qDeleteAll(vostrel.VostrelPanels());
    qDeleteAll(kelto.KeltoPanels());
    qDeleteAll(master.VirtualZones());
    // Panels the fire tree dropped go once the events are handled.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

QStringList TTreeFixture::Import(const QString& file)
{
    QFile in(QStringLiteral(VANTOR_SOURCE_DIR "/tests/import/data/") + file);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
    // Cleared first, so the list returned holds only what ShowCustomErrorMessage got during this
    // import.
    Messages.clear();
    TExportImport import(master, *this);
    import.XMLDocument1AfterOpen(TProjectDocument::Parse(in.readAll(), file));
    return Messages;
}

QStringList TTreeFixture::Texts(QTreeWidgetItem* item) const
{
    QStringList texts;
    if (!item) {
        for (int i = 0; i < Widget.topLevelItemCount(); ++i)
            texts << Widget.topLevelItem(i)->text(0);
        return texts;
    }
    for (int i = 0; i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

} // namespace vantor::test
