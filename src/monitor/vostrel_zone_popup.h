#pragma once
// The bypass popup of a Vostrel zone: the bypass goes to its panel's executor.
#include "monitor/intruder_bypass_popup.h"

class TVostrelZone;

class TVostrelZonePopup : public TIntruderBypassPopup {
public:
    using TIntruderBypassPopup::TIntruderBypassPopup;

    void MouseDown(const TPopupTarget& target, Qt::MouseButton button) override;
    void ForgetItem() override { GlobalVostrelZone = nullptr; }

    // The Vostrel zone of the last right click (the bypass acts on it).
    TVostrelZone* GlobalVostrelZone = nullptr;

protected:
    TBypass SendBypass(const QString& fallback) override;
};
