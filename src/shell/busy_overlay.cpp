/*
 * Shows one of two looks over its parent window: a label above a progress bar, or a single large
 * styled label. Both looks restyle the same label and frame. The constructor builds both children,
 * watches the window's events and starts hidden. ShowProgress or ShowMessage then sizes the frame,
 * calls Recentre and shows it. SetProgress only changes the bar and the text, so it follows
 * ShowProgress. A resize of the window recentres the overlay only while it is visible.
 */
#include "shell/busy_overlay.h"

#include "shell/style_switch.h"

#include <QColor>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QVariant>

const QString TBusyOverlay::MessageFontFamily = QStringLiteral("Niagara Engraved");

TBusyOverlay::TBusyOverlay(QWidget* window)
    : QFrame(window)
    , FLabel(new QLabel(this))
    , FBar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("busyOverlay"));
    TStyleSwitch::SetStyleLookup(this, QStringLiteral("overlayPanel"));
    FLabel->setObjectName(QStringLiteral("busyOverlayLabel"));
    FLabel->setTextFormat(Qt::PlainText);
    FBar->setObjectName(QStringLiteral("busyOverlayProgress"));
    TStyleSwitch::SetStyleLookup(FBar, QStringLiteral("LoadProgressBarStyle1"));
    // The filter is what lets eventFilter see the window's Resize events; without it the overlay
    // would stay where it was placed when the window changes size.
    window->installEventFilter(this);
    hide();
}

void TBusyOverlay::ShowProgress(const QString& text)
{
    resize(ProgressWidth, ProgressHeight);
    TStyleSwitch::SetStyleLookup(FLabel, QStringLiteral("LoadProgressLabelStyle1"));
    // Clearing the sheet, the font and designFontPx undoes what ShowMessage set, so a label that
    // showed a message goes back to the look's style.
    FLabel->setStyleSheet(QString());
    FLabel->setFont(QFont());
    FLabel->setProperty("designFontPx", QVariant());
    FLabel->setAlignment(Qt::AlignCenter);
    FLabel->setText(text);
    // The label sits on the progress bar.
    FBar->setGeometry(100, ProgressHeight / 2 - 15, ProgressWidth - 200, 30);
    // With 800×600 the bar spans y 285 to 315, and the label spans y 245 to 281, both starting at
    // x 100 and 600 wide.
    FLabel->setGeometry(100, ProgressHeight / 2 - 55, ProgressWidth - 200, 36);
    // A range of 0..0 makes the bar a busy indicator with no figure until SetProgress gives an
    // overall.
    FBar->setRange(0, 0);
    FBar->show();
    Recentre();
    show();
}

void TBusyOverlay::SetProgress(int current, int overall, const QString& text)
{
    if (overall > 0)
        FBar->setRange(0, overall);
    else
        FBar->setRange(0, 0);
    // For example, current 3 of overall 10 shows 30%; overall 0 gives range 0..0 and value 0, the
    // busy indicator.
    FBar->setValue(overall > 0 ? current : 0);
    // A null text keeps the label's text; an empty but non-null text clears it.
    if (!text.isNull())
        FLabel->setText(text);
}

void TBusyOverlay::ShowMessage(const QString& text)
{
    FBar->hide();
    TStyleSwitch::SetStyleLookup(FLabel, QString());
    QFont font(MessageFontFamily);
    font.setPixelSize(MessageFontSize);
    font.setBold(true);
    font.setItalic(true);
    FLabel->setFont(font);
    // The label's own rule: the look's sheet sets every widget's font size, which would win over the
    // font given above.
    FLabel->setStyleSheet(QStringLiteral("QLabel { background: transparent; color: %1; font-family: \"%2\"; "
                                         "font-size: %3px; font-weight: bold; font-style: italic; }")
                              .arg(QColor::fromRgba(MessageColor).name(QColor::HexArgb), MessageFontFamily)
                              .arg(MessageFontSize));
    FLabel->setProperty("designFontPx", MessageFontSize);
    FLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FLabel->setText(text);
    const QFontMetrics metrics(font);
    const int textWidth = metrics.horizontalAdvance(text);
    // With a text advance of 300 the label needs 302, so the panel stays 400 wide; with 450 it
    // needs 452, so the panel becomes 460 wide.
    const int labelWidth = textWidth + 2;
    int width = MessageWidth;
    if (labelWidth > width)
        width = textWidth + 10;
    resize(width, MessageHeight);
    // Docked at the top, as wide as the panel.
    FLabel->setGeometry(0, 0, width, metrics.height() + 2);
    Recentre();
    show();
}

void TBusyOverlay::Recentre()
{
    if (QWidget* window = parentWidget())
        move(window->width() / 2 - width() / 2, window->height() / 2 - height() / 2);
    raise();
}

bool TBusyOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        Recentre();
    // Not consumed: the window still handles its own resize.
    return QFrame::eventFilter(watched, event);
}
