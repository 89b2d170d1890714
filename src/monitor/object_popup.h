#pragma once
// What the popups of the supervised items share: the popup frames and their controls, where a popup
// opens and how long it stays, the operator's rights checked again when a command runs, the code prompt
// of intruder commands, the way to the fire and intruder links, the log and the error box. Each item
// kind has its popup class built on TObjectPopup; TObjectPopups picks the one of the item clicked.
#include "monitor/popup_hooks.h"
#include "monitor/popup_target.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QWidget;
class TBulkCommand;
class TEmailSettings;
class TPanelObject;
class TUDLBulkCommands;

// What every popup of one window shares: the window's hooks, the one popup timer and where the click
// that opens a popup was.
struct TPopupContext {
    TPopupHooks Hooks;
    // Hides every popup when it runs out (started again by each popup that opens).
    QTimer* Timer = nullptr;
    // Where the mouse was and the clicked item's rectangle on screen (empty: open at the mouse).
    QPoint Mouse;
    QRect Anchor;
    // Asks the panel user code: the code typed, or "CANCELED".
    std::function<QString()> CodePrompt;
    // Starts one alarm mail.
    std::function<void(const TEmailSettings& receiver, const QString& body)> SendMail;
    // A popup is about to open.
    std::function<void(QFrame* popup)> Opening;
};

class TObjectPopup : public QObject {
public:
    static constexpr int IntruderPopupMs = 10000;
    static constexpr int FirePopupMs = 15000;
    static constexpr int PopupWidth = 200;
    static constexpr int ControlHeight = 26;

    TObjectPopup(TPopupContext& context, QObject* parent);
    ~TObjectPopup() override;

    // A click on an item of the popup's kind: the right button opens the popup when the operator may use
    // it; the item is remembered (the commands act on it).
    virtual void MouseDown(const TPopupTarget& target, Qt::MouseButton button) = 0;
    // The popup's frames (a kind may show one of several by the item's make-up).
    virtual QList<QFrame*> Frames() const = 0;
    // Forgets the item remembered (the site is going away, or another item's popup opens).
    virtual void ForgetItem() = 0;

    // The popup shows a state; only the operator's click is a command.
    static void SetChecked(QCheckBox* box, bool checked);

protected:
    // ---- building ----
    QFrame* NewPopup(const QString& name, QLabel*& caption, const QString& captionName);
    QCheckBox* NewSwitch(QFrame* popup, const QString& name, const QString& text);
    QPushButton* NewButton(QFrame* popup, const QString& name, const QString& text);
    // A button whose caption is a language key (it follows every language change).
    QPushButton* NewKeyedButton(QFrame* popup, const QString& name, const QString& key);
    // A switch between an "OFF" and an "ON" label, in a row of its own.
    QCheckBox* NewOnOffSwitch(QFrame* popup, const QString& name);

    // ---- showing ----
    void Place(QFrame* popup, bool rightOfItem);
    void Open(QFrame* popup, int intervalMs, bool rightOfItem);
    void FireWidth(QFrame* popup, QLabel* caption);
    void IntruderWidth(QFrame* popup, QLabel* caption);
    // Hides the popup the control lies in.
    void FadePopupOf(QWidget* control);

    // ---- commands ----
    // Whether the logged-in user holds the right of the action. A refused command leaves the screen as
    // it was before the click: the control's switch shows the item's state again and its popup goes.
    bool MayRun(int action, const QString& what, QWidget* control);
    bool CheckUserAccess(int action) const;
    // The code prompt step: the code, or none when the operator backed out or typed a wrong code (the
    // box is shown then).
    std::optional<QString> AskCode(const QString& fallback);
    // The fire panel of the site with that ID (none without a site).
    TPanelObject* FirePanel(const QUuid& panelId) const;
    bool RouteFireJob(std::unique_ptr<TBulkCommand> job);
    // Hands the job to the executor of the intruder panel; false when no executor takes it.
    bool QueueIntruderJob(const QUuid& panel, bool kelto, std::unique_ptr<TUDLBulkCommands> job);

    // ---- log, texts, errors ----
    void Log(const QString& line) const;
    QString Text(const QString& key, const QString& fallback) const;
    // Logs and shows the exception being handled.
    void ReportError(const QString& where);

    TPopupContext& FContext;
};
