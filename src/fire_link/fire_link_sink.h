#pragma once
// What the fire link hands to the monitor's main window: event rows, indicator texts (message 1027),
// camera commands (message 1026), sounds with the fire alarm button, mails, command errors, the enabled
// state of tree items, the load-progress display, the repaint and the restore of the main window. The
// main window implements it; tests fake it.
//
// Every call comes from a link thread (pollers, executors and the reply decoder, several at once) or,
// for a command dropped before it ran, from the GUI thread. An implementation hands GUI work to the GUI
// thread and must not wait for anything that waits for the link: PostIndicator, PostCameraCommand and
// MsgError post their text and return; the others may run their work on the GUI thread and wait for it
// (TVantorThreadBase::Synchronize), since the window keeps serving such calls while it stops the link.
#include "model/services/email_settings.h"

#include <QString>
#include <QUuid>

#include <memory>

class TeventLogItem;

class TFireLinkSink {
public:
    virtual ~TFireLinkSink() = default;

    // The text of a language key in the current language, empty when the key is missing.
    virtual QString translateMessage(const QString& key) = 0;
    // translateMessage of key, or fallback when the language has no text for it.
    QString Translate(const QString& key, const QString& fallback);
    // Lists the row in the event list and journals it (the main window's AddToLog); the window owns the
    // row from then on.
    virtual void AddToLog(std::unique_ptr<TeventLogItem> row) = 0;
    // Message 1027: kind + ":" + GUID in braces + ":" + picture name ("sensor", "zone" or "panel"); the
    // main window gives every item of that kind and GUID the picture.
    virtual void PostIndicator(const QString& text) = 0;
    // An operator's command failed: the command error callout at the panel's row. text: the panel's GUID
    // in braces, "|" and the language key of why (the intruder link's sink takes the same text). Posts
    // and returns.
    virtual void MsgError(const QString& text) = 0;
    // Message 1026 to the camera thread: "CMD WRITE|create|" or "CMD WRITE|focus|" + camera number +
    // "|ended ".
    virtual void PostCameraCommand(const QString& text) = 0;
    // Sound songN (TVaVodHelper's numbering) with the command cmd; with fireAlarmButton the main window's
    // fire alarm button comes up for the fire sound.
    virtual void PlaySong(int songN, const QString& cmd, bool fireAlarmButton) = 0;
    // One alarm mail to one receiver; the default starts a TEmailSender and does not wait for it.
    virtual void SendMail(const TEmailSettings& settings, const QString& body);
    // The tree item (and plan item) of the item whose live state has that key is enabled or greyed out:
    // a fire panel, a detector, or the copy of a fire zone on one plan (key: the copy's ShadowID).
    virtual void SetItemEnabled(const QUuid& key, bool enabled) = 0;
    // The load-progress display while a panel returns from offline, and its end.
    virtual void UpdateLoadProgress(bool loading, int current, int overall, const QString& panelText,
        const QString& zoneName, const QString& detectorName)
        = 0;
    virtual void HideLoadProgress() = 0;
    // The main window on a fire: whether it is minimised, and bringing it back (showNormal, raise,
    // activateWindow, and QApplication::alert where the window manager keeps the focus elsewhere).
    virtual bool IsMainWindowMinimized() = 0;
    virtual void RestoreMainWindow() = 0;
    virtual void RepaintMainWindow() = 0;
};
