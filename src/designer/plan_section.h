#pragma once
// The plan section of plandesk's window, right of the tree: the plan area with the plan view and the plan
// edit panel floating over it, and the plan strip below with the add-plan button and the camera list.
// It owns the edit panel and the strip; their widgets belong to the section's frame.
#include "designer/plan_edit_panel.h"

#include <functional>
#include <memory>

class QFrame;
class QGraphicsView;
class QToolButton;
class QWidget;
class TPlanStripPane;

class TPlanSection {
public:
    // Made in parent; central and header bound the strip's drag; makeAddButton makes the add-plan
    // button in the strip; resized runs when the strip changed size.
    TPlanSection(QWidget& parent, const QWidget& central, const QWidget& header,
        TPlanEditPanel::THooks editHooks, const std::function<QToolButton*(QWidget*)>& makeAddButton,
        std::function<void()> resized);
    ~TPlanSection();
    TPlanSection(const TPlanSection&) = delete;
    TPlanSection& operator=(const TPlanSection&) = delete;

    QFrame* SectionVirtualZone_Pane() const { return FSectionPane; }
    QFrame* PlanArea() const { return FImageLayoutHolder; }
    QGraphicsView* PlanView() const { return FPlanView; }
    TPlanEditPanel& EditPanel() const { return *FEditPanel; }
    TPlanStripPane& StripPane() const { return *FStripPane; }

private:
    QFrame* FSectionPane = nullptr;
    QFrame* FImageLayoutHolder = nullptr;
    QGraphicsView* FPlanView = nullptr;
    std::unique_ptr<TPlanEditPanel> FEditPanel;
    std::unique_ptr<TPlanStripPane> FStripPane;
};
