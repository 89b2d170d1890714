#pragma once
// What the designer tree tests share: a tree and a plan layout on the offscreen platform, the handlers
// recording what the tree hands them, and a site filled by the import from the export files of
// tests/import/data (the import's sink runs the tree builders, as the main window's does).
#include "designer/designer_tree.h"
#include "designer/designer_tree_handlers.h"
#include "designer/designer_tree_view.h"
#include "designer/fire_tree_builder.h"
#include "designer/intruder_tree_builder.h"
#include "import/import_sink.h"
#include "model/kelto/kelto_master.h"
#include "model/plans/master_object.h"
#include "model/ui/plan_scene.h"
#include "model/vostrel/vostrel_master.h"

#include <QDomDocument>
#include <QStringList>
#include <QTreeWidget>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace vantor::test {

class TRecordingHandlers : public TDesignerTreeHandlers {
public:
    void UpdateLoadProgress(bool isBuild, int currentProgress, int overallProgress, const QString& PanelData,
        const QString& ZoneData, const QString& SensorData) override;
    void UpdateLoadLabelNoProgress(const QString& updateMessage) override
    {
        Calls << QStringLiteral("label:") + updateMessage;
    }
    void FirePanelDropped(const QString& message) override { Calls << QStringLiteral("dropped:") + message; }
    void panelTview_clicked(TPanelObject&) override { Calls << QStringLiteral("panelTview_clicked"); }
    void ZoneClick(TzoneObject&) override { Calls << QStringLiteral("ZoneClick"); }
    void sensClicked(TsensorObject&) override { Calls << QStringLiteral("sensClicked"); }
    void blinkSensor(TsensorObject&) override { Calls << QStringLiteral("blinkSensor"); }
    void cameraDblClick(TsensorObject&) override { Calls << QStringLiteral("cameraDblClick"); }
    void remPanel(TPanelObject&) override { Calls << QStringLiteral("remPanel"); }
    void add_remove_Sensor(TsensorButton&) override { Calls << QStringLiteral("add_remove_Sensor"); }
    void WireSubzoneItem(TVirtualZoneSubObject&, QTreeWidgetItem&) override
    {
        Calls << QStringLiteral("WireSubzoneItem");
    }
    void VostrelPanelClick(TVostrelPanel&) override { Calls << QStringLiteral("VostrelPanelClick"); }
    void VostrelAreaClick(TVostrelArea&) override { Calls << QStringLiteral("VostrelAreaClick"); }
    void VostrelClicked(TPlanItemPresentation&) override { Calls << QStringLiteral("VostrelClicked"); }
    void ShowVostrelItemOnPlan(TPlanItemPresentation&) override
    {
        Calls << QStringLiteral("ShowVostrelItemOnPlan");
    }
    void remPanelVostrel(TVostrelPanel&) override { Calls << QStringLiteral("remPanelVostrel"); }
    void add_remove_vostrel_items(QPushButton&, TPlanItemPresentation&) override
    {
        Calls << QStringLiteral("add_remove_vostrel_items");
    }
    void KeltoPanelClick(TKeltoPanel&) override { Calls << QStringLiteral("KeltoPanelClick"); }
    void KeltoAreaClick(TKeltoArea&) override { Calls << QStringLiteral("KeltoAreaClick"); }
    void KeltoClicked(TPlanItemPresentation&) override { Calls << QStringLiteral("KeltoClicked"); }
    void ShowKeltoItemOnPlan(TPlanItemPresentation&) override
    {
        Calls << QStringLiteral("ShowKeltoItemOnPlan");
    }
    void remPanelKelto(TKeltoPanel&) override { Calls << QStringLiteral("remPanelKelto"); }
    void addRemoveKeltoItems(QPushButton&, TPlanItemPresentation&) override
    {
        Calls << QStringLiteral("addRemoveKeltoItems");
    }
    void ToggleEventsBtnMouseEnter(QPushButton&) override { Calls << QStringLiteral("enter"); }
    void ToggleEventsBtnMouseLeave(QPushButton&) override { Calls << QStringLiteral("leave"); }

    QStringList Calls;
    QStringList Progress;
};

// The main window's tree and plan layout (700 x 400), a designer site, and an import whose tree
// builders are this fixture's.
struct TTreeFixture : public TImportSink {
    TTreeFixture();
    ~TTreeFixture() override;

    void SetUpWQF_UI() override { Fire().SetUpWQF_UI(); }
    void BuildVostrelTree() override { TIntruderTreeBuilder(Tree, master).BuildVostrelTree(); }
    void BuildKeltoTree() override { TIntruderTreeBuilder(Tree, master).BuildKeltoTree(); }

    TFireTreeBuilder Fire() { return TFireTreeBuilder(Tree, master, View); }
    // Imports an export file of tests/import/data through the driver; the messages it showed.
    QStringList Import(const QString& file);

    // The rows below item (top-level rows when none), as their texts.
    QStringList Texts(QTreeWidgetItem* item = nullptr) const;

    TDesignerTreeView Widget;
    TPlanScene Layout;
    TRecordingHandlers Handlers;
    TDesignerTree Tree { Widget, Layout, Handlers };
    TFireTreeBuilder::TPlanView View;
    TVostrelMaster vostrel;
    TKeltoMaster kelto;
    TMasterObject master { TProgramMode::Designer };
    QStringList Messages;

    void ShowCustomErrorMessage(const QString& text) override { Messages << text; }
};

} // namespace vantor::test
