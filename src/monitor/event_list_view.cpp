#include "monitor/event_list_view.h"

#include "model/vantor_log.h"
#include "monitor/event_list_model.h"
#include "monitor/event_row_widget.h"
#include "records/event_log_item.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

TEventListView::TEventListView(
    TEventListModel& model, QScrollArea* scroll, QPushButton* confirmAll, TEventListViewHost host)
    : QWidget(scroll)
    , FModel(model)
    , FScroll(scroll)
    , FConfirmAll(confirmAll)
    , FHost(std::move(host))
{
    setObjectName(QStringLiteral("EventScrollBoxContents"));
    FColumn = new QVBoxLayout(this);
    FColumn->setContentsMargins(0, 0, 0, 0);
    FColumn->setSpacing(0);
    FColumn->addStretch(1);
    if (FScroll) {
        FScroll->setWidgetResizable(true);
        FScroll->setWidget(this);
    }
    TEventListHooks& hooks = FModel.Hooks();
    hooks.RowAdded = [this](TeventLogItem* row) { RowAdded(row); };
    hooks.RowRemoved = [this](TeventLogItem* row) { RowRemoved(row); };
    hooks.PendingChanged = [this](bool pending) {
        if (FConfirmAll && !FConfirmingAll)
            FConfirmAll->setEnabled(pending);
    };
    if (FConfirmAll) {
        FConfirmAll->setEnabled(FModel.AnyPending());
        connect(FConfirmAll, &QPushButton::clicked, this, [this] {
            try {
                ConfirmAll_BtnClick();
            } catch (...) {
                TVantorLog::Caught("TEventListView: Confirm all");
            }
        });
    }
    for (const auto& row : FModel.Rows())
        RowAdded(row.get());
}

TEventListView::~TEventListView()
{
    TEventListHooks& hooks = FModel.Hooks();
    hooks.RowAdded = nullptr;
    hooks.RowRemoved = nullptr;
    hooks.PendingChanged = nullptr;
    for (TEventRowWidget* widget : std::as_const(FWidgets))
        widget->Detach();
}

TEventRowWidget* TEventListView::WidgetOf(const TeventLogItem* row) const
{
    return FWidgets.value(row, nullptr);
}

int TEventListView::ShownRows() const
{
    return static_cast<int>(FWidgets.size());
}

void TEventListView::RowAdded(TeventLogItem* row)
{
    if (!row || !row->BothLogs() || FWidgets.contains(row))
        return;
    auto* widget = new TEventRowWidget(row, this);
    widget->OnClick = [this](TEventRowWidget* w) { RowClick(w); };
    widget->OnRightDown = [this](TEventRowWidget* w) { RowRightDown(w); };
    // Below the rows built before, above the stretch.
    FColumn->insertWidget(FColumn->count() - 1, widget);
    FWidgets.insert(row, widget);
    if (OnRowShown)
        OnRowShown(row);
    // The newest row comes into view once the layout has placed it.
    if (FScroll && !FScrollQueued) {
        FScrollQueued = true;
        QTimer::singleShot(0, this, [this] {
            FScrollQueued = false;
            if (FScroll)
                FScroll->verticalScrollBar()->setValue(FScroll->verticalScrollBar()->maximum());
        });
    }
}

void TEventListView::RowRemoved(TeventLogItem* row)
{
    TEventRowWidget* widget = FWidgets.take(row);
    if (!widget)
        return;
    widget->Detach();
    widget->hide();
    FColumn->removeWidget(widget);
    // Freed once its own mouse handler, which may be running, has returned.
    widget->deleteLater();
}

QString TEventListView::ConfirmQuestion() const
{
    const QString text = FHost.Translate ? FHost.Translate(QStringLiteral("txt_confirm")) : QString();
    return text.isEmpty() ? QStringLiteral("Are you sure?") : text;
}

void TEventListView::RowClick(TEventRowWidget* widget)
{
    if (widget && widget->Row())
        FModel.RowClicked(widget->Row());
}

void TEventListView::RowRightDown(TEventRowWidget* widget)
{
    if (!widget || !widget->Row())
        return;
    TeventLogItem* row = widget->Row();
    if (row->sensor() && FHost.ShowRowSensor)
        FHost.ShowRowSensor(row);
    if (FHost.Ask && !FHost.Ask(ConfirmQuestion()))
        return;
    // The box ran an event loop: a full list may have let the row go meanwhile.
    if (!FModel.Contains(row))
        return;
    FModel.Confirm(row, FHost.UserName ? FHost.UserName() : QString());
}

void TEventListView::ConfirmAll_BtnClick()
{
    if (FConfirmingAll || FModel.Rows().empty())
        return;
    if (FHost.Ask && !FHost.Ask(ConfirmQuestion()))
        return;
    FConfirmingAll = true;
    if (FConfirmAll)
        FConfirmAll->setEnabled(false);
    const QString user = FHost.UserName ? FHost.UserName() : QString();
    FModel.ConfirmAll(user, [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    FConfirmingAll = false;
    if (FConfirmAll)
        FConfirmAll->setEnabled(FModel.AnyPending());
}
