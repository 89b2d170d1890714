/*
 * Gives the item popups their shared machinery: frames with a caption and fixed-height controls, a
 * way to open and place a popup inside the window while restarting the one shared timer, and the
 * path a command takes from the rights check and code prompt to the fire router or the intruder
 * executor. Every outside service comes through FContext's hooks, and the popups of one window
 * share that context. Each building call pins the frame back to PopupWidth, and Open then lets it
 * grow to the height its layout needs.
 */
#include "monitor/object_popup.h"

#include "fire_link/bulk_command.h"
#include "fire_link/fire_job_router.h"
#include "intruder_link/udl_bulk_commands.h"
#include "intruder_link/udl_command_executor.h"
#include "model/fire/panel_object.h"
#include "model/plans/master_object.h"
#include "model/services/log_file.h"
#include "model/services/thread_base.h"
#include "model/services/vantor_log.h"
#include "monitor/operator_jobs.h"
#include "shell/caption_translator.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

TObjectPopup::TObjectPopup(TPopupContext& context, QObject* parent)
    : QObject(parent)
    , FContext(context)
{
}

TObjectPopup::~TObjectPopup() = default;

void TObjectPopup::SetChecked(QCheckBox* box, bool checked)
{
    // While the blocker is alive the box emits no signals, so showing an item's state never
    // triggers the command wired to the switch.
    const QSignalBlocker block(box);
    box->setChecked(checked);
}

// ---------------------------------------------------------------------------------------------------
// Building

QFrame* TObjectPopup::NewPopup(const QString& name, QLabel*& caption, const QString& captionName)
{
    auto* popup = new QFrame(FContext.Hooks.Window);
    popup->setObjectName(name);
    popup->setFrameShape(QFrame::StyledPanel);
    popup->setAutoFillBackground(true);
    // The frame is built hidden; only Open shows it.
    popup->hide();
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(5, 4, 5, 4);
    layout->setSpacing(2);
    // Never smaller than what it holds: controls added later (a status line under a switch) get their
    // own room instead of being laid over the others.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    caption = new QLabel(popup);
    caption->setObjectName(captionName);
    // Item names come from the project: shown as they are, never as markup.
    caption->setTextFormat(Qt::PlainText);
    layout->addWidget(caption);
    // This is the starting size; each control added later resets the height from the layout's
    // hint.
    popup->resize(PopupWidth, 40);
    return popup;
}

QCheckBox* TObjectPopup::NewSwitch(QFrame* popup, const QString& name, const QString& text)
{
    // The fixed texts are keys of their own: the same in English, translated in the other languages.
    auto* box = new QCheckBox(popup);
    box->setObjectName(name);
    TCaptionTranslator::SetKey(box, text);
    box->setFixedHeight(ControlHeight);
    popup->layout()->addWidget(box);
    // adjustSize lets the layout take in the new box; the width is then pinned back to PopupWidth
    // and only the height follows the hint.
    popup->adjustSize();
    popup->resize(PopupWidth, popup->sizeHint().height());
    return box;
}

QPushButton* TObjectPopup::NewKeyedButton(QFrame* popup, const QString& name, const QString& key)
{
    // The empty text makes NewButton skip its own key, so the key set below is the only one on the
    // button.
    QPushButton* button = NewButton(popup, name, QString());
    TCaptionTranslator::SetKey(button, key);
    return button;
}

