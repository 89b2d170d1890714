/*
 * Builds the event column and keeps it in step with the event list model. The model owns the rows;
 * the view draws them in the scroll area and is handed the Confirm all button. The pane adds the
 * red count button for the waiting events the list holds back. The model's UnlistedChanged hook
 * calls Retranslate, which shows, hides and re-texts that button. A click turns the held rows into
 * journal rows and hands them to ShowJournal.
 */
#include "monitor/monitor_event_pane.h"

#include "records/event_log_item.h"
#include "records/stored_date.h"
#include "shell/caption_translator.h"
#include "shell/language_store.h"
#include "shell/pane_frame.h"
#include "shell/style_switch.h"

#include "model/services/vantor_log.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

// A button as wide as its column whose text breaks into two lines, at the space nearest its middle, where
// one line does not fit (a long count, a long language).
class TWrappingButton : public QPushButton {
public:
    explicit TWrappingButton(QWidget* parent)
        : QPushButton(parent)
    {
        // An ignored width lets the layout give the button its column's width whatever its text;
        // the height follows the hint.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    void SetFullText(const QString& text)
    {
        FFull = text;
        Fit();
    }
    // The hint is capped at 120 pixels wide, so a long text cannot widen the column.
    QSize sizeHint() const override
    {
        const QSize hint = QPushButton::sizeHint();
        return { std::min(hint.width(), 120), hint.height() };
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QPushButton::resizeEvent(event);
        Fit();
    }

private:
    // Breaks at the space nearest the middle. Example: "ab cd ef" has middle 4 and spaces at 2 and
    // 5, which are 2 and 1 away, so it becomes "ab cd" over "ef". On a tie the earlier space
    // stays, since only a strictly nearer one replaces it.
    void Fit()
    {
        // The style's frame and padding take about a line's height on the two sides together.
        const int room = width() - fontMetrics().height() - 8;
        QString shown = FFull;
        if (fontMetrics().horizontalAdvance(FFull) > room) {
            const qsizetype middle = FFull.size() / 2;
            qsizetype best = -1;
            for (qsizetype i = 0; i < FFull.size(); ++i)
                if (FFull[i] == QLatin1Char(' ')
                    && (best < 0 || std::abs(i - middle) < std::abs(best - middle)))
                    best = i;
            // A text with no space, or whose only space is at index 0, stays on one line even
            // where it does not fit.
            if (best > 0)
                shown = FFull.left(best) + QLatin1Char('\n') + FFull.mid(best + 1);
        }
        // The text is set only when it changes; updateGeometry then lets the layout take the new
        // height. A resize that keeps the same break sets nothing.
        if (shown != text()) {
            setText(shown);
            updateGeometry();
        }
    }
    QString FFull;
};

} // namespace

TMonitorEventPane::TMonitorEventPane(TEventListHooks hooks)
    : FEvents(std::make_unique<TEventListModel>(std::move(hooks)))
{
}

TMonitorEventPane::~TMonitorEventPane()
{
    delete FView;
    FView = nullptr;
    FEvents.reset();
}

void TMonitorEventPane::Build(QSplitter* column, TEventListViewHost host)
{
    FPanel = TPaneFrame::Panel(QStringLiteral("eventPnl"), column, QStringLiteral("PanelMini"));
    auto* events = new QVBoxLayout(FPanel);
    events->setContentsMargins(4, 4, 4, 4);
    events->addWidget(TPaneFrame::Header(QStringLiteral("label_events"), FPanel));
    auto* scroll = new QScrollArea(FPanel);
    scroll->setObjectName(QStringLiteral("EventScrollBox"));
    scroll->setWidgetResizable(true);
    events->addWidget(scroll, 1);
    // Shown from the first waiting event that the list could no longer hold, for the rest of the run.
    FUnlisted = new TWrappingButton(FPanel);
    FUnlisted->setObjectName(QStringLiteral("UnlistedEvents_btn"));
    TStyleSwitch::SetStyleLookup(FUnlisted, QStringLiteral("buttonstylered"));
    FUnlisted->setAutoDefault(false);
    FUnlisted->hide();
    // Any exception from the click is caught and logged here instead of leaving the Qt slot.
    QObject::connect(FUnlisted, &QPushButton::clicked, FUnlisted, [this] {
        try {
            UnlistedEvents_btnClick();
        } catch (...) {
            TVantorLog::Caught("TMonitorEventPane: unlisted events");
        }
    });
    events->addWidget(FUnlisted);
    // The count passed in is ignored; Retranslate reads the current count back from the model.
    FEvents->Hooks().UnlistedChanged = [this](int) { Retranslate(); };
    auto* controls = TPaneFrame::Panel(QStringLiteral("ControlsHolder"), FPanel);
    auto* controlsRow = new QHBoxLayout(controls);
    controlsRow->setContentsMargins(0, 0, 0, 0);
    FConfirmAll = new QPushButton(controls);
    FConfirmAll->setObjectName(QStringLiteral("ConfirmAll_Btn"));
    TCaptionTranslator::SetKey(FConfirmAll, QStringLiteral("Confirm all"));
    // The button starts disabled and is handed to the view below, which governs it from then on.
    FConfirmAll->setEnabled(false);
    controlsRow->addStretch(1);
    controlsRow->addWidget(FConfirmAll);
    events->addWidget(controls);
    FView = new TEventListView(*FEvents, scroll, FConfirmAll, std::move(host));
}

