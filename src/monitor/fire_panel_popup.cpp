/*
 * Builds the fire panel popup, a caption row above eight command rows, and opens it on a right
 * click at a panel that can report status and is manually online. Each click stores the panel in
 * GlblPanelObject and sets the caption. EnablePanelButtons then shows the rows the logged user may
 * use and packs them upward. A row's click maps the button's object name to a command, checks
 * rights again, routes the panel job, mails the receivers subscribed to the command's event and
 * hands an event row to the log.
 */
#include "monitor/fire_panel_popup.h"

#include "fire_link/bulk_command.h"
#include "model/fire/panel_object.h"
#include "monitor/operator_jobs.h"
#include "records/email_body_helper.h"
#include "records/event_log_item.h"
#include "records/event_type_manager.h"
#include "shell/caption_translator.h"
#include "shell/user_access.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// This is the name of the dynamic property that holds each button's row index; EnablePanelButtons
// reads it to put the rows back in place.
const char* const RowTag = "Tag";

// The tag and text of each command row, in row order.
struct TPanelRow {
    const char* Name;
    const char* Text;
};
// Order matters: a row's index here becomes its Tag and fixes its height in the popup, and
// EnablePanelButtons looks rows up by these names.
constexpr TPanelRow PanelRows[] = {
    { "ResetPnlBtn", "Reset" },
    { "EvacuateBtn", "Evacuate" },
    { "SilenceBuzzerBtn", "Silence Buzzer" },
    { "SounderSilenceBtn", "Silence Sounder" },
    { "ResetAllBtn", "Reset All" },
    { "EvacuateAllBtn", "Evacuate All" },
    { "SilenceBuzzerAllBtn", "Silence Buzzer All" },
    { "SounderSilenceAllBtn", "Silence Sounder All" },
};

} // namespace

TFirePanelPopup::TFirePanelPopup(TPopupContext& context, QObject* parent)
    : TObjectPopup(context, parent)
{
    // Rows sit at fixed heights (Tag x 30 + 30 under the caption row) so that the hidden ones leave
    // no gaps once EnablePanelButtons has moved the visible ones up.
    PopUp_MainPanels = new QFrame(context.Hooks.Window);
    PopUp_MainPanels->setObjectName(QStringLiteral("PopUp_MainPanels"));
    PopUp_MainPanels->setFrameShape(QFrame::StyledPanel);
    PopUp_MainPanels->setAutoFillBackground(true);
    PopUp_MainPanels->hide();
    ButtonHolder_panelPopUp = new QWidget(PopUp_MainPanels);
    ButtonHolder_panelPopUp->setObjectName(QStringLiteral("ButtonHolder_panelPopUp"));
    auto* captionRow = new QWidget(ButtonHolder_panelPopUp);
    captionRow->setObjectName(QStringLiteral("CaptionPanelRow"));
    captionRow->setGeometry(0, 0, PopupWidth, FirePanelRowHeight);
    CaptionPanelLabel = new QLabel(captionRow);
    CaptionPanelLabel->setObjectName(QStringLiteral("CaptionPanelLabel"));
    // Plain text, so panel names and addresses are never read as markup.
    CaptionPanelLabel->setTextFormat(Qt::PlainText);
    CaptionPanelLabel->setGeometry(5, 0, PopupWidth - 10, FirePanelRowHeight);
    int tag = 0;
    for (const TPanelRow& row : PanelRows) {
        auto* holder = new QWidget(ButtonHolder_panelPopUp);
        holder->setObjectName(QLatin1String(row.Name) + QStringLiteral("Row"));
        // Example: Reset has Tag 0 and sits at y 30, while Silence Sounder All has Tag 7 and sits
        // at y 240.
        holder->setGeometry(0, tag * FirePanelRowHeight + FirePanelRowHeight, PopupWidth, FirePanelRowHeight);
        auto* button = new QPushButton(holder);
        TCaptionTranslator::SetKey(button, QString::fromLatin1(row.Text));
        button->setObjectName(QLatin1String(row.Name));
        button->setProperty(RowTag, tag);
        button->setGeometry(5, 2, PopupWidth - 10, ControlHeight);
        connect(button, &QPushButton::clicked, this, [this, button] { All_in_one_Pnl_popUp_Btns(button); });
        ++tag;
    }
    // Nine rows of 30 (the caption plus eight commands) and a 10 pixel margin make 280 pixels.
    PopUp_MainPanels->resize(PopupWidth, 9 * FirePanelRowHeight + 10);
    ButtonHolder_panelPopUp->setGeometry(0, 0, PopupWidth, 9 * FirePanelRowHeight + 10);
}

