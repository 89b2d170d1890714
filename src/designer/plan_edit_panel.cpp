#include "designer/plan_edit_panel.h"

#include "designer/form_guard.h"
#include "designer/plan_desk.h"
#include "model/items/jorv_image_helpers.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/vantor_error.h"
#include "shell/animation_fade.h"
#include "shell/caption_translator.h"
#include "shell/pane_frame.h"
#include "shell/style_switch.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr int PlanPreviewWidth = 150;
constexpr int PlanPreviewHeight = 100;
// Room kept around the panel inside the plan area.
constexpr int PanelMargin = 8;

QPushButton* editButton(const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    TStyleSwitch::SetStyleLookup(button, QStringLiteral("plon button"));
    return button;
}

} // namespace

TPlanEditPanel::TPlanEditPanel(QWidget& planArea, THooks hooks)
    : FHooks(std::move(hooks))
{
    // The plan edit panel floats over the plan view: the plan's picture on the left, the name edit and
    // the plan's buttons on the right.
    FLayout = TPaneFrame::Panel(QStringLiteral("VirtualZoneControlPanelLayout"), &planArea);
    auto* floating = new QHBoxLayout(FLayout);
    floating->setContentsMargins(0, 0, 0, 0);
    FPanel
        = TPaneFrame::Panel(QStringLiteral("VirtualZoneControlPanel"), FLayout, QStringLiteral("PanelMini"));
    floating->addWidget(FPanel);
    auto* controlRow = new QHBoxLayout(FPanel);
    controlRow->setContentsMargins(8, 8, 8, 8);
    controlRow->setSpacing(8);
    FPreview = new QLabel(FPanel);
    FPreview->setObjectName(QStringLiteral("VZ_image"));
    FPreview->setFixedSize(PlanPreviewWidth, PlanPreviewHeight);
    FPreview->setAlignment(Qt::AlignCenter);
    FPreview->setCursor(Qt::PointingHandCursor);
    FPreview->installEventFilter(this);
    controlRow->addWidget(FPreview);
    FSettingsPanel = TPaneFrame::Panel(QStringLiteral("VZ_settings_panel"), FPanel);
    auto* edit = new QVBoxLayout(FSettingsPanel);
    edit->setContentsMargins(0, 0, 0, 0);
    FNameEdit = new QLineEdit(FSettingsPanel);
    FNameEdit->setObjectName(QStringLiteral("VZ_name_edit"));
    TCaptionTranslator::SetKey(FNameEdit, QStringLiteral("Plan name:"));
    edit->addWidget(FNameEdit);
    FEditHolder = TPaneFrame::Panel(QStringLiteral("VZ_edit_holder"), FSettingsPanel);
    // The buttons shown, two to a row: their captions have room in every language, even over the
    // narrowest plan view.
    FButtons = new QGridLayout(FEditHolder);
    FButtons->setContentsMargins(0, 0, 0, 0);
    FLoadImage = editButton(QStringLiteral("VZ_load_image_btn"), FEditHolder);
    FAdd = editButton(QStringLiteral("VZ_ADD_button"), FEditHolder);
    FCancel = editButton(QStringLiteral("VZ_cancel"), FEditHolder);
    FApply = editButton(QStringLiteral("VZ_Apply_button"), FEditHolder);
    FClose = editButton(QStringLiteral("CloseControlPanel_btn"), FEditHolder);
    TCaptionTranslator::SetKey(FClose, QStringLiteral("Close"));
    TStyleSwitch::SetStyleLookup(FClose, QStringLiteral("buttonstylered"));
    TStyleSwitch::SetStyleLookup(FAdd, QStringLiteral("buttonstylegreen"));
    edit->addWidget(FEditHolder);
    edit->addStretch(1);
    controlRow->addWidget(FSettingsPanel, 1);
    FSettingsPanel->hide();
    FLayout->hide();
    // A caption that changes (another language) sizes the panel anew.
    FEditHolder->installEventFilter(this);
    FSettingsPanel->installEventFilter(this);
    planArea.installEventFilter(this);
    Arrange();
    connect(FClose, &QPushButton::clicked, this,
        [this] { GuardedStep("CloseControlPanel_btnClick", [this] { CloseControlPanel_btnClick(); }); });
}

