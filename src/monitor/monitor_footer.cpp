#include "monitor/monitor_footer.h"

#include "model/services/email_settings.h"
#include "model/ui/fire_alarm_push_button.h"
#include "model/services/vantor_error.h"
#include "monitor/vantor_main_window.h"
#include "records/smtp_account_store.h"
#include "shell/about_box.h"
#include "shell/custom_tool_tip.h"
#include "shell/icon_button.h"
#include "shell/language_store.h"
#include "shell/pane_frame.h"
#include "shell/shell_icons.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

TMonitorFooter::TMonitorFooter(TVantorMainWindow& window)
    : FWindow(window)
{
}

QToolButton* TMonitorFooter::AddFooterButton(const QString& objectName, const QString& key)
{
    QToolButton* button = TIconButton::Make(FIconHolder, objectName, key, 28, &FWindow);
    FFooterButtons.append(button);
    return button;
}

QToolButton* TMonitorFooter::FooterButton(const QString& objectName) const
{
    return TIconButton::FindByName(FFooterButtons, objectName);
}

void TMonitorFooter::Build(QWidget* central, QVBoxLayout* column)
{
    FIconHolder
        = TPaneFrame::Panel(QStringLiteral("icon_holder_lout"), central, QStringLiteral("panelfooterstyle"));
    auto* footer = new QHBoxLayout(FIconHolder);
    footer->setContentsMargins(6, 4, 6, 4);
    footer->addWidget(
        AddFooterButton(QStringLiteral("changeUser_btn"), QStringLiteral("tooltip_change_user")));
    footer->addWidget(AddFooterButton(QStringLiteral("settingsUser_btn"), QStringLiteral("Add user")));
    footer->addWidget(AddFooterButton(QStringLiteral("sendMsg_btn"), QStringLiteral("tooltip_send_message")));
    footer->addWidget(
        AddFooterButton(QStringLiteral("EmailOptionsBtn"), QStringLiteral("tooltip_email_options")));
    footer->addWidget(AddFooterButton(QStringLiteral("Values_button"), QStringLiteral("tooltip_show_dust")));
    footer->addWidget(AddFooterButton(QStringLiteral("FullLog_button"), QStringLiteral("tooltip_full_log")));
    footer->addWidget(
        AddFooterButton(QStringLiteral("ToggleEventsBtn"), QStringLiteral("tooltip_show_events")));
    footer->addWidget(
        AddFooterButton(QStringLiteral("TogglePanelsBtn"), QStringLiteral("tooltip_show_sensors")));
    FDebugLayout = TPaneFrame::Panel(QStringLiteral("Layout24_debug"), FIconHolder);
    auto* debugRow = new QHBoxLayout(FDebugLayout);
    debugRow->setContentsMargins(0, 0, 0, 0);
    QToolButton* loadKvp = AddFooterButton(QStringLiteral("loadKvp_btn"), QStringLiteral("Load Project"));
    loadKvp->setParent(FDebugLayout);
    debugRow->addWidget(loadKvp);
    // Plays the fire sound with the fire button, as a fire alarm does.
    auto* debugSound = new QPushButton(QStringLiteral("DEBUG"), FDebugLayout);
    debugSound->setObjectName(QStringLiteral("Button1"));
    connect(debugSound, &QPushButton::clicked, this, [this] { FWindow.Button1Click(); });
    debugRow->addWidget(debugSound);
    footer->addWidget(FDebugLayout);
    footer->addStretch(1);
    FFireAlarmButton = new TFireAlarmPushButton(FIconHolder);
    FFireAlarmButton->setObjectName(QStringLiteral("FireAlarmButton"));
    TStyleSwitch::SetStyleLookup(FFireAlarmButton, QStringLiteral("buttonstylered"));
    FFireAlarmButton->setIcon(TShellIcons::Icon(TShellIcon::FireAlarm, TStyleBook::Dark));
    FFireAlarmButton->hide();
    footer->addWidget(FFireAlarmButton);
    connect(FFireAlarmButton, &QPushButton::clicked, this, [this] {
        try {
            FWindow.StopALarm_btnClick();
        } catch (...) {
            FWindow.WriteLog(TVantorThreadBase::FormatError(std::current_exception()));
        }
    });
    footer->addStretch(1);
    FLanguageCombo = new QComboBox(FIconHolder);
    FLanguageCombo->setObjectName(QStringLiteral("Language_combo"));
    FLanguageCombo->setIconSize(QSize(24, 24));
    FLanguageCombo->setMinimumWidth(140);
    FLoggedUserLabel = new QLabel(FIconHolder);
    FLoggedUserLabel->setObjectName(QStringLiteral("loggedUser_lbl"));
    // An account name is the user's own text.
    FLoggedUserLabel->setTextFormat(Qt::PlainText);
    FLoggedUserLabel->setContentsMargins(8, 0, 8, 0);
    footer->addWidget(FLoggedUserLabel);
    footer->addWidget(FLanguageCombo);
    footer->addWidget(
        AddFooterButton(QStringLiteral("toggleStyleBtn"), QStringLiteral("tooltip_toggle_style")));
    footer->addWidget(AddFooterButton(QStringLiteral("aboutBtn"), QStringLiteral("tooltip_about")));
    column->addWidget(FIconHolder);
    // The debug layout is shown only under the debug switch.
    FDebugLayout->hide();

    connect(FLanguageCombo, &QComboBox::currentIndexChanged, this,
        [this](int index) { FWindow.Language_comboChange(index); });
    connect(FLanguageCombo, &QComboBox::activated, this, [this](int) { FWindow.Language_comboClick(); });
    using THandler = void (TVantorMainWindow::*)();
    const std::pair<const char*, THandler> clicks[] = {
        { "changeUser_btn", &TVantorMainWindow::changeUser_btnClick },
        { "settingsUser_btn", &TVantorMainWindow::settingsUser_btnClick },
        { "sendMsg_btn", &TVantorMainWindow::sendMsg_btnClick },
        { "EmailOptionsBtn", &TVantorMainWindow::EmailOptionsBtnClick },
        { "Values_button", &TVantorMainWindow::Values_buttonClick },
        { "toggleStyleBtn", &TVantorMainWindow::toggleStyleBtnClick },
        { "aboutBtn", &TVantorMainWindow::aboutBtnClick },
        { "loadKvp_btn", &TVantorMainWindow::loadKvp_btnClick },
    };
    TVantorMainWindow* window = &FWindow;
    for (const auto& [name, handler] : clicks) {
        const THandler click = handler;
        connect(FooterButton(QLatin1String(name)), &QToolButton::clicked, this, [window, click] {
            // A command's failure is the window's to report; it never reaches Qt.
            try {
                (window->*click)();
            } catch (...) {
                window->WriteLog(TVantorThreadBase::FormatError(std::current_exception()));
            }
        });
    }
    connect(FooterButton(QStringLiteral("FullLog_button")), &QToolButton::clicked, this, [this] {
        try {
            FullLog_buttonClick();
        } catch (...) {
            FWindow.WriteLog(TVantorThreadBase::FormatError(std::current_exception()));
        }
    });

    // A button whose dialog this program does not hold is not shown.
    const TMonitorDialogs& dialogs = FWindow.FParts.Dialogs;
    FooterButton(QStringLiteral("changeUser_btn"))->setVisible(bool(dialogs.ShowLogin));
    FooterButton(QStringLiteral("settingsUser_btn"))->setVisible(bool(dialogs.ShowUserSettings));
    FooterButton(QStringLiteral("sendMsg_btn"))->setVisible(bool(dialogs.ShowInbox));
    FooterButton(QStringLiteral("EmailOptionsBtn"))->setVisible(bool(dialogs.ShowEmailOptions));
    FooterButton(QStringLiteral("Values_button"))->setVisible(bool(dialogs.ShowDustValues));
    FooterButton(QStringLiteral("FullLog_button"))->setVisible(bool(dialogs.ShowFullLog));
}