QPushButton* TFirePanelPopup::PanelButton(const QString& name) const
{
    // findChild searches recursively by default, which this needs because each button sits inside
    // its row holder and not directly in ButtonHolder_panelPopUp; an unknown name gives null.
    return ButtonHolder_panelPopUp->findChild<QPushButton*>(name);
}

void TFirePanelPopup::MouseDown(const TPopupTarget& target, Qt::MouseButton button)
{
    FelkPanelMouseDown(target.As<TPanelObject>(), button);
}

void TFirePanelPopup::EnablePanelButtons(bool value, bool state)
{
    // The row is the button's parent; callers must pass a name from PanelRows, because the found
    // button is used without a null check.
    const auto row = [this](const char* name) { return PanelButton(QLatin1String(name))->parentWidget(); };
    for (const char* name : { "ResetPnlBtn", "EvacuateBtn", "SounderSilenceBtn", "ResetAllBtn",
             "EvacuateAllBtn", "SounderSilenceAllBtn" })
        row(name)->setVisible(value);
    // The two buzzer rows are shown whatever value and state are.
    row("SilenceBuzzerBtn")->setVisible(true);
    row("SilenceBuzzerAllBtn")->setVisible(true);
    if (state) {
        row("EvacuateBtn")->setVisible(true);
        row("EvacuateAllBtn")->setVisible(true);
    }
    // The count includes the caption row and uses isHidden (the explicit hide flag), because
    // isVisible is false for every child while the frame is hidden. Example: value false with
    // state true counts 5 rows, giving 160 pixels; all rows count 9, giving 280.
    int visible = 0;
    for (QObject* child : ButtonHolder_panelPopUp->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isHidden())
            ++visible;
    const int height = FirePanelRowHeight * visible + 10;
    const auto moveRow = [&](const char* name, int top) {
        QWidget* r = row(name);
        r->move(0, top);
    };
    // With every row shown, each row returns to its Tag position, which undoes an earlier packed
    // layout; state plays no part here.
    if (value) {
        for (const TPanelRow& r : PanelRows)
            moveRow(r.Name,
                PanelButton(QLatin1String(r.Name))->property(RowTag).toInt() * FirePanelRowHeight
                    + FirePanelRowHeight);
    } else {
        // In the packed layout the visible rows stack directly under the caption in 30 pixel
        // steps, equal to FirePanelRowHeight.
        moveRow("SilenceBuzzerBtn", 30);
        if (state) {
            moveRow("EvacuateBtn", 60);
            moveRow("SilenceBuzzerAllBtn", 90);
            moveRow("EvacuateAllBtn", 120);
        } else {
            moveRow("SilenceBuzzerAllBtn", 60);
        }
    }
    // The holder and the frame both take the counted height, and their widths stay as they were.
    ButtonHolder_panelPopUp->resize(ButtonHolder_panelPopUp->width(), height);
    PopUp_MainPanels->resize(PopUp_MainPanels->width(), height);
}

