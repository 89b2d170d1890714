#pragma once
// The code prompt before an intruder panel command: the panel user code, digits only and at most six,
// typed masked. The caller reads TainaMaina after the prompt closes: the code, or "CANCELED" when the
// operator backed out. The code is never logged. While it is shown, keys typed for the windows it blocks
// are its own (a code typed straight after the command's click, before the prompt has the keyboard).
// Once it closes, the keyboard is back with the window and widget that had it before it came.
#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TFormHost;
class TTypedAheadKeys;

class TpasswordPrompt : public QDialog {
    Q_OBJECT

public:
    static constexpr int MaxDigits = 6;

    explicit TpasswordPrompt(TFormHost& host, QWidget* parent = nullptr);
    ~TpasswordPrompt() override;

    // The answer of the last showing: the code typed, or "CANCELED".
    const QString& TainaMaina() const { return FTainaMaina; }
    bool Canceled() const { return FCanceled; }

    void OkBtnClick();
    void CancelBtnClick();

    QLabel* label = nullptr;
    QLineEdit* pass_edit = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

public Q_SLOTS:
    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Translate();

    TFormHost& FHost;
    QString FTainaMaina;
    bool FCanceled = false;
    std::unique_ptr<TTypedAheadKeys> FTypedAhead;
    // The widget that had the keyboard when the prompt came (its window's own focus widget, or the window).
    QPointer<QWidget> FFocusBefore;
};
