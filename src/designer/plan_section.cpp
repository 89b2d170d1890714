/*
 * Builds the plan section: a frame whose column holds the plan area on top and the strip pane's
 * panel below it. The plan area stacks the edit panel over the plan view. The section owns the
 * edit panel and the strip pane through unique pointers, while every Qt widget made here is
 * parented to the section frame or the plan area, so Qt frees those widgets with their parents.
 */
#include "designer/plan_section.h"

#include "designer/plan_strip_pane.h"
#include "shell/pane_frame.h"

#include <QFrame>
#include <QGraphicsView>
#include <QVBoxLayout>

TPlanSection::TPlanSection(QWidget& parent, const QWidget& central, const QWidget& header,
    TPlanEditPanel::THooks editHooks, const std::function<QToolButton*(QWidget*)>& makeAddButton,
    std::function<void()> resized)
{
    FSectionPane = TPaneFrame::Panel(QStringLiteral("SectionVirtualZone_Pane"), &parent);
    auto* section = new QVBoxLayout(FSectionPane);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(0);
    FImageLayoutHolder = TPaneFrame::Panel(
        QStringLiteral("ImageLayoutHolder"), FSectionPane, QStringLiteral("PanelBackgroundDarkBlue"));
    auto* planArea = new QVBoxLayout(FImageLayoutHolder);
    planArea->setContentsMargins(0, 0, 0, 0);
    planArea->setSpacing(0);
    FEditPanel = std::make_unique<TPlanEditPanel>(*FImageLayoutHolder, std::move(editHooks));
    FPlanView = new QGraphicsView(FImageLayoutHolder);
    FPlanView->setObjectName(QStringLiteral("ImageScrollBox"));
    FPlanView->setAlignment(Qt::AlignCenter);
    FPlanView->setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretch 1 gives the plan view all the plan area's spare height.
    planArea->addWidget(FPlanView, 1);
    // The plan area takes the column's spare height, and the strip keeps the fixed height its pane
    // sets.
    section->addWidget(FImageLayoutHolder, 1);

    // The plan strip with the add-plan button and the camera list.
    FStripPane
        = std::make_unique<TPlanStripPane>(*FSectionPane, central, header, makeAddButton, std::move(resized));
    section->addWidget(FStripPane->Panel_virt_zones());
}

// Defaulted here, where TPlanStripPane is a complete type, so the unique pointer can delete it.
TPlanSection::~TPlanSection() = default;