void TMonitorFooter::SetIcons(TStyleBook style)
{
    const struct {
        const char* name;
        TShellIcon icon;
    } icons[] = {
        { "changeUser_btn", TShellIcon::ChangeUser },
        { "settingsUser_btn", TShellIcon::Users },
        { "sendMsg_btn", TShellIcon::Inbox },
        { "EmailOptionsBtn", TShellIcon::EmailOptions },
        { "Values_button", TShellIcon::DustValues },
        { "FullLog_button", TShellIcon::FullLog },
        { "ToggleEventsBtn", TShellIcon::ShowEvents },
        { "TogglePanelsBtn", TShellIcon::ShowSensors },
        { "loadKvp_btn", TShellIcon::LoadProject },
        { "toggleStyleBtn", TShellIcon::ToggleStyle },
        { "aboutBtn", TShellIcon::About },
    };
    for (const auto& entry : icons)
        if (QToolButton* button = FooterButton(QString::fromLatin1(entry.name)))
            button->setIcon(TShellIcons::Icon(entry.icon, style));
}

void TMonitorFooter::ApplyAccess(bool mayAdministrate)
{
    FooterButton(QStringLiteral("settingsUser_btn"))->setEnabled(mayAdministrate);
    FooterButton(QStringLiteral("EmailOptionsBtn"))->setEnabled(mayAdministrate);
}

