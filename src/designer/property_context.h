#pragma once
// What the panes of the property area share: the window's hooks, the object tree, the site, the holder the
// panes stand in, and the steps each pane takes the same way (the shown plan, the error line, an item
// drawn again after an edit, a row's text, the plan's display defaults, a picked picture). GUI thread only.
#include "designer/item_display_panel.h"

#include <QImage>
#include <QString>
#include <QTreeWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QWidget;
class TDesignerTree;
class TMasterObject;
class TPlanItemPresentation;
class TsensorObject;
class TvirtualZoneObject;
class TVirtualZoneSubObject;

// What the editor asks of the window around it.
struct TPropertyEditorHooks {
    // Shows the error box with the text of a language key.
    std::function<void(const QString& key)> ShowError;
    // The plan the plan view shows (none when none), and showing another one.
    std::function<TvirtualZoneObject*()> ShownPlan;
    std::function<void(TvirtualZoneObject*)> ShowPlan;
    // The sub-zone the plan view shows alone, or none while it shows the whole plan.
    std::function<TVirtualZoneSubObject*()> ShownSubzone;
    // The picture open dialog: the chosen file, empty when cancelled.
    std::function<QString()> PickPicture;
    // The plan picture fitted into the view again.
    std::function<void()> FitPlanImage;
    // An item's look, size and place on the plan view drawn again after its values changed; unset, only
    // the look (fire items) or the stored size and place (intruder items) are taken.
    std::function<void(TsensorObject&)> RedrawSensor;
    std::function<void(TPlanItemPresentation&)> RedrawItem;
    // The toolbar's add/remove device button: 0 hidden, 1 add (a fire zone), 2 remove (a detector).
    std::function<void(int role)> SensorButtonRole;
    // The toolbar's new sub-zone button shown or hidden.
    std::function<void(bool visible)> SubzoneButtonVisible;
    // The footer's error line, cleared by fills and applies.
    QLabel* ErrorLabel = nullptr;
};

class TPropertyContext {
public:
    TPropertyContext(QWidget& holder, TDesignerTree& tree, TMasterObject& master, TPropertyEditorHooks hooks);

    const TPropertyEditorHooks& Hooks() const { return FHooks; }
    QWidget& Holder() const { return FHolder; }
    TDesignerTree& Tree() const { return FTree; }
    TMasterObject& Master() const { return FMaster; }

    // The plan the plan view shows, or none; whether an item is placed on it.
    TvirtualZoneObject* ShownPlan() const;
    bool OnShownPlan(const TPlanItemPresentation& item) const;
    // The sub-zone the plan view shows alone, or none.
    TVirtualZoneSubObject* ShownSubzone() const;
    // Shows the holder's pane of that name and hides the other panes; an empty name hides them all.
    void ShowHideSettingsPanels(const QString& name) const;
    // The error box with the text of a language key, and the refused field focused.
    void ShowError(const QString& key, QLineEdit* focus = nullptr) const;
    void ClearErrorLabel() const;
    // An item drawn again after its values changed.
    void RefreshSensor(TsensorObject& sensor) const;
    void RefreshItem(TPlanItemPresentation& item) const;
    // The display values stored as the shown plan's defaults for the next placed item.
    void StoreCurrentSettings(const TItemDisplayPanel::TValues& values, int fontSize) const;
    void SetRowText(const void* object, const QString& text) const;
    // Runs step with the tree's updates off: one repaint at the end, however many rows it changes.
    template <typename F> void WithTreeUpdatesSuspended(F&& step) const;
    // Reads a picked picture: the file's path when one was chosen, fits and loads; else false (the error
    // shown).
    bool PickPicture(QString& path, QImage& picture) const;

    static void ShowPercent(TItemDisplayPanel& p, int value);
    static void ShowPicture(QLabel* label, const QImage& picture);

private:
    QTreeWidget& TreeView() const;

    QWidget& FHolder;
    TDesignerTree& FTree;
    TMasterObject& FMaster;
    TPropertyEditorHooks FHooks;
};

template <typename F> void TPropertyContext::WithTreeUpdatesSuspended(F&& step) const
{
    QTreeWidget& tree = TreeView();
    const bool was = tree.updatesEnabled();
    tree.setUpdatesEnabled(false);
    try {
        step();
    } catch (...) {
        tree.setUpdatesEnabled(was);
        throw;
    }
    tree.setUpdatesEnabled(was);
    tree.viewport()->update();
}
