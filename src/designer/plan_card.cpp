/*
 * Builds a fixed-size card frame with a caption label above a scaled picture label and, on
 * request, a remove tool button. Both labels let mouse events through, so presses and
 * double-clicks reach the frame's handlers, which emit signals carrying only the card's plan GUID.
 * The highlight flag and the area fill are the two pieces of state that change the look. Restyle
 * turns them into a style lookup on the frame and a stylesheet on the picture. resizeEvent keeps
 * the button on the picture's bottom-right corner.
 */
#include "designer/plan_card.h"

#include "designer/plan_view_math.h"
#include "shell/shell_icons.h"
#include "shell/style_switch.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

const QString TPlanCard::NormalStyle = QStringLiteral("PanelPreviewNormal");
const QString TPlanCard::HighlightedStyle = QStringLiteral("PanelPreviewHighlighted");

namespace {
// The remove button's side in pixels; its icon is drawn 4 px smaller (16 in 20).
constexpr int RemoveSide = 20;
}

TPlanCard::TPlanCard(
    const QUuid& planId, const QString& name, const QImage& picture, bool removeButton, QWidget* parent)
    : QFrame(parent)
    , FPlanID(planId)
{
    setObjectName(QStringLiteral("planCard"));
    setFixedSize(TPlanViewMath::CardWidth, TPlanViewMath::CardHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 2, 10, 10);
    column->setSpacing(0);
    FLabel = new QLabel(this);
    FLabel->setObjectName(QStringLiteral("lbl"));
    FLabel->setTextFormat(Qt::PlainText);
    FLabel->setFixedHeight(20);
    // Clicks on the caption go through to the frame, so they select the plan like clicks elsewhere
    // on the card.
    FLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    TStyleSwitch::SetStyleLookup(FLabel, QStringLiteral("labelStyleWhite"));
    column->addWidget(FLabel);
    FImage = new QLabel(this);
    FImage->setObjectName(QStringLiteral("Image"));
    FImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    FImage->setScaledContents(true);
    FImage->setContentsMargins(3, 3, 3, 3);
    column->addWidget(FImage, 1);
    if (removeButton) {
        FRemove = new QToolButton(this);
        FRemove->setObjectName(QStringLiteral("RemoveBtn"));
        FRemove->setFixedSize(RemoveSide, RemoveSide);
        FRemove->setCursor(Qt::PointingHandCursor);
        // The remove picture of the tree's buttons.
        FRemove->setIcon(TShellIcons::TreeButtonImages().value(1));
        FRemove->setIconSize(QSize(RemoveSide - 4, RemoveSide - 4));
        FRemove->setProperty("tooltipKey", QStringLiteral("tooltip_remove_plan"));
        TStyleSwitch::SetStyleLookup(FRemove, QStringLiteral("ImageButton"));
        // The signal carries the GUID, not a plan pointer, so the receiver looks the plan up when
        // the click comes.
        connect(FRemove, &QToolButton::clicked, this, [this] { Q_EMIT RemoveClicked(FPlanID); });
    }
    SetName(name);
    SetPicture(picture);
    // Restyle runs last so the card starts with the normal style and no fill.
    Restyle();
}

void TPlanCard::SetName(const QString& name)
{
    FLabel->setText(name);
}

QString TPlanCard::Name() const
{
    return FLabel->text();
}

void TPlanCard::SetPicture(const QImage& picture)
{
    FPicture = picture;
    // A null picture clears the label; otherwise the picture is fitted inside the card's size,
    // keeping its aspect ratio, and the label then stretches it over its own area.
    FImage->setPixmap(picture.isNull()
            ? QPixmap()
            : QPixmap::fromImage(picture.scaled(QSize(TPlanViewMath::CardWidth, TPlanViewMath::CardHeight),
                Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TPlanCard::SetHighlighted(bool on)
{
    FHighlighted = on;
    Restyle();
}

void TPlanCard::SetAreaFill(std::uint32_t argb)
{
    FAreaFill = argb;
    Restyle();
}

void TPlanCard::Restyle()
{
    TStyleSwitch::SetStyleLookup(this, FHighlighted ? HighlightedStyle : NormalStyle);
    const QColor fill = QColor::fromRgba(FAreaFill);
    // An ARGB value of 0 removes the stylesheet; any other value is written out channel by
    // channel, e.g. 0x80FF0000 gives rgba(255, 0, 0, 128).
    FImage->setStyleSheet(FAreaFill == 0 ? QString()
                                         : QStringLiteral("background-color: rgba(%1, %2, %3, %4);")
                                               .arg(fill.red())
                                               .arg(fill.green())
                                               .arg(fill.blue())
                                               .arg(fill.alpha()));
}

void TPlanCard::mousePressEvent(QMouseEvent* event)
{
    QFrame::mousePressEvent(event);
    // Only the left button selects; other buttons still reach QFrame's handling.
    if (event->button() == Qt::LeftButton)
        Q_EMIT Clicked(FPlanID);
}

void TPlanCard::mouseDoubleClickEvent(QMouseEvent* event)
{
    QFrame::mouseDoubleClickEvent(event);
    // A double-click with any button asks for the plan edit.
    Q_EMIT DoubleClicked(FPlanID);
}

void TPlanCard::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // A relayout moves the picture label, so the button is placed again after it.
    PlaceRemoveButton();
}

void TPlanCard::PlaceRemoveButton()
{
    if (!FRemove)
        return;
    // The picture's bottom-right corner.
    const QRect image = FImage->geometry();
    // right() and bottom() are inclusive, hence the +1: a picture at x 10 and 200 px wide has
    // right() 209, so the button's x is 210 - 20 = 190.
    FRemove->move(image.right() + 1 - RemoveSide, image.bottom() + 1 - RemoveSide);
    // Kept above the picture label so that its clicks are not lost under it.
    FRemove->raise();
}
