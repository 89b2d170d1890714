#pragma once
// The panel list of the Vostrel intruder family. It only refers to its panels: they are items of the
// main window's site tree, which frees them.
#include <QList>
#include <QUuid>

class TVostrelPanel;

class TVostrelMaster {
public:
    TVostrelMaster() = default;
    TVostrelMaster(const TVostrelMaster&) = delete;
    TVostrelMaster& operator=(const TVostrelMaster&) = delete;

    // In the order in which they were added.
    const QList<TVostrelPanel*>& VostrelPanels() const { return FVostrelPanels; }
    QList<TVostrelPanel*>& VostrelPanels() { return FVostrelPanels; }
    // The first panel with that ID, or none.
    TVostrelPanel* FindPanelByID(const QUuid& ID) const;
    // Deletes the panel from the list (not the panel itself) and gives back the list's spare capacity.
    bool DeletePanel(TVostrelPanel* panel);

private:
    QList<TVostrelPanel*> FVostrelPanels;
};
