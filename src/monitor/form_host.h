#pragma once
// What the monitor's dialogs need of the main window, and nothing more: the texts of language keys,
// the two message boxes, the style, the event list, and the few main-window steps that follow a login.
// The main window implements it; tests fake it. The dialogs never reach the main window otherwise.
#include "records/event_log_item.h"
#include "records/user_list.h"

#include <QString>

#include <memory>

class QWidget;

class TFormHost {
public:
    // Modal results of the message boxes.
    static constexpr int mrOk = 1;
    static constexpr int mrYes = 6;
    static constexpr int mrNo = 7;

    virtual ~TFormHost() = default;

    // The text of a language key in the current language; empty when the language has none.
    virtual QString translateMessage(const QString& key) const = 0;
    // The error box (one "OK" button) and the question box ("Yes", "No"); their modal results.
    virtual int ShowCustomErrorMessage(const QString& text) = 0;
    virtual int ShowCustomQuotationMessage(const QString& text) = 0;

    // True under the dark style, false under the light one.
    virtual bool DarkStyle() const = 0;
    // Gives a dialog the current style as it is shown.
    virtual void ApplyStyle(QWidget* form) = 0;

    // Hands an event row to the event list, which shows and journals it.
    virtual void AddToLog(std::unique_ptr<TeventLogItem> row) = 0;
    // After a login, and after the logged user's own account was changed: the window's caption
    // (TloginForm::MainWindowCaption), its user label, and the administration and mail option buttons,
    // enabled only when mayAdministrate.
    virtual void LoggedUserChanged(const TUserList& user, bool mayAdministrate) = 0;
    // Shows the inbox modally, as the window's message button does.
    virtual void OpenInbox() = 0;
    // Closes the main window and ends the program (the login was cancelled with nobody logged in).
    virtual void QuitProgram() = 0;

    // The translation of key, or fallback when the language has none.
    QString Text(const QString& key, const QString& fallback) const;
    // A caption that is a language key: its translation, or the key itself when there is none.
    QString Caption(const QString& key) const { return Text(key, key); }
};
