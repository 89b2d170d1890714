/*
 * Builds the footer bar at the window's bottom: the icon buttons, a debug group hidden until the
 * debug switch shows it, the fire alarm button, the language box and the logged-user label.
 * Buttons are kept in FFooterButtons and found again by object name for wiring, icons, access and
 * callout tips. Each click runs through Guarded, which logs an exception instead of letting it out
 * of the slot. The dialog handlers check the session's access before opening the dialogs from the
 * context, and re-apply the administration buttons after a login or a user change.
 */
#include "monitor/monitor_footer.h"

#include "model/services/thread_base.h"
#include "model/services/vantor_error.h"
#include "model/ui/fire_alarm_push_button.h"
#include "monitor/form_host.h"
#include "monitor/monitor_database.h"
#include "records/smtp_account_store.h"
#include "shell/about_box.h"
#include "shell/custom_tool_tip.h"
#include "shell/icon_button.h"
#include "shell/language_store.h"
#include "shell/pane_frame.h"
#include "shell/shell_icons.h"
#include "shell/user_access.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

TMonitorFooter::TMonitorFooter(TMonitorFooterContext context)
    : FContext(std::move(context))
{
}

// Catches every exception, including non-standard ones, and passes its formatted text to the
// context's log. An empty command throws std::bad_function_call, which is logged the same way.
void TMonitorFooter::Guarded(const std::function<void()>& command) const
{
    try {
        command();
    } catch (...) {
        FContext.Log(TVantorThreadBase::FormatError(std::current_exception()));
    }
}

// Every footer button is made here, so FooterButton and TipEvent can find it by its object name.
QToolButton* TMonitorFooter::AddFooterButton(const QString& objectName, const QString& key)
{
    QToolButton* button = TIconButton::Make(FIconHolder, objectName, key, 28, FContext.Window);
    FFooterButtons.append(button);
    return button;
}

QToolButton* TMonitorFooter::FooterButton(const QString& objectName) const
{
    // Returns the button with that object name from the kept list; the callers below dereference
    // the result without checking it.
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
    // The load button is made like the others so it can be found by name, then moved into the
    // debug group so that it hides along with it.
    QToolButton* loadKvp = AddFooterButton(QStringLiteral("loadKvp_btn"), QStringLiteral("Load Project"));
    loadKvp->setParent(FDebugLayout);
    debugRow->addWidget(loadKvp);
    // Plays the fire sound with the fire button, as a fire alarm does.
    auto* debugSound = new QPushButton(QStringLiteral("DEBUG"), FDebugLayout);
    debugSound->setObjectName(QStringLiteral("Button1"));
    connect(debugSound, &QPushButton::clicked, this, [this] { FContext.PlayFireSound(); });
    debugRow->addWidget(debugSound);
    footer->addWidget(FDebugLayout);
    footer->addStretch(1);
    FFireAlarmButton = new TFireAlarmPushButton(FIconHolder);
    FFireAlarmButton->setObjectName(QStringLiteral("FireAlarmButton"));
    TStyleSwitch::SetStyleLookup(FFireAlarmButton, QStringLiteral("buttonstylered"));
    FFireAlarmButton->setIcon(TShellIcons::Icon(TShellIcon::FireAlarm, TStyleBook::Dark));
    // The fire alarm button starts hidden; its click stops the alarm through the context, guarded
    // like the footer buttons.
    FFireAlarmButton->hide();
    footer->addWidget(FFireAlarmButton);
    connect(FFireAlarmButton, &QPushButton::clicked, this, [this] { Guarded(FContext.StopAlarm); });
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

    // currentIndexChanged fires on any change, also one made from code, while activated fires only
    // on the operator's own choice; the context hears both.
    connect(FLanguageCombo, &QComboBox::currentIndexChanged, this,
        [this](int index) { FContext.LanguageChanged(index); });
    connect(FLanguageCombo, &QComboBox::activated, this, [this](int) { FContext.LanguageClicked(); });
    // Pairs a button name with its handler: the footer's own dialog handlers, plus two commands
    // taken straight from the context. ToggleEventsBtn and TogglePanelsBtn get no click here.
    const std::pair<const char*, std::function<void()>> clicks[] = {
        { "changeUser_btn", [this] { changeUser_btnClick(); } },
        { "settingsUser_btn", [this] { settingsUser_btnClick(); } },
        { "sendMsg_btn", [this] { sendMsg_btnClick(); } },
        { "EmailOptionsBtn", [this] { EmailOptionsBtnClick(); } },
        { "Values_button", [this] { Values_buttonClick(); } },
        { "FullLog_button", [this] { FullLog_buttonClick(); } },
        { "toggleStyleBtn", FContext.ToggleStyle },
        { "aboutBtn", [this] { aboutBtnClick(); } },
        { "loadKvp_btn", FContext.LoadProject },
    };
    // Each handler is copied into its lambda, so the table can go out of scope when Build returns.
    for (const auto& [name, handler] : clicks)
        connect(FooterButton(QLatin1String(name)), &QToolButton::clicked, this,
            [this, click = handler] { Guarded(click); });

    // A button whose dialog this program does not hold is not shown.
    const TMonitorDialogs& dialogs = FContext.Dialogs;
    FooterButton(QStringLiteral("changeUser_btn"))->setVisible(bool(dialogs.ShowLogin));
    FooterButton(QStringLiteral("settingsUser_btn"))->setVisible(bool(dialogs.ShowUserSettings));
    FooterButton(QStringLiteral("sendMsg_btn"))->setVisible(bool(dialogs.ShowInbox));
    FooterButton(QStringLiteral("EmailOptionsBtn"))->setVisible(bool(dialogs.ShowEmailOptions));
    FooterButton(QStringLiteral("Values_button"))->setVisible(bool(dialogs.ShowDustValues));
    FooterButton(QStringLiteral("FullLog_button"))->setVisible(bool(dialogs.ShowFullLog));
}