bool TMonitorFooter::TipEvent(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QToolButton*>(watched);
    if (!button || !(FFooterButtons.contains(button) || button->property("calloutTip").toBool()))
        return false;
    QPointer<TCustomToolTip>& tip = FFooterTip;
    if (event->type() == QEvent::Enter) {
        // ToggleEventsBtnMouseEnter: a new callout with the button's caption.
        if (tip)
            tip->deleteLater();
        auto* shown = new TCustomToolTip(&FWindow);
        tip = shown;
        shown->show(button, button->text());
    } else if (event->type() == QEvent::Leave || event->type() == QEvent::Hide) {
        if (tip) {
            tip->hide();
            tip->deleteLater();
            tip = nullptr;
        }
    } else if (event->type() == QEvent::ToolTip) {
        // The callout is the button's tooltip.
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------
// The forms

void TMonitorFooter::changeUser_btnClick()
{
    if (FWindow.FParts.Dialogs.ShowLogin)
        FWindow.FParts.Dialogs.ShowLogin(FWindow, FWindow.Access(), &FWindow);
    FWindow.ApplyAccessToControls();
}

void TMonitorFooter::aboutBtnClick()
{
    TAbtForm about(&FWindow);
    about.SetVersion(TVantorMainWindow::VersionText);
    about.exec();
}

void TMonitorFooter::Values_buttonClick()
{
    if (FWindow.FParts.Dialogs.ShowDustValues)
        FWindow.FParts.Dialogs.ShowDustValues(FWindow, FWindow.master(), &FWindow);
}

void TMonitorFooter::FullLog_buttonClick()
{
    if (FWindow.FParts.Dialogs.ShowFullLog)
        FWindow.FParts.Dialogs.ShowFullLog(FWindow, &FWindow);
}

void TMonitorFooter::settingsUser_btnClick()
{
    if (!FWindow.CheckUserAccess(int(TUserAction::UserAdministration))) {
        FWindow.WriteLog(QStringLiteral("User administration refused: no access"));
        return;
    }
    if (FWindow.FParts.Dialogs.ShowUserSettings)
        FWindow.FParts.Dialogs.ShowUserSettings(FWindow, FWindow.Access(), &FWindow);
    FWindow.ApplyAccessToControls();
}

void TMonitorFooter::sendMsg_btnClick()
{
    if (!FWindow.Access().LoggedIn()) {
        FWindow.WriteLog(QStringLiteral("Inbox refused: nobody is logged in"));
        return;
    }
    if (FWindow.FParts.Dialogs.ShowInbox)
        FWindow.FParts.Dialogs.ShowInbox(FWindow, FWindow.Access(), &FWindow);
}

void TMonitorFooter::EmailOptionsBtnClick()
{
    if (!FWindow.CheckUserAccess(int(TUserAction::UserAdministration))) {
        FWindow.WriteLog(QStringLiteral("E-mail settings refused: no access"));
        return;
    }
    TEmailSettings& stored = FWindow.EmailSettings();
    try {
        TSmtpAccountStore::LoadNewest(FWindow.Db(), stored);
    } catch (const std::exception& e) {
        FWindow.ShowCustomErrorMessage(FWindow.translateMessage(QStringLiteral("label_load_from_db_failed"))
            + QLatin1Char('\r') + ErrorMessage(e));
    }
    const auto unencryptedWarning = [this](const TEmailSettings& settings) {
        if (!TSmtpAccountStore::LoginUnencrypted(settings))
            return QString();
        const QString warning = TranslateOr(QStringLiteral("label_smtp_login_unencrypted"),
            QStringLiteral("The SMTP login goes over a link without encryption"));
        FWindow.WriteLog(QStringLiteral("SMTP account %1: the login goes over a link without encryption")
                             .arg(settings.SmtpHost()));
        return warning;
    };
    const QString warning = unencryptedWarning(stored);
    if (!FWindow.FParts.Dialogs.ShowEmailOptions)
        return;
    TEmailSettings edited = stored;
    if (!FWindow.FParts.Dialogs.ShowEmailOptions(&FWindow, edited, warning))
        return;
    stored = edited;
    unencryptedWarning(stored);
    try {
        TSmtpAccountStore::Save(FWindow.Db(), stored);
    } catch (const std::exception& e) {
        FWindow.ShowCustomErrorMessage(FWindow.translateMessage(QStringLiteral("label_save_to_db_failed"))
            + QLatin1Char('\r') + ErrorMessage(e));
    }
}
