#pragma once
// What the bypass popups of intruder zones and sirens share: the item's name, the OFF/ON bypass switch
// (offered while the panel allows remote bypass) and the line that says whether it does. The switch asks
// the panel user code and sends the bypass of the item's kind; when nothing is sent it shows the item's
// state again.
#include "monitor/object_popup.h"

class TLiveState;

class TIntruderBypassPopup : public TObjectPopup {
public:
    TIntruderBypassPopup(TPopupContext& context, QObject* parent);

    QList<QFrame*> Frames() const override { return { PopUpEZonePopUp }; }

    // The switch's click.
    void ZoneSwitchSwitch();

    QFrame* PopUpEZonePopUp = nullptr;
    QLabel* EZONE_lbl_popup = nullptr;
    QCheckBox* EzoneSwitch = nullptr;
    QLabel* EzonelabelRemoteEnabled = nullptr;

protected:
    // What became of the bypass of the remembered item.
    enum class TBypass { NoItem, NotSent, Sent };

    // Opens the popup for an item from its live state.
    void ShowZonePopup(const QString& caption, const TLiveState& live);
    // Finds the item's panel, asks the code and queues the bypass of the item's kind.
    virtual TBypass SendBypass(const QString& fallback) = 0;
    // Asks the code and queues the job of the item's kind to its panel (none: not sent).
    using TBypassJob = std::function<std::unique_ptr<TUDLBulkCommands>(const QString& code)>;
    TBypass QueueBypass(const QUuid* panel, bool kelto, const QString& fallback, const TBypassJob& job);
};
