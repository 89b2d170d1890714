#pragma once
// The pause both programs' login dialogs impose after failed tries: the first failure in a row waits the
// first delay, each further one twice as long as the one before, up to the longest delay; a good login ends
// the row. While a pause runs the dialog's Login button is off; it comes back when the pause is over.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QTimer;

class TLoginBackOff : public QObject {
    Q_OBJECT

public:
    static constexpr int DefaultFirstDelayMs = 1000;
    static constexpr int DefaultMaxDelayMs = 30000;

    // button: the dialog's Login button, switched off while a pause runs; mayEnable (when set) decides
    // whether it comes back at the end of the pause.
    explicit TLoginBackOff(QWidget* button, std::function<bool()> mayEnable = {}, QObject* parent = nullptr);

    // The pause after the first failure; it doubles with each further failure in a row, up to maxMs.
    // Negative values count as 0; maxMs is never below firstMs. 0 means no pause.
    void SetDelays(int firstMs, int maxMs);
    // The pause after the failuresInRow-th failure in a row (1 for the first).
    static qint64 DelayAfter(int failuresInRow, int firstMs, int maxMs);

    // A failed try: counts it and starts its pause.
    void Failed();
    // A good login: the row of failures ends and a running pause with it.
    void Succeeded();
    // True while a pause runs.
    bool Paused() const;
    int FailuresInRow() const { return FFailuresInRow; }

private:
    QPointer<QWidget> FButton;
    std::function<bool()> FMayEnable;
    QTimer* FPause;
    int FFailuresInRow = 0;
    int FFirstMs = DefaultFirstDelayMs;
    int FMaxMs = DefaultMaxDelayMs;
};
