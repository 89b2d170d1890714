#pragma once
// watchdesk's event pane: the "Events" column at the window's left with its rows waiting for an operator,
// the count of waiting events that a full list holds back until there is room (shown while there is one;
// a click shows exactly those events in the journal browser) and the "Confirm all" button. It owns the event
// list and its view; the window hands it the rows the links queue and the look in force.
#include "monitor/event_list_model.h"
#include "monitor/event_list_view.h"
#include "records/log_page_index.h"

#include <QDateTime>
#include <QList>
#include <QtGlobal>

#include <functional>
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
    // The texts that carry a count follow the language in force.
    void Retranslate();

    // Opens the journal browser on exactly these journal rows.
    std::function<void(const QList<TLogRow>& rows)> ShowJournal;
    // The count's click: the journal browser on the waiting events held back from the list, as the
    // journal holds them (unconfirmed), oldest first.
    void UnlistedEvents_btnClick();
    QList<TLogRow> UnlistedJournalRows() const;
    // The text of the count: "label_unlisted_event_one" for one, else "label_unlisted_events" with the
    // count for %1.
    static QString UnlistedText(int count);
    // The count's button; its text may break into two lines where one does not fit.
    QPushButton* UnlistedButton() const { return FUnlisted; }

    TEventListModel& Model() { return *FEvents; }
    TEventListView* View() const { return FView; }
    QWidget* Panel() const { return FPanel; }

private:
    std::unique_ptr<TEventListModel> FEvents;
    TEventListView* FView = nullptr;
    QWidget* FPanel = nullptr;
    QPushButton* FConfirmAll = nullptr;
    QPushButton* FUnlisted = nullptr;
};