void TFirePanelPopup::FelkPanelMouseDown(TPanelObject* panel, Qt::MouseButton button)
{
    // A panel that cannot report status is ignored entirely and does not replace GlblPanelObject.
    if (!panel || !panel->CanReportStatus())
        return;
    GlblPanelObject = panel;
    CaptionPanelLabel->setText(panel->Name() + QStringLiteral(" [") + panel->IP() + QStringLiteral("] "));
    // Any click sets the caption, but only a right click on a manually online panel goes on to
    // open the popup.
    if (button != Qt::RightButton || !panel->ManualOnlineStatus())
        return;
    // Nobody logged in is offered nothing at all.
    if (!FContext.Hooks.LoggedIn())
        return;
    // Without the right, evacuation is offered only while the panel reports an evacuate state.
    if (CheckUserAccess(int(TUserAction::FirePanelPopup)))
        EnablePanelButtons(true, true);
    else
        EnablePanelButtons(false, panel->EvacuateState());
    // The width resets to PopupWidth on each opening, so a wide caption from an earlier panel does
    // not keep the popup wide.
    PopUp_MainPanels->resize(PopupWidth, PopUp_MainPanels->height());
    // Example: a caption 300 pixels wide gives w 305; if that exceeds the frame, the frame becomes
    // 315 and the label below is 305 wide.
    const int w = QFontMetrics(CaptionPanelLabel->font()).horizontalAdvance(CaptionPanelLabel->text()) + 5;
    if (w > PopUp_MainPanels->width())
        PopUp_MainPanels->resize(w + 10, PopUp_MainPanels->height());
    CaptionPanelLabel->resize(PopUp_MainPanels->width() - 10, FirePanelRowHeight);
    ButtonHolder_panelPopUp->resize(PopUp_MainPanels->width(), PopUp_MainPanels->height());
    Open(PopUp_MainPanels, FirePopupMs, true);
}

void TFirePanelPopup::All_in_one_Pnl_popUp_Btns(QPushButton* sender)
{
    if (!sender)
        return;
    // Catches everything so that no exception leaves the slot.
    try {
        PanelCommand(sender);
    } catch (...) {
        ReportError(QStringLiteral("Error in panel command: "));
    }
}

void TFirePanelPopup::PanelCommand(QPushButton* sender)
{
    TPanelObject* panel = GlblPanelObject;
    const std::optional<TOperatorJobs::TPanelButton> command
        = TOperatorJobs::PanelButton(sender->objectName());
    // An object name that TOperatorJobs does not know, or no remembered panel, ends the click
    // silently.
    if (!panel || !command)
        return;
    // The buttons shown follow the rights of the user who opened the popup; whoever is logged in now
    // must hold them too.
    const bool silence = command->Name == QLatin1String("SilenceBuzzerBtn")
        || command->Name == QLatin1String("SilenceBuzzerAllBtn");
    const bool evacuate
        = command->Name == QLatin1String("EvacuateBtn") || command->Name == QLatin1String("EvacuateAllBtn");
    const bool loggedIn = FContext.Hooks.LoggedIn();
    // The command is refused when nobody is logged in. Otherwise silencing is always allowed,
    // evacuating is allowed while the panel evacuates, and any command is allowed with the
    // FirePanelPopup right.
    if (!loggedIn
        || !(silence || (evacuate && panel->EvacuateState())
            || CheckUserAccess(int(TUserAction::FirePanelPopup)))) {
        Log(QStringLiteral("Command refused, no access: ") + command->Name);
        FadePopupOf(sender);
        return;
    }
    // The event row is built before the job is routed but is handed to the log only at the end,
    // after the mails; its state text is empty when the command has no language key.
    auto row = std::make_unique<TeventLogItem>(
        nullptr, false, TEventTypeManager::GetEventId(QStringLiteral("command")));
    const QString device = Text(QStringLiteral("log_event_command"), QStringLiteral("Command"));
    const QString state = command->Key.isEmpty() ? QString() : Text(command->Key, command->Fallback);
    row->SetEventPanel(panel->Name());
    row->SetEventDevice(device);
    row->SetEventState(state);
    row->SetLine2R(panel->Name());
    row->SetLine3R(device);
    row->SetLine4R(state);
    // The command's Value goes into the panel job together with the operation log.
    RouteFireJob(TOperatorJobs::PanelCommand(*panel, command->Value, FContext.Hooks.OperationLog()));
    // Mail goes only for commands that have an event type, to each of the panel's receivers
    // subscribed to that type; the body names the panel as name / IP / port and adds the state
    // text.
    if (command->Mail != TEventType::None)
        if (const TEmailSettingsListPtr receivers = panel->EmailSettings())
            for (const TEmailSettings& receiver : *receivers)
                if (receiver.HasEvent(command->Mail))
                    FContext.SendMail(receiver,
                        TEmailBodyHelper::PrepareFelkBody(QString(),
                            panel->Name() + QStringLiteral(" / ") + panel->IP() + QStringLiteral(" / ")
                                + panel->port(),
                            QString(), QString(), state));
    // Ownership of the row moves to the event list.
    FContext.Hooks.AddToLog(std::move(row));
    FadePopupOf(sender);
}