QCheckBox* TObjectPopup::NewOnOffSwitch(QFrame* popup, const QString& name)
{
    // "OFF", the switch, "ON": the switch's two sides named on either hand.
    auto* row = new QWidget(popup);
    row->setObjectName(name + QStringLiteral("Row"));
    row->setFixedHeight(ControlHeight);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* off = new QLabel(row);
    off->setObjectName(name + QStringLiteral("Off"));
    TCaptionTranslator::SetKey(off, QStringLiteral("OFF"));
    auto* box = new QCheckBox(row);
    box->setObjectName(name);
    auto* on = new QLabel(row);
    on->setObjectName(name + QStringLiteral("On"));
    TCaptionTranslator::SetKey(on, QStringLiteral("ON"));
    layout->addWidget(off);
    layout->addWidget(box);
    layout->addWidget(on);
    // The stretch keeps the label, switch and label packed at the left instead of spread across
    // the row.
    layout->addStretch(1);
    popup->layout()->addWidget(row);
    popup->resize(PopupWidth, popup->sizeHint().height());
    return box;
}

QPushButton* TObjectPopup::NewButton(QFrame* popup, const QString& name, const QString& text)
{
    auto* button = new QPushButton(popup);
    button->setObjectName(name);
    if (!text.isEmpty())
        TCaptionTranslator::SetKey(button, text);
    button->setFixedHeight(ControlHeight);
    popup->layout()->addWidget(button);
    popup->resize(PopupWidth, popup->sizeHint().height());
    return button;
}

// ---------------------------------------------------------------------------------------------------
// Showing

void TObjectPopup::FireWidth(QFrame* popup, QLabel* caption)
{
    // The frame takes the caption's width plus 50, but only when that is wider than the frame is
    // now; otherwise it returns to PopupWidth. For example, a 180 px caption gives 230, while a
    // 100 px caption gives 150, so the frame drops back to 200.
    const int w = QFontMetrics(caption->font()).horizontalAdvance(caption->text()) + 50;
    popup->resize(w > popup->width() ? w : PopupWidth, popup->height());
}

void TObjectPopup::IntruderWidth(QFrame* popup, QLabel* caption)
{
    // Unlike FireWidth, this never shrinks the frame. For example, a 220 px caption gives 225,
    // which is over 200, so the width becomes 235.
    const int w = QFontMetrics(caption->font()).horizontalAdvance(caption->text()) + 5;
    if (w > popup->width())
        popup->resize(w + 10, popup->height());
}

void TObjectPopup::Place(QFrame* popup, bool rightOfItem)
{
    QWidget* window = FContext.Hooks.Window;
    // The anchor is used only when it is asked for and valid; the popup then opens one pixel right
    // of the item's top-right corner. Otherwise it opens at the mouse.
    const QPoint at = rightOfItem && FContext.Anchor.isValid() ? FContext.Anchor.topRight() + QPoint(1, 0)
                                                               : FContext.Mouse;
    QPoint local = window->mapFromGlobal(at);
    // Kept inside the window so that no command is out of reach.
    local.setX(std::max(0, std::min(local.x(), window->width() - popup->width())));
    local.setY(std::max(0, std::min(local.y(), window->height() - popup->height())));
    popup->move(local);
}

void TObjectPopup::Open(QFrame* popup, int intervalMs, bool rightOfItem)
{
    if (FContext.Opening)
        FContext.Opening(popup);
    // Restarting the shared timer gives the full interval from now; since every popup shares it,
    // it also pushes back the hiding of any popup already shown.
    FContext.Timer->stop();
    FContext.Timer->setInterval(intervalMs);
    FContext.Timer->start();
    // The frame is hidden while it is resized and moved, then shown and raised above its sibling
    // widgets.
    popup->hide();
    // As high as its controls need now that their texts are set (a status text, a translated caption).
    if (QLayout* layout = popup->layout())
        popup->resize(popup->width(), std::max(popup->height(), layout->sizeHint().height()));
    Place(popup, rightOfItem);
    popup->show();
    popup->raise();
}

void TObjectPopup::FadePopupOf(QWidget* control)
{
    const QList<QFrame*> frames = Frames();
    // The walk goes up the parent chain to the first frame that belongs to this kind. A control
    // outside all of those frames leaves everything shown.
    for (QWidget* w = control; w; w = w->parentWidget())
        if (auto* frame = qobject_cast<QFrame*>(w); frame && frames.contains(frame)) {
            frame->hide();
            return;
        }
}