void TPlanEditPanel::SetPlanDesk(TPlanDesk& desk)
{
    FDesk = &desk;
    // The panel keeps the mode the installer chose: a card's click edits its plan, the add-plan button and
    // Cancel add plans. Showing a plan again (a resize, a zoom, an item's plan brought into view) changes
    // no mode; while editing, the panel follows the plan shown, so Apply renames that plan and no other.
    connect(FDesk, &TPlanDesk::PlanChosen, this, [this](TvirtualZoneObject* plan) { EditPlan(plan); });
    connect(FDesk, &TPlanDesk::PlanSelected, this, [this](TvirtualZoneObject* plan) {
        if (IsEditingPlan && plan && plan->ID() != FEditedPlan)
            EditPlan(plan);
    });
    connect(FDesk, &TPlanDesk::SelectedPlanRemoved, this, [this] { VZ_cancelClick(); });
    connect(FDesk, &TPlanDesk::EditPlanRequested, this,
        [this] { GuardedStep("vzPnlDblClick", [this] { AddButtonImageClick(false); }); });
    connect(FLoadImage, &QPushButton::clicked, this,
        [this] { GuardedStep("VZ_load_image_btnClick", [this] { VZ_load_image_btnClick(); }); });
    connect(FAdd, &QPushButton::clicked, this,
        [this] { GuardedStep("VZ_Apply_buttonClick", [this] { VZ_Apply_buttonClick(); }); });
    connect(FApply, &QPushButton::clicked, this,
        [this] { GuardedStep("VZ_Apply_buttonClick", [this] { VZ_Apply_buttonClick(); }); });
    connect(FCancel, &QPushButton::clicked, this, [this] { VZ_cancelClick(); });
}

bool TPlanEditPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FPreview && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        GuardedStep("VZ_imageClick", [this] { VZ_load_image_btnClick(); });
        return true;
    }
    const bool relayout
        = (watched == FEditHolder || watched == FSettingsPanel) && event->type() == QEvent::LayoutRequest;
    const bool moved = watched == FLayout->parentWidget() && event->type() == QEvent::Resize;
    if ((relayout || moved) && !FArrangePending) {
        FArrangePending = true;
        QTimer::singleShot(0, this, [this] {
            FArrangePending = false;
            GuardedStep("TPlanEditPanel::Arrange", [this] { Arrange(); });
        });
    }
    return QObject::eventFilter(watched, event);
}

void TPlanEditPanel::Arrange()
{
    // The shown buttons in their order, two to a row.
    QList<QPushButton*> shown;
    for (QPushButton* b : { FLoadImage, FAdd, FCancel, FApply, FClose }) {
        FButtons->removeWidget(b);
        if (!b->isHidden())
            shown << b;
    }
    for (int i = 0; i < shown.size(); ++i)
        FButtons->addWidget(shown[i], i / 2, i % 2);
    // While it fades in or out the fade sizes the panel; it is sized when the fade ends.
    if (AnimationObj)
        return;
    FLayout->adjustSize();
    QWidget* area = FLayout->parentWidget();
    // The plan area keeps room for the panel, whatever the size of the window.
    const QSize room = FLayout->sizeHint() + QSize(2 * PanelMargin, 2 * PanelMargin);
    area->setMinimumSize(room);
    FLayout->move(area->width() / 2 - FLayout->width() / 2, area->height() / 2 - FLayout->height() / 2);
}

void TPlanEditPanel::EditPlan(TvirtualZoneObject* plan)
{
    if (!plan)
        return;
    IsEditingPlan = true;
    FEditedPlan = plan->ID();
    FNameEdit->setText(plan->Name);
    // A picture loaded for another plan is not carried over.
    FImage = QImage();
    ShowPlanPreview(plan->Image);
    FApply->show();
    FAdd->hide();
    FCancel->show();
    Arrange();
}

void TPlanEditPanel::VZ_cancelClick()
{
    FNameEdit->clear();
    FImageFilename.clear();
    FImage = QImage();
    IsEditingPlan = false;
    FEditedPlan = QUuid();
    FApply->hide();
    // A new plan needs its picture first: Add waits for one.
    FAdd->show();
    FAdd->setEnabled(false);
    FCancel->hide();
    ShowPlanPreview(QImage());
    Arrange();
}

