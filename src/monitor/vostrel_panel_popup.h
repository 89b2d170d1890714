#pragma once
// The popup of a Vostrel panel: its name and the commands for all its areas at once (arm, stay, sleep,
// disarm), each asking the panel user code. Not offered while the panel's link is down.
#include "monitor/object_popup.h"

class TVostrelPanel;

class TVostrelPanelPopup : public TObjectPopup {
public:
    TVostrelPanelPopup(TPopupContext& context, QObject* parent);

    void MouseDown(const TPopupTarget& target, Qt::MouseButton button) override;
    QList<QFrame*> Frames() const override { return { VostrelPanelPopUp }; }
    void ForgetItem() override { GlobalVostrelPanel = nullptr; }

    // A button's click.
    void ArmAllAreasBtnPupClick(QPushButton* sender);

    QFrame* VostrelPanelPopUp = nullptr;
    QLabel* VostrelPanelPupCaptionLbl = nullptr;
    QPushButton* VostrelArmAllAreasBtnPup = nullptr;
    QPushButton* VostrelPanelPupStayBtn = nullptr;
    QPushButton* VostrelPanelPupSleepBtn = nullptr;
    QPushButton* VostrelPanelPupDisarmBtn = nullptr;
    // The panel of the last right click (the buttons act on it).
    TVostrelPanel* GlobalVostrelPanel = nullptr;
};