// ---------------------------------------------------------------------------------------------------
// Commands

bool TObjectPopup::CheckUserAccess(int action) const
{
    // Without the hook every action counts as refused.
    return FContext.Hooks.CheckUserAccess && FContext.Hooks.CheckUserAccess(action);
}

bool TObjectPopup::MayRun(int action, const QString& what, QWidget* control)
{
    if (CheckUserAccess(action))
        return true;
    Log(QStringLiteral("Command refused, no access: ") + what);
    // The click has already flipped the box, so it is flipped back with signals blocked and shows
    // the item's state again.
    if (auto* box = qobject_cast<QCheckBox*>(control))
        SetChecked(box, !box->isChecked());
    FadePopupOf(control);
    return false;
}

std::optional<QString> TObjectPopup::AskCode(const QString& fallback)
{
    // Having no prompt is treated the same as the operator cancelling.
    const QString code = FContext.CodePrompt ? FContext.CodePrompt() : QStringLiteral("CANCELED");
    if (code == QLatin1String("CANCELED"))
        return std::nullopt;
    // A code with the wrong format shows the translated error, or the fallback text, and the
    // command stops.
    if (!TOperatorJobs::IsValidPanelCode(code)) {
        FContext.Hooks.ShowError(Text(QStringLiteral("wrong_vostrel_pass_format"), fallback));
        return std::nullopt;
    }
    return code;
}

TPanelObject* TObjectPopup::FirePanel(const QUuid& panelId) const
{
    TMasterObject* master = FContext.Hooks.Master ? FContext.Hooks.Master() : nullptr;
    return master ? master->FindPanelByID(panelId) : nullptr;
}

bool TObjectPopup::RouteFireJob(std::unique_ptr<TBulkCommand> job)
{
    // Once the window closes the links are going: nothing more is sent.
    TFireJobRouter* router = FContext.Hooks.FireJobs ? FContext.Hooks.FireJobs() : nullptr;
    if (!router) {
        Log(QStringLiteral("Fire command not sent: the fire link is not running"));
        return false;
    }
    // The panel ID is read before the job is moved into the router. A job with no panel gives a
    // null QUuid.
    const QUuid panel = job && job->Panel ? job->Panel->ID() : QUuid();
    const bool queued = router->Add(std::move(job));
    // The command is reported only when the router accepted the job.
    if (queued)
        FContext.Hooks.PanelCommandGiven(panel);
    return queued;
}

bool TObjectPopup::QueueIntruderJob(const QUuid& panel, bool kelto, std::unique_ptr<TUDLBulkCommands> job)
{
    TUDLCommandExecutor* executor
        = FContext.Hooks.IntruderExecutor ? FContext.Hooks.IntruderExecutor(panel, kelto) : nullptr;
    // When there is no executor or no job, nothing is queued, reported or logged.
    if (!executor || !job)
        return false;
    executor->Add(std::move(job));
    FContext.Hooks.PanelCommandGiven(panel);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Log, texts, errors

void TObjectPopup::Log(const QString& line) const
{
    // With no log file, the line goes to the vantor log as a warning.
    if (TLogFile* log = FContext.Hooks.Log ? FContext.Hooks.Log() : nullptr)
        log->SetMsg(line);
    else
        TVantorLog::Warning("TObjectPopups", line);
}

QString TObjectPopup::Text(const QString& key, const QString& fallback) const
{
    return FContext.Hooks.Text ? FContext.Hooks.Text(key, fallback) : fallback;
}

void TObjectPopup::ReportError(const QString& where)
{
    // std::current_exception is only meaningful inside a catch block; the log gets "where" plus
    // the error, while the box shows the error alone.
    const QString error = TVantorThreadBase::FormatError(std::current_exception());
    Log(where + error);
    FContext.Hooks.ShowError(error);
}
