#pragma once
// The popup of a Kelto area: the area commands go to its panel's executor.
#include "monitor/intruder_area_popup.h"

class TKeltoArea;

class TKeltoAreaPopup : public TIntruderAreaPopup {
public:
    using TIntruderAreaPopup::TIntruderAreaPopup;

    void MouseDown(const TPopupTarget& target, Qt::MouseButton button) override;
    void ForgetItem() override { GlobalKeltoArea = nullptr; }

    // The area of the last right click (the commands act on it).
    TKeltoArea* GlobalKeltoArea = nullptr;

protected:
    bool AreaCommand(QPushButton* sender, const std::optional<TOperatorJobs::TAreaCommand>& command,
        const QString& fallback) override;
};
