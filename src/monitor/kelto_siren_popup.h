#pragma once
// The bypass popup of a Kelto siren: the bypass goes to its panel's executor.
#include "monitor/intruder_bypass_popup.h"

class TKeltoSiren;

class TKeltoSirenPopup : public TIntruderBypassPopup {
public:
    using TIntruderBypassPopup::TIntruderBypassPopup;

    void MouseDown(const TPopupTarget& target, Qt::MouseButton button) override;
    void ForgetItem() override { GlobalKeltoSiren = nullptr; }

    // The Kelto siren of the last right click (the bypass acts on it).
    TKeltoSiren* GlobalKeltoSiren = nullptr;

protected:
    TBypass SendBypass(const QString& fallback) override;
};
