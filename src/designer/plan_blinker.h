#pragma once
// Makes placed items blink on the plan view so the installer finds them: one GUI-thread timer per item,
// keyed by the item's GUID. A blink is a number of cycles; each cycle runs the blink's step, and a step
// that answers false ends the blink early. A blink is cancelled with its item (a project load, a removed
// panel) without touching the item again, and a plan switch cancels every blink.
#include <QHash>
#include <QObject>
#include <QUuid>

#include <functional>

class QTimer;

class TPlanBlinker : public QObject {
    Q_OBJECT
public:
    struct TBlink {
        // The panel the item belongs to (null for none): removing that panel cancels the blink.
        QUuid PanelID;
        int Cycles = 6;
        int IntervalMs = 150;
        // One cycle (cycle counts from 0); false ends the blink at once, without Finish.
        std::function<bool(int cycle)> Step;
        // After the last cycle.
        std::function<void()> Finish;
    };

    explicit TPlanBlinker(QObject* parent = nullptr);
    ~TPlanBlinker() override;

    // Starts blinking item id; a blink of the same item still running is replaced. The first cycle runs
    // at once.
    void Start(const QUuid& id, TBlink blink);
    bool IsBlinking(const QUuid& id) const { return FBlinks.contains(id); }
    int Count() const { return static_cast<int>(FBlinks.size()); }
    // Ends blinks without touching their items again.
    void Cancel(const QUuid& id);
    void CancelPanel(const QUuid& panelId);
    void CancelAll();
    // Ends the blinks whose item (by its id, or its panel's) gone names.
    void CancelIf(const std::function<bool(const QUuid& id, const QUuid& panelId)>& gone);

private:
    struct TRunning {
        TBlink Blink;
        QTimer* Timer = nullptr;
        int Cycle = 0;
    };
    void Tick(const QUuid& id);

    QHash<QUuid, TRunning> FBlinks;
};
