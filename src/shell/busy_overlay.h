#pragma once
// The panel a window lays over itself while it is busy: the load progress (a text and a progress bar)
// or a single message in large letters (the closing message). It stays centred over its window.
#include <QFrame>
#include <QString>

class QLabel;
class QProgressBar;

class TBusyOverlay : public QFrame {
    Q_OBJECT

public:
    // Sizes of the two looks.
    static constexpr int ProgressWidth = 800;
    static constexpr int ProgressHeight = 600;
    static constexpr int MessageWidth = 400;
    static constexpr int MessageHeight = 150;
    // The message's letters: family, size, colour; bold and italic.
    static const QString MessageFontFamily; // "Niagara Engraved"
    static constexpr int MessageFontSize = 44;
    static constexpr quint32 MessageColor = 0xff6495ed;

    explicit TBusyOverlay(QWidget* window);

    // The progress look: the text above the bar; the bar empty until SetProgress.
    void ShowProgress(const QString& text);
    // current of overall (overall 0 or less: a moving bar without a figure).
    void SetProgress(int current, int overall, const QString& text);
    // The message look: the text left-aligned at the top of a MessageWidth × MessageHeight panel that
    // widens to the text's width + 10 when the text is wider.
    void ShowMessage(const QString& text);

    QLabel* Label() const { return FLabel; }
    QProgressBar* ProgressBar() const { return FBar; }
    // Centres the overlay in its window and brings it to the front.
    void Recentre();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* FLabel;
    QProgressBar* FBar;
};
