#pragma once
// The removal of a panel from plandesk's window, for the remove buttons of the tree's panel rows: the
// question once the button's click has ended, then, by the panel's GUID, its files queued for deletion
// at the next save, its items off the plans and out of the editors, its rows gone, the panel out of the
// site and the plan shown drawn again without it.
#include <QUuid>

class TMainWindow;

class TPanelRemover {
public:
    enum class TPanelFamily { Fire, Vostrel, Kelto };

    explicit TPanelRemover(TMainWindow& window);

    // Asks, then removes the panel when the installer says Yes.
    void AskPanelRemoval(TPanelFamily family, const QUuid& id);
    // False when no such panel is there (or, for the intruder families, the removal failed; the window's
    // error line says why).
    bool RemovePanel(TPanelFamily family, const QUuid& id);

private:
    // Called before a panel is freed: the plans and the property editor let go of its items.
    template <class TPanel> void PanelGoing(const QUuid& panelId, const TPanel& panel);

    TMainWindow& FWindow;
};
