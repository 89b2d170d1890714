#pragma once
// watchdesk's footer: the icon buttons and the forms they open (login, users, inbox, e-mail settings,
// dust values, full log, about), the fire alarm button, the logged user's name and the language box,
// with a callout over each icon button while the mouse is on it. It holds the SMTP account the e-mail
// settings edit. What it needs of the rest of the window comes as a context (TMonitorFooterContext).
#include "model/services/email_settings.h"
#include "monitor/monitor_dialogs.h"
#include "shell/style_switch.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QComboBox;
class QEvent;
class QLabel;
class QToolButton;
class QVBoxLayout;
class QWidget;
class TCustomToolTip;
class TFireAlarmPushButton;
class TFormHost;
class TMasterObject;
class TMonitorDatabase;

// What the footer works on and the window's commands its buttons give.
struct TMonitorFooterContext {
    // The forms' parent; it watches the icon buttons' events (see TipEvent).
    QWidget* Window = nullptr;
    // The forms' host: texts, boxes, style, rows.
    TFormHost* Host = nullptr;
    TMonitorDialogs Dialogs;
    // The user session and the stored SMTP account.
    TMonitorDatabase* Database = nullptr;
    // The site (the dust values show its detectors).
    std::function<TMasterObject*()> Master;
    // The version the about box shows.
    QString Version;
    std::function<void(const QString& line)> Log;

    // The window's commands.
    std::function<void()> StopAlarm;
    std::function<void()> PlayFireSound;
    std::function<void(int index)> LanguageChanged;
    std::function<void()> LanguageClicked;
    std::function<void()> ToggleStyle;
    std::function<void()> LoadProject;
};

class TMonitorFooter : public QObject {
public:
    explicit TMonitorFooter(TMonitorFooterContext context);

    // Builds the footer ("icon_holder_lout") at the foot of the window's column and wires its buttons to
    // the window's handlers; a button whose form this program does not hold is not shown.
    void Build(QWidget* central, QVBoxLayout* column);
    QToolButton* FooterButton(const QString& objectName) const;
    void SetIcons(TStyleBook style);
    // The user and e-mail settings are offered to administrators only.
    void ApplyAccess(bool mayAdministrate);
    // The same for the user logged in now.
    void ApplyUserAccess();
    // The callout of an icon button (a footer button or one marked "calloutTip") while the mouse is on
    // it; true when the event is taken.
    bool TipEvent(QObject* watched, QEvent* event);
    // The icon button's callout while the mouse is over one (none otherwise).
    TCustomToolTip* Tip() const { return FFooterTip; }

    // ---- the forms the footer opens ----
    void changeUser_btnClick();
    void aboutBtnClick();
    void Values_buttonClick();
    void settingsUser_btnClick();
    void sendMsg_btnClick();
    void EmailOptionsBtnClick();
    void FullLog_buttonClick();

    QWidget* IconHolder() const { return FIconHolder; }
    QWidget* DebugLayout() const { return FDebugLayout; }
    QComboBox* LanguageCombo() const { return FLanguageCombo; }
    QLabel* LoggedUserLabel() const { return FLoggedUserLabel; }
    TFireAlarmPushButton* FireAlarmButton() const { return FFireAlarmButton; }
    // The SMTP account in force (read from the database when its form opens).
    TEmailSettings& EmailSettings() { return FEmailSettings; }

private:
    QToolButton* AddFooterButton(const QString& objectName, const QString& key);

    // A command's failure is logged; it never reaches Qt.
    void Guarded(const std::function<void()>& command) const;

    TMonitorFooterContext FContext;
    TEmailSettings FEmailSettings;
    QWidget* FIconHolder = nullptr;
    QWidget* FDebugLayout = nullptr;
    QComboBox* FLanguageCombo = nullptr;
    QLabel* FLoggedUserLabel = nullptr;
    TFireAlarmPushButton* FFireAlarmButton = nullptr;
    QList<QToolButton*> FFooterButtons;
    QPointer<TCustomToolTip> FFooterTip;
};
