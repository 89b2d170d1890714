#pragma once
// What the export import asks of the designer's window while it works on the GUI thread: progress lines,
// message boxes, the tree builders and the plan strip. The import itself builds only the site model; the
// window's session implements this, and tests fake it. Every call runs on the GUI thread.
#include <QString>

class TvirtualZoneObject;

class TImportSink {
public:
    virtual ~TImportSink() = default;

    // The load overlay's line and bar (isBuild false: "Loading"); lets pending messages run once.
    virtual void UpdateLoadProgress(bool isBuild, int currentProgress, int overallProgress,
        const QString& PanelData, const QString& ZoneData, const QString& SensorData)
    {
    }
    // Lets pending window messages run, so that the overlay repaints during a long import.
    virtual void ProcessPendingMessages() { }
    // The load overlay shown with the one line of a message key (translated by the window) and a full bar.
    virtual void UpdateLoadLabelNoProgress(const QString& key) { }
    // The toolbar hidden and disabled, and the tree disabled, while a file is loaded and imported; and
    // given back when no loader could be started.
    virtual void DisableToolbarButtons() { }
    virtual void EnableToolbarButtons() { }

    // The text of a message key in the current language (the key itself when it has none).
    virtual QString translateMessage(const QString& key) { return key; }
    // The program's error box, captioned; the text is shown as it is given.
    virtual void ShowCustomErrorMessage(const QString& text) { }
    // A plain message dialog without caption (the older site file's errors).
    virtual void ShowPlainMessage(const QString& text) { }

    // The tree builders: items for the panels of the family that have none yet.
    virtual void SetUpWQF_UI() { }
    virtual void BuildVostrelTree() { }
    virtual void BuildKeltoTree() { }

    // An export has been handled, whatever the outcome: the busy indicator stops and the load overlay
    // goes (the toolbar comes back with "WQF LOADED").
    virtual void ImportEnded() { }

    // A plan of an older site file joined the site's plan list: build its card (picture, caption, remove
    // button, a click selects it), place it in the plan strip at slot (the number of plans with a card
    // before it) and reset the plan edit panel.
    virtual void PlanAppended(TvirtualZoneObject* plan, int slot) { }
    // An older site file has been handled, whatever the outcome: show the plan settings panel, the
    // toolbar and the save button, stop the busy indicator, hide the overlay and, when the file gave a
    // main plan, select it.
    virtual void LegacyImportFinished(TvirtualZoneObject* mainPlan) { }
};
