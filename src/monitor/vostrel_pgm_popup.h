#pragma once
// The popup of a Vostrel programmable output: its name and the OFF/ON switch that sets it (asking the
// panel user code); when nothing is sent the switch shows the output's state again.
#include "monitor/object_popup.h"

class TVostrelPGM;

class TVostrelPGMPopup : public TObjectPopup {
public:
    TVostrelPGMPopup(TPopupContext& context, QObject* parent);

    void MouseDown(const TPopupTarget& target, Qt::MouseButton button) override;
    QList<QFrame*> Frames() const override { return { PopUpEPGMPopUp }; }
    void ForgetItem() override { GlobalVostrelPGM = nullptr; }

    // The switch's click.
    void EPGMSwitchSwitch();

    QFrame* PopUpEPGMPopUp = nullptr;
    QLabel* CAPTION_PGM_PUP = nullptr;
    QCheckBox* EPGMSwitch = nullptr;
    // The output of the last right click (the switch acts on it).
    TVostrelPGM* GlobalVostrelPGM = nullptr;
};
