#pragma once
// What the configuration archive needs of the designer's main window: its message boxes, the switch of
// the editing controls, and the teardown and reload of the site. The window's session implements it;
// tests fake it. Every call runs on the GUI thread.
#include <QString>

class TConfigArchiveSink {
public:
    virtual ~TConfigArchiveSink() = default;

    // The key's text in the current language; the key itself when the language has none.
    virtual QString translateMessage(const QString& key) = 0;
    // Modal boxes captioned with the program title, one confirm button.
    virtual void ShowCustomInformationMessage(const QString& text) = 0;
    virtual void ShowCustomErrorMessage(const QString& text) = 0;

    // Export start: tree off, property panels hidden, toolbar and plan edit controls off, busy indicator.
    virtual void ArchiveWorkStarted() = 0;
    // Export end, whatever happened: plan settings shown, controls on again, busy indicator hidden.
    virtual void ArchiveWorkEnded() = 0;

    // Throws the site in memory away before a reload: new root document, load overlay, every placed
    // item taken off its plan, plans and their display settings disposed of, a new empty site root,
    // processed-panel counter 0, tree cleared.
    virtual void TearDownSite() = 0;
    // Reads the project of the working folder into the (empty) site; a failure is an exception.
    virtual void ReloadProject() = 0;
};
