#pragma once
// The callout that shows a failed panel command at the panel's row of the panels tree. One at a time: a
// new error takes the place of the one shown. It follows its row while the tree scrolls, hides while the
// row is out of sight, closes on its own after ShowMs and when the next command of its panel is given.
// It stands above everything its window shows, an object popup included (the error of a command given
// from a popup that is still open is seen over it), and lets every click through: it never stands in
// the way of a popup or a row beneath it.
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
    // A shown callout goes above whatever its window showed since (a popup opened after it).
    void Raise();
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

    QWidget* FOwner;
    QPointer<QTreeWidget> FTree;
    std::function<QTreeWidgetItem*(const QUuid&)> FRowOf;
    QPointer<TCustomToolTip> FTip;
    QUuid FPanel;
    QString FText;
    QTimer FTimer;
};
