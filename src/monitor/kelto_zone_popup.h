#pragma once
// The bypass popup of a Kelto zone: the bypass goes to its panel's executor.
#include "monitor/intruder_bypass_popup.h"

class TKeltoZone;

class TKeltoZonePopup : public TIntruderBypassPopup {
public:
    using TIntruderBypassPopup::TIntruderBypassPopup;

    void MouseDown(const TPopupTarget& target, Qt::MouseButton button) override;
    void ForgetItem() override { GlobalKeltoZone = nullptr; }

    // The Kelto zone of the last right click (the bypass acts on it).
    TKeltoZone* GlobalKeltoZone = nullptr;

protected:
    TBypass SendBypass(const QString& fallback) override;
};
