#pragma once
// The callout that shows a failed panel command at the panel's row of the panels tree. One at a time: a
// new error takes the place of the one shown. It follows its row while the tree scrolls, hides while the
// row is out of sight, closes on its own after ShowMs and when the next command of its panel is given.
// It stands above everything its window shows and lets every click through, but never over an open
// object popup: with one open it stands beside, under or above it (a popup opened after the error, at the
// panel's row where the callout points, keeps every control in sight), and back at its row once the
// popup has closed. Only where the window has no room clear of the popup does it go under it.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class TCustomToolTip;

class TPanelErrorCallout : public QObject {
    Q_OBJECT

public:
    static constexpr int ShowMs = 10000;

    // owner: the window the callout is drawn in; tree: the panels tree; rowOf: the tree's row of a panel
    // (none when the tree has no such row any more).
    TPanelErrorCallout(
        QWidget* owner, QTreeWidget* tree, std::function<QTreeWidgetItem*(const QUuid&)> rowOf);
    ~TPanelErrorCallout() override;

    // Shows text at the row of panel (selected then), in place of any callout shown.
    void Show(const QUuid& panel, const QString& text);
    // A command of that panel was given: its callout, if shown, closes.
    void CommandGiven(const QUuid& panel);
    void Close();
    // A shown callout goes above whatever its window showed since, clear of a popup opened after it.
    void Raise();
    // The object popups of the window (shown or not) the callout keeps clear of.
    void SetPopups(std::function<QList<QWidget*>()> popups) { FPopups = std::move(popups); }
    // How long a callout stays (ShowMs unless set).
    void SetShowMs(int ms) { FTimer.setInterval(ms); }

    // The callout last made (none before the first error).
    TCustomToolTip* ToolTip() const { return FTip; }
    bool IsShown() const;
    QUuid Panel() const { return FPanel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Puts the callout at its row again; hides it while the row is out of sight.
    void Follow();
    // Moves the callout shown off the open popups: beside, under or above one of them, the first place
    // inside the window clear of them all; under them where there is none.
    void StandClear();

    QWidget* FOwner;
    QPointer<QTreeWidget> FTree;
    std::function<QTreeWidgetItem*(const QUuid&)> FRowOf;
    std::function<QList<QWidget*>()> FPopups;
    // The popups whose showing, hiding and moving place the callout again.
    QList<QPointer<QWidget>> FWatched;
    QPointer<TCustomToolTip> FTip;
    QUuid FPanel;
    QString FText;
    QTimer FTimer;
};
