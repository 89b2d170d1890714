/*
 * Builds the window's bottom strip: a fixed-height panel in central whose single row holds one
 * stretching label for messages, shown bold, 16 pixels high and as plain text.
 */
#include "designer/designer_footer.h"

#include "shell/pane_frame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int FooterHeight = 28;
constexpr quint32 ErrorLabelColor = 0xFFC30101;

} // namespace

TDesignerFooter::TDesignerFooter(QWidget& central)
{
    FFooter = TPaneFrame::Panel(QStringLiteral("FooterPanel"), &central, QStringLiteral("panelfooterstyle"));
    FFooter->setFixedHeight(FooterHeight);
    auto* footer = new QHBoxLayout(FFooter);
    footer->setContentsMargins(8, 0, 8, 0);
    Ferror_lbl = new QLabel(FFooter);
    Ferror_lbl->setObjectName(QStringLiteral("error_lbl"));
    Ferror_lbl->setTextFormat(Qt::PlainText);
    QFont errorFont = Ferror_lbl->font();
    errorFont.setBold(true);
    errorFont.setPixelSize(16);
    Ferror_lbl->setFont(errorFont);
    // Only the low 24 bits are used: 0xFFC30101 & 0xFFFFFF gives 0xC30101, padded to six hex
    // digits, so the sheet reads "color: #c30101;".
    Ferror_lbl->setStyleSheet(
        QStringLiteral("color: #%1;").arg(ErrorLabelColor & 0xFFFFFF, 6, 16, QLatin1Char('0')));
    footer->addWidget(Ferror_lbl, 1);
}
