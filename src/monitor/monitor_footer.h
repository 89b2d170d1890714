#pragma once
// watchdesk's footer: the icon buttons and the forms they open (login, users, inbox, e-mail settings,
// dust values, full log, about), the fire alarm button, the logged user's name and the language box,
// with a callout over each icon button while the mouse is on it.
#include "shell/style_switch.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QComboBox;
class QEvent;
class QLabel;
class QToolButton;
class QVBoxLayout;
class QWidget;
class TCustomToolTip;
class TFireAlarmPushButton;
class TVantorMainWindow;

class TMonitorFooter : public QObject {
public:
    explicit TMonitorFooter(TVantorMainWindow& window);

    // Builds the footer ("icon_holder_lout") at the foot of the window's column and wires its buttons to
    // the window's handlers; a button whose form this program does not hold is not shown.
    void Build(QWidget* central, QVBoxLayout* column);
    QToolButton* FooterButton(const QString& objectName) const;
    void SetIcons(TStyleBook style);
    // The user and e-mail settings are offered to administrators only.
    void ApplyAccess(bool mayAdministrate);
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

private:
    QToolButton* AddFooterButton(const QString& objectName, const QString& key);

    TVantorMainWindow& FWindow;
    QWidget* FIconHolder = nullptr;
    QWidget* FDebugLayout = nullptr;
    QComboBox* FLanguageCombo = nullptr;
    QLabel* FLoggedUserLabel = nullptr;
    TFireAlarmPushButton* FFireAlarmButton = nullptr;
    QList<QToolButton*> FFooterButtons;
    QPointer<TCustomToolTip> FFooterTip;
};
