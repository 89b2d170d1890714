#pragma once
// watchdesk's event pane: the "Events" column at the window's left with its rows waiting for an operator
// and the "Confirm all" button. It owns the event list and its view; the window hands it the rows the
// links queue and the look in force.
#include "monitor/event_list_model.h"
#include "monitor/event_list_view.h"

#include <QtGlobal>

#include <memory>
#include <vector>

class QPushButton;
class QSplitter;
class QWidget;
class TeventLogItem;

class TMonitorEventPane {
public:
    // The colours of unconfirmed rows that need confirmation.
    static constexpr quint32 PendingRowDark = 0xFFADD8E6;
    static constexpr quint32 PendingRowLight = 0xFFA9A9A9;

    explicit TMonitorEventPane(TEventListHooks hooks);
    // The view goes before the list: the rows' faces point into the rows.
    ~TMonitorEventPane();
    TMonitorEventPane(const TMonitorEventPane&) = delete;
    TMonitorEventPane& operator=(const TMonitorEventPane&) = delete;

    // Builds the pane ("eventPnl") into the event column.
    void Build(QSplitter* column, TEventListViewHost host);

    // Lists a row in the colour of the look (the fire state texts of the language in force).
    void Add(std::unique_ptr<TeventLogItem> row, bool lightStyle);
    // Unconfirmed rows that need confirmation take the colour of the look.
    void RecolourPending(bool lightStyle);

    TEventListModel& Model() { return *FEvents; }
    TEventListView* View() const { return FView; }
    QWidget* Panel() const { return FPanel; }

private:
    std::unique_ptr<TEventListModel> FEvents;
    TEventListView* FView = nullptr;
    QWidget* FPanel = nullptr;
    QPushButton* FConfirmAll = nullptr;
};
