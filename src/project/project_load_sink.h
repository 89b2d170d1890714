#pragma once
// The window work of the designer's project loading: plan cards, tree building and the
// selection of the first plan. The designer's window session implements it; tests fake it. Every call runs
// on the GUI thread.
class TvirtualZoneObject;

class TProjectLoadSink {
public:
    virtual ~TProjectLoadSink() = default;

    // Lets the GUI process pending messages (between blocks of the root file and between plans).
    virtual void ProcessPendingMessages() { }

    // A plan that is not a system plan was read and appended to the site root's plan list: build its card
    // (picture, caption, remove button with its handler, a click selects the plan), place it in the strip
    // at slot (the number of such plans read before it) and reset the plan edit panel to add mode.
    virtual void PlanAppended(TvirtualZoneObject* plan, int slot) { }

    // Tree building at the end of a load (and of the older layout's Vostrel section).
    virtual void BuildVostrelTree() { }
    virtual void SetUpWQF_UI() { }
    virtual void AttachSubzoneItems() { }
    virtual void BuildKeltoTree() { }
    // Selects the plan (highlights its card, shows it, draws its sub-zones) and lays out its items.
    virtual void VZ_pnl_click(TvirtualZoneObject* plan) { }
};