// Sets each named button's icon in the given style, skipping any name that is not found. The fire
// alarm button is not in the table and keeps the dark icon Build gave it.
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

// Only the user administration and mail buttons depend on the right; their click handlers check it
// again before opening anything.
void TMonitorFooter::ApplyAccess(bool mayAdministrate)
{
    FooterButton(QStringLiteral("settingsUser_btn"))->setEnabled(mayAdministrate);
    FooterButton(QStringLiteral("EmailOptionsBtn"))->setEnabled(mayAdministrate);
}

void TMonitorFooter::ApplyUserAccess()
{
    ApplyAccess(FContext.Database->Session().CheckUserAccess(int(TUserAction::UserAdministration)));
}

// Filter for the footer buttons and for any tool button with the calloutTip property. Entering
// replaces the callout with a new one showing the button's text, and leaving or hiding removes it.
// The standard tooltip event is swallowed. Only that tooltip returns true, so the button still
// gets every other event.
bool TMonitorFooter::TipEvent(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QToolButton*>(watched);
    if (!button || !(FFooterButtons.contains(button) || button->property("calloutTip").toBool()))
        return false;
    // FFooterTip is a QPointer, so a callout already deleted reads as null here.
    QPointer<TCustomToolTip>& tip = FFooterTip;
    if (event->type() == QEvent::Enter) {
        // ToggleEventsBtnMouseEnter: a new callout with the button's caption.
        if (tip)
            tip->deleteLater();
        auto* shown = new TCustomToolTip(FContext.Window);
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
    // Access is re-applied after the login closes, or at once when no login dialog exists, since
    // the logged user may have changed.
    const TMonitorFooterContext& c = FContext;
    if (c.Dialogs.ShowLogin)
        c.Dialogs.ShowLogin(*c.Host, c.Database->Session(), c.Window);
    ApplyUserAccess();
}

void TMonitorFooter::aboutBtnClick()
{
    // The about box is built on the stack and shown modally with the context's version.
    TAbtForm about(FContext.Window);
    about.SetVersion(FContext.Version);
    about.exec();
}

void TMonitorFooter::Values_buttonClick()
{
    const TMonitorFooterContext& c = FContext;
    if (c.Dialogs.ShowDustValues)
        c.Dialogs.ShowDustValues(*c.Host, c.Master(), c.Window);
}

void TMonitorFooter::FullLog_buttonClick()
{
    const TMonitorFooterContext& c = FContext;
    if (c.Dialogs.ShowFullLog)
        c.Dialogs.ShowFullLog(*c.Host, c.Window);
}

void TMonitorFooter::settingsUser_btnClick()
{
    const TMonitorFooterContext& c = FContext;
    // The right is checked at click time, not only through the button's enabled state.
    if (!c.Database->Session().CheckUserAccess(int(TUserAction::UserAdministration))) {
        c.Log(QStringLiteral("User administration refused: no access"));
        return;
    }
    if (c.Dialogs.ShowUserSettings)
        c.Dialogs.ShowUserSettings(*c.Host, c.Database->Session(), c.Window);
    // The administration dialog may have changed the logged user's rights, so the buttons are
    // re-applied afterwards.
    ApplyUserAccess();
}

void TMonitorFooter::sendMsg_btnClick()
{
    const TMonitorFooterContext& c = FContext;
    // The inbox needs a logged-in user; without one the click is only logged.
    if (!c.Database->Session().LoggedIn()) {
        c.Log(QStringLiteral("Inbox refused: nobody is logged in"));
        return;
    }
    if (c.Dialogs.ShowInbox)
        c.Dialogs.ShowInbox(*c.Host, c.Database->Session(), c.Window);
}

void TMonitorFooter::EmailOptionsBtnClick()
{
    const TMonitorFooterContext& c = FContext;
    if (!c.Database->Session().CheckUserAccess(int(TUserAction::UserAdministration))) {
        c.Log(QStringLiteral("E-mail settings refused: no access"));
        return;
    }
    // FEmailSettings keeps the last loaded or saved account across clicks. If loading fails, the
    // error is shown and the form opens on what it held before.
    TEmailSettings& stored = FEmailSettings;
    try {
        TSmtpAccountStore::LoadNewest(c.Database->Db(), stored);
    } catch (const std::exception& e) {
        c.Host->ShowCustomErrorMessage(c.Host->translateMessage(QStringLiteral("label_load_from_db_failed"))
            + QLatin1Char('\r') + ErrorMessage(e));
    }
    // Returns the warning text and logs the host only when the settings send the login
    // unencrypted. Otherwise it returns an empty text, which the form takes as no warning.
    const auto unencryptedWarning = [&c](const TEmailSettings& settings) {
        if (!TSmtpAccountStore::LoginUnencrypted(settings))
            return QString();
        const QString warning = TranslateOr(QStringLiteral("label_smtp_login_unencrypted"),
            QStringLiteral("The SMTP login goes over a link without encryption"));
        c.Log(QStringLiteral("SMTP account %1: the login goes over a link without encryption")
                  .arg(settings.SmtpHost()));
        return warning;
    };
    const QString warning = unencryptedWarning(stored);
    if (!c.Dialogs.ShowEmailOptions)
        return;
    // The form edits a copy, so stored changes only after the form reports a successful save.
    TEmailSettings edited = stored;
    if (!c.Dialogs.ShowEmailOptions(c.Window, edited, warning))
        return;
    stored = edited;
    // Called again only for its log line, so a save that still logs in unencrypted is logged.
    unencryptedWarning(stored);
    try {
        // A failed save is shown to the operator, but stored already holds the edit; the next
        // click loads the newest account from the database again.
        TSmtpAccountStore::Save(c.Database->Db(), stored);
    } catch (const std::exception& e) {
        c.Host->ShowCustomErrorMessage(c.Host->translateMessage(QStringLiteral("label_save_to_db_failed"))
            + QLatin1Char('\r') + ErrorMessage(e));
    }
}