void TPlanEditPanel::ShowPlanPreview(const QImage& picture)
{
    // No picture: the placeholder of the look in force.
    const TStyleBook style = FHooks.Style ? FHooks.Style() : TStyleBook::Dark;
    const QImage shown = !picture.isNull()
        ? picture
        : TJorvImageHelpers::loadImageFromResource(
            style == TStyleBook::Dark ? QStringLiteral("no_image_dark") : QStringLiteral("no_image_light"));
    FPreview->setProperty("placeholder", picture.isNull());
    FPreview->setPixmap(shown.isNull() ? QPixmap()
                                       : QPixmap::fromImage(shown.scaled(
                                           FPreview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TPlanEditPanel::StyleChanged()
{
    if (FPreview->property("placeholder").toBool())
        ShowPlanPreview(QImage());
}

void TPlanEditPanel::AddButtonImageClick(bool fromButton)
{
    if (FOpen)
        return;
    // The add-plan button starts a new plan; a card's double-click keeps the panel's mode (after the
    // card's click, editing that plan).
    if (fromButton)
        VZ_cancelClick();
    FSettingsPanel->show();
    Arrange();
    FLayout->raise();
    FOpen = true;
    FLayout->show();
    AnimationObj = new TanimationFade(this, TAnimationVid::FadeInGrow, FPanel,
        TAnimationSettings(QStringLiteral("Opacity"), 0, 1, TanimationFade::FixedDuration), FLayout->width());
    AnimationObj->OnAnimationFinish = [this](TanimationHelperBase* fade) {
        // Grown: the panel paints without its opacity effect again, sized for what it shows now.
        if (auto* done = qobject_cast<TanimationFade*>(fade)) {
            TanimationFade::ClearOpacity(done->Target());
            done->deleteLater();
            AnimationObj = nullptr;
            Arrange();
        }
    };
}

void TPlanEditPanel::CloseControlPanel_btnClick()
{
    FOpen = false;
    if (!FLayout->isVisible())
        return;
    // The panel shrinks and fades out, then it is hidden.
    AnimationObj = new TanimationFade(this, TAnimationVid::FadeOutShrink, FPanel,
        TAnimationSettings(QStringLiteral("Opacity"), 1, 0, TanimationFade::FixedDuration), -1);
    AnimationObj->OnAnimationFinish = [this](TanimationHelperBase* fade) {
        if (auto* done = qobject_cast<TanimationFade*>(fade)) {
            if (!FOpen)
                FLayout->hide();
            done->Target()->setMaximumWidth(QWIDGETSIZE_MAX);
            TanimationFade::ClearOpacity(done->Target());
            done->deleteLater();
            AnimationObj = nullptr;
            Arrange();
        }
    };
}

void TPlanEditPanel::VZ_load_image_btnClick()
{
    const QString file = QFileDialog::getOpenFileName(FLayout->window(), QString(), QString(),
        QStringLiteral("Image files (*.png *.bmp *.jpg *.jpeg);;All files (*)"));
    if (file.isEmpty())
        return;
    LoadPlanPicture(file);
}

bool TPlanEditPanel::LoadPlanPicture(const QString& file)
{
    QImage picture;
    try {
        picture = TPlanDesk::LoadPlanImage(file);
    } catch (const std::exception& e) {
        // The preview, the file name and the buttons stay as they were.
        if (FHooks.ShowError)
            FHooks.ShowError(ErrorMessage(e));
        return false;
    }
    FImage = picture;
    ShowPlanPreview(FImage);
    FImageFilename = QFileInfo(file).fileName();
    FNameEdit->show();
    FCancel->show();
    FApply->setVisible(IsEditingPlan);
    FAdd->setVisible(!IsEditingPlan);
    FAdd->setEnabled(!IsEditingPlan);
    Arrange();
    return true;
}

void TPlanEditPanel::VZ_Apply_buttonClick()
{
    if (!FDesk)
        return;
    if (FNameEdit->text().isEmpty())
        FNameEdit->setText(QStringLiteral("No name"));
    if (IsEditingPlan) {
        const TvirtualZoneObject* shown = FDesk->Selected();
        if (!shown || shown->ID() != FEditedPlan)
            return;
        FDesk->ApplyPlanEdit(FNameEdit->text(), FImage);
        FImage = QImage();
        return;
    }
    // A new plan always has a picture.
    if (FImage.isNull())
        return;
    FDesk->AddPlan(FNameEdit->text(), FImage, FImageFilename);
    VZ_cancelClick();
    FNameEdit->hide();
    Arrange();
}
