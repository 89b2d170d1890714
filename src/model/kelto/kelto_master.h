#pragma once
// The panel list of the Kelto intruder family. It only refers to its panels: they are items of the main
// window's site tree, which frees them.
#include <QList>
#include <QUuid>

class TKeltoPanel;

class TKeltoMaster {
public:
    TKeltoMaster() = default;
    TKeltoMaster(const TKeltoMaster&) = delete;
    TKeltoMaster& operator=(const TKeltoMaster&) = delete;

    // In the order in which they were added.
    const QList<TKeltoPanel*>& KeltoPanels() const { return FKeltoPanels; }
    QList<TKeltoPanel*>& KeltoPanels() { return FKeltoPanels; }
    // The first panel with that ID, or none.
    TKeltoPanel* FindPanelByID(const QUuid& ID) const;
    // Deletes the panel from the list (not the panel itself) and gives back the list's spare capacity.
    bool DeletePanel(TKeltoPanel* panel);

private:
    QList<TKeltoPanel*> FKeltoPanels;
};
