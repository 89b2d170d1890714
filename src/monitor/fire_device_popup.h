#pragma once
// The popup of a fire device, one of five by the device's group: a detector or input (enable switch),
// an output with one, two or four channels (enable switch and a switch per channel) or a camera (its
// Start, Focus and Stop buttons, which the window serves).
#include "monitor/object_popup.h"

class TsensorObject;

class TFireDevicePopup : public TObjectPopup {
public:
    TFireDevicePopup(TPopupContext& context, QObject* parent);

    void MouseDown(const TPopupTarget& target, Qt::MouseButton button) override;
    // The frames in the order of the fields below.
    QList<QFrame*> Frames() const override
    {
        return { Enable_Disable_pUp, Pup_output1, Pup_output2, Pup_output4, pup_camera };
    }
    void ForgetItem() override { GlblSensorObject = nullptr; }

    // Any click remembers the device; the right button opens the popup of its group when the device's
    // item is enabled.
    void SensorMouseDown(TsensorObject* sensor, bool itemEnabled, Qt::MouseButton button);
    // The switches' clicks.
    void SensorEnableSwitchClick(QCheckBox* sender);
    void SensorChannelSwitchClick(QCheckBox* sender);

    QFrame* Enable_Disable_pUp = nullptr;
    QLabel* popUp_1_label = nullptr;
    QCheckBox* PopUp_1_switch = nullptr;
    QFrame* Pup_output1 = nullptr;
    QLabel* Pup_output1_label = nullptr;
    QCheckBox* Pup_output1_Enable_disable = nullptr;
    QCheckBox* Pup_output1_Ch1 = nullptr;
    QFrame* Pup_output2 = nullptr;
    QLabel* Pup_output2_label = nullptr;
    QCheckBox* Pup_output2_enable_disable = nullptr;
    QCheckBox* pup_output2_CH1 = nullptr;
    QCheckBox* pup_output2_CH2 = nullptr;
    QFrame* Pup_output4 = nullptr;
    QLabel* Pup_output4_lable = nullptr;
    QCheckBox* Pup_output4_enable_disable = nullptr;
    QCheckBox* Pup_output4_CH[4] = {};
    QFrame* pup_camera = nullptr;
    QLabel* pup_cam_lbl = nullptr;
    // The device of the last click (the commands and the camera buttons act on it).
    TsensorObject* GlblSensorObject = nullptr;

private:
    void SensorEnableCommand(QCheckBox* sender);
    void SensorChannelCommand(QCheckBox* sender);
};
