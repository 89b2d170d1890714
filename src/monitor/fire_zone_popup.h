#pragma once
// The popup of a fire zone: its index and name, and the switch that enables or disables it on its
// panel (showing the state the panel reported).
#include "monitor/object_popup.h"

class TzoneObject;

class TFireZonePopup : public TObjectPopup {
public:
    TFireZonePopup(TPopupContext& context, QObject* parent);

    void MouseDown(const TPopupTarget& target, Qt::MouseButton button) override;
    QList<QFrame*> Frames() const override { return { PopUp_Enable_disable_zone }; }
    void ForgetItem() override { GlblZoneObject = nullptr; }

    // Any click remembers the zone; the right button opens the popup.
    void ZoneMouseDown(TzoneObject* zone, Qt::MouseButton button);
    // The switch's click.
    void zone_disable_switchClick();

    QFrame* PopUp_Enable_disable_zone = nullptr;
    QLabel* zonePop_label = nullptr;
    QCheckBox* zone_disable_switch = nullptr;
    // The zone of the last click (the command acts on it).
    TzoneObject* GlblZoneObject = nullptr;

private:
    void ZoneCommand();
};
