#pragma once
// The event column of watchdesk: the rows that wait for an operator, stacked in the order they came
// inside the event scroll box, and the "Confirm all" button. A right click on a row asks and confirms
// it, a click on a fire alarm row brings its plan back; what the list does with its rows is
// TEventListModel's. Rows that need no confirmation are journalled but get no face here.
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TEventListModel;
class TEventRowWidget;
class TeventLogItem;

// What the view asks of the window.
struct TEventListViewHost {
    // The question box; true on Yes.
    std::function<bool(const QString& text)> Ask;
    // The user name of the operator logged in.
    std::function<QString()> UserName;
    // Shows the sensor's plan and selects its tree row (a right click on a row with a sensor).
    std::function<void(TeventLogItem*)> ShowRowSensor;
    // The text of a language key; empty when missing.
    std::function<QString(const QString&)> Translate;
};

class TEventListView : public QWidget {
    Q_OBJECT
public:
    // Takes over scroll's contents and drives confirmAll; the model outlives the view.
    TEventListView(
        TEventListModel& model, QScrollArea* scroll, QPushButton* confirmAll, TEventListViewHost host);
    ~TEventListView() override;

    // The face of a listed row; none for a row that needs no confirmation.
    TEventRowWidget* WidgetOf(const TeventLogItem* row) const;
    int ShownRows() const;

    // The mouse actions of a row and the button (public for the window's wiring and the tests).
    void RowClick(TEventRowWidget* widget);
    void RowRightDown(TEventRowWidget* widget);
    void ConfirmAll_BtnClick();

    // Told each time a row got its face (measurements follow rows to the screen with it).
    std::function<void(TeventLogItem*)> OnRowShown;

private:
    void RowAdded(TeventLogItem* row);
    void RowRemoved(TeventLogItem* row);
    QString ConfirmQuestion() const;

    TEventListModel& FModel;
    QPointer<QScrollArea> FScroll;
    QPointer<QPushButton> FConfirmAll;
    TEventListViewHost FHost;
    QVBoxLayout* FColumn = nullptr;
    QHash<const TeventLogItem*, TEventRowWidget*> FWidgets;
    bool FConfirmingAll = false;
    // A burst of rows scrolls the list once, on the next turn of the event loop.
    bool FScrollQueued = false;
};
