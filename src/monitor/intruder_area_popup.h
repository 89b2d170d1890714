#pragma once
// What the area popups of both intruder families share: the area's name and its Full, Disarm, Sleep
// and Stay buttons, each offered while the area is not in that state already. A button asks the panel
// user code and sends the area command of the item's family.
#include "monitor/object_popup.h"
#include "monitor/operator_jobs.h"

class TLiveState;

class TIntruderAreaPopup : public TObjectPopup {
public:
    TIntruderAreaPopup(TPopupContext& context, QObject* parent);

    QList<QFrame*> Frames() const override { return { PopUpVostrelAREA }; }

    // A button's click.
    void AreaMenuClicks(QPushButton* sender);

    QFrame* PopUpVostrelAREA = nullptr;
    QLabel* EAREACaptionLabel = nullptr;
    QPushButton* EareaFullBtn = nullptr;
    QPushButton* EareaDisarmBtn = nullptr;
    QPushButton* EareaSleepBtn = nullptr;
    QPushButton* EAreaStayBtn = nullptr;

protected:
    // Opens the popup for an area from its live state.
    void ShowAreaPopup(const QString& caption, const TLiveState& live);
    // The area command of the family for the remembered area: false when nothing more is to be done
    // (no area, no panel, refused, no code, not queued); true closes the popup.
    virtual bool AreaCommand(QPushButton* sender, const std::optional<TOperatorJobs::TAreaCommand>& command,
        const QString& fallback)
        = 0;
    // Checks the right, asks the code and queues the family's job for the command to the panel;
    // false when nothing more is to be done. An area with no place in the area word is logged (its
    // index is what the log names).
    using TAreaJob = std::function<std::unique_ptr<TUDLBulkCommands>(
        TOperatorJobs::TAreaCommand command, const QString& code)>;
    bool QueueAreaCommand(QPushButton* sender, const std::optional<TOperatorJobs::TAreaCommand>& command,
        const QString& fallback, const QUuid& panel, bool kelto, int areaIndex, const TAreaJob& job);
};
