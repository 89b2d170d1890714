#include "monitor/monitor_event_pane.h"

#include "records/event_log_item.h"
#include "shell/caption_translator.h"
#include "shell/language_store.h"
#include "shell/pane_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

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
    auto* controls = TPaneFrame::Panel(QStringLiteral("ControlsHolder"), FPanel);
    auto* controlsRow = new QHBoxLayout(controls);
    controlsRow->setContentsMargins(0, 0, 0, 0);
    FConfirmAll = new QPushButton(controls);
    FConfirmAll->setObjectName(QStringLiteral("ConfirmAll_Btn"));
    TCaptionTranslator::SetKey(FConfirmAll, QStringLiteral("Confirm all"));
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
    for (const auto& row : FEvents->Rows())
        if (row->BothLogs() && !row->Confirmed())
            row->SetBackground(lightStyle ? PendingRowLight : PendingRowDark);
}
