#pragma once
// The removal of a panel from plandesk's window, for the remove buttons of the tree's panel rows: the
// question once the button's click has ended, then, by the panel's GUID, its files queued for deletion
// at the next save, its items off the plans and out of the editors, its rows gone, the panel out of the
// site and the plan shown drawn again without it. It keeps the list of the files the next save deletes
// (the plan desk adds those of removed plans to it).
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QObject;
class TDesignerBoxes;
class TMasterObject;
class TPlanDesk;
class TRemovePanelFileData;
class TTreePane;

// What the removal works on.
class TSiteRemoval;

struct TPanelRemoverContext {
    // What the question waits on (it runs once the button's click has ended).
    QObject* Context = nullptr;
    TDesignerBoxes* Boxes = nullptr;
    TTreePane* TreePane = nullptr;
    // The footer's message line: why an intruder panel could not be removed.
    QLabel* ErrorLine = nullptr;
    std::function<TMasterObject*()> Master;
    std::function<TPlanDesk*()> PlanDesk;
    // A save under way let end.
    std::function<void()> WaitForSave;
    // The panel has left the site.
    std::function<void(const QUuid&)> Removed;
    // The site's removal, which tells every holder of the panel's objects before they are freed.
    TSiteRemoval* Removal = nullptr;
};

class TPanelRemover {
public:
    enum class TPanelFamily { Fire, Vostrel, Kelto };

    explicit TPanelRemover(TPanelRemoverContext context);
    ~TPanelRemover();

    // Asks, then removes the panel when the installer says Yes.
    void AskPanelRemoval(TPanelFamily family, const QUuid& id);
    // False when no such panel is there (or, for the intruder families, the removal failed; the window's
    // error line says why).
    bool RemovePanel(TPanelFamily family, const QUuid& id);

    // The files the next save deletes (none before the first show, unless a panel went).
    TRemovePanelFileData* FileRemover() const { return FFileRemover.get(); }
    // A new, empty list (the first show).
    TRemovePanelFileData& NewFileRemover();

private:
    // The question before the panel's removal, naming the panel; none when no such panel is there.
    std::optional<QString> RemovalQuestion(TPanelFamily family, const QUuid& id) const;
    // Called before a panel is told to its holders: its items leave the plans and stop blinking.
    void PanelGoing(const QUuid& panelId);

    TPanelRemoverContext FContext;
    std::unique_ptr<TRemovePanelFileData> FFileRemover;
};
