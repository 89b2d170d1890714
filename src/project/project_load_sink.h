#pragma once
// The window work of the designer's project loading: plan cards, tree building and the
// selection of the first plan. The designer's main window implements it; tests fake it. Every call runs
// on the GUI thread.
#include <QDomElement>
#include <QImage>
#include <QList>
#include <QString>
#include <QUuid>

class TvirtualZoneObject;

// One plan as its record in the root file describes it.
struct TPlanRecord {
    QString Name;
    // Project-relative picture path (current layout); empty in the older layout.
    QString ImagePath;
    QImage Bitmap;
    bool IsSystem = false;
    QUuid ID;
    // The fire zone whose sub-zones the plan shows; HasZoneID false when the record names none.
    QUuid ZoneID;
    bool HasZoneID = false;
    // The SUBZONE_k records, in order.
    QList<QDomElement> SubZones;
};

class TProjectLoadSink {
public:
    virtual ~TProjectLoadSink() = default;

    // Lets the GUI process pending messages (between blocks of the root file and between plans).
    virtual void ProcessPendingMessages() { }

    // Builds the plan the record describes with the designer's plan constructor: the plan with its
    // sub-zones, ID, ZoneID and display settings, and for a plan that is not a system plan its card with
    // the click and remove handlers. The loading appends it to the site root's plan list.
    virtual TvirtualZoneObject* CreatePlan(const TPlanRecord& record) = 0;
    // A plan that is not a system plan was appended: place its card in the strip at slot (the number of
    // such plans read before it) and reset the plan edit panel to add mode.
    virtual void PlanAppended(TvirtualZoneObject* plan, int slot) { }

    // Tree building at the end of a load (and of the older layout's Vostrel section).
    virtual void BuildVostrelTree() { }
    virtual void SetUpWQF_UI() { }
    virtual void AttachSubzoneItems() { }
    virtual void BuildKeltoTree() { }
    // Selects the plan (highlights its card, shows it, draws its sub-zones) and lays out its items.
    virtual void VZ_pnl_click(TvirtualZoneObject* plan) { }
};