void TMonitorEventPane::Add(std::unique_ptr<TeventLogItem> row, bool lightStyle)
{
    // The fire link writes the language's own word for a fire alarm.
    FEvents->SetFireStateTexts({ ::translateMessage(QStringLiteral("log_message_label_fire")) });
    FEvents->Add(std::move(row), lightStyle ? PendingRowLight : PendingRowDark);
}

void TMonitorEventPane::RecolourPending(bool lightStyle)
{
    // Only rows that go to both logs and are still unconfirmed change colour; confirmed rows keep
    // theirs. Held rows are recoloured whatever their state.
    for (const auto& row : FEvents->Rows())
        if (row->BothLogs() && !row->Confirmed())
            row->SetBackground(lightStyle ? PendingRowLight : PendingRowDark);
    // The rows held back come back in the look in force.
    for (const auto& row : FEvents->HeldRows())
        row->SetBackground(lightStyle ? PendingRowLight : PendingRowDark);
}

QString TMonitorEventPane::UnlistedText(int count)
{
    // Example: 1 gives the singular text; 0 or 3 give the plural with %1 replaced, such as "3
    // unconfirmed events no longer listed".
    if (count == 1)
        return TranslateOr(QStringLiteral("label_unlisted_event_one"),
            QStringLiteral("1 unconfirmed event no longer listed"));
    return TranslateOr(
        QStringLiteral("label_unlisted_events"), QStringLiteral("%1 unconfirmed events no longer listed"))
        .arg(count);
}

void TMonitorEventPane::Retranslate()
{
    // Before Build there is no button and nothing to update.
    if (!FUnlisted)
        return;
    const int count = FEvents->UnlistedPending();
    FUnlisted->setVisible(count > 0);
    if (count <= 0)
        return;
    // The cast holds because Build makes FUnlisted only as a TWrappingButton.
    static_cast<TWrappingButton*>(FUnlisted)->SetFullText(UnlistedText(count));
    FUnlisted->setToolTip(TranslateOr(
        QStringLiteral("tooltip_unlisted_events"), QStringLiteral("Show these events in the event log")));
}

QList<TLogRow> TMonitorEventPane::UnlistedJournalRows() const
{
    QList<TLogRow> rows;
    rows.reserve(FEvents->UnlistedPending());
    // One journal row is made per held row, in the model's held order, dated by the time the model
    // journalled that row.
    for (const auto& held : FEvents->HeldRows()) {
        TLogRow row;
        row.createDate = TStoredDate::FromDateTime(FEvents->Journalled(held.get()));
        row.panel = held->EventPanel();
        row.zone = held->EventZone();
        row.sensor = held->EventDevice();
        row.state = held->EventState();
        row.eventType = held->EventType();
        row.hasEventType = true;
        rows.append(row);
    }
    return rows;
}

void TMonitorEventPane::UnlistedEvents_btnClick()
{
    // With no browser set, or no held event, the click does nothing.
    if (!ShowJournal || FEvents->UnlistedPending() <= 0)
        return;
    // Exactly the waiting events held back, not every row journalled around them.
    ShowJournal(UnlistedJournalRows());
}
