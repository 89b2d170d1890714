#pragma once
// The property pane of plandesk's window, the area below the object tree: the site's property editor,
// made anew with each site, and the sub-zone panel, which shows the sub-zone chosen on the plan and
// writes its values back at Apply. The window hands it the site and the editor's hooks.
#include <QStringList>

#include <memory>

class QWidget;
class TDesignerTree;
class TKeltoMaster;
class TMasterObject;
class TPlanDesk;
class TPropertyEditor;
class TRemovedObjects;
class TSubzonePanel;
class TVirtualZoneSubObject;
class TVostrelMaster;
struct TPropertyEditorHooks;

class TPropertyPane {
public:
    // area: the property area (with a box layout), which the sub-zone panel joins at once.
    explicit TPropertyPane(QWidget& area);
    ~TPropertyPane();
    TPropertyPane(const TPropertyPane&) = delete;
    TPropertyPane& operator=(const TPropertyPane&) = delete;

    // A new site's editor; the tree and the site outlive it.
    void NewPropertyEditor(TDesignerTree& tree, TMasterObject& master, TVostrelMaster& vostrel,
        TKeltoMaster& kelto, TPropertyEditorHooks hooks);
    // The editor gone and the sub-zone panel hidden, before their site goes.
    void FreePropertyEditor();
    TPropertyEditor* PropertyEditor() const { return FEditor.get(); }
    TSubzonePanel* SubzonePanel() const { return FSubzonePanel; }
    QWidget& Area() const { return FArea; }

    // A sub-zone chosen on the plan: the sub-zone panel shows it.
    void ShowSubzone(TVirtualZoneSubObject& subZone);
    // The panel's values into the plan's selected sub-zone, its tree caption renamed and the sub-zone
    // shown again with them.
    void ApplySubzoneChanges(TPlanDesk* desk, TDesignerTree* tree);
    // Every panel shown closed (none for no panel).
    void ShowNoPanel();
    // The named panels of the area hidden; with no names, every panel of the area. The toolbar's device
    // and new sub-zone buttons show only for a panel still shown.
    void HidePanels(const QStringList& names = {});
    // gone's objects are about to be freed: the editor forgets them, and a panel showing one closes.
    void ForgetRemoved(const TRemovedObjects& gone);

private:
    QWidget& FArea;
    TSubzonePanel* FSubzonePanel = nullptr;
    std::unique_ptr<TPropertyEditor> FEditor;
};
