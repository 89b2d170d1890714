#pragma once
// The popup of a fire panel: its name and address, and its command rows (reset, evacuate, silence
// the buzzer or the sounders, on the panel or on all panels). An operator without the panel's right is
// offered silencing the buzzer only, and evacuation while the panel evacuates.
#include "monitor/object_popup.h"

class QPushButton;

class TFirePanelPopup : public TObjectPopup {
public:
    static constexpr int FirePanelRowHeight = 30;

    TFirePanelPopup(TPopupContext& context, QObject* parent);

    void MouseDown(const TPopupTarget& target, Qt::MouseButton button) override;
    QList<QFrame*> Frames() const override { return { PopUp_MainPanels }; }
    void ForgetItem() override { GlblPanelObject = nullptr; }

    // Any click remembers the panel and sets the caption; the right button opens the popup.
    void FelkPanelMouseDown(TPanelObject* panel, Qt::MouseButton button);
    // Lays out the popup: all rows (value), else the Silence Buzzer rows and, with state, the Evacuate
    // rows.
    void EnablePanelButtons(bool value, bool state);
    // The command button by name ("ResetPnlBtn" ...).
    QPushButton* PanelButton(const QString& name) const;
    // A command row's click.
    void All_in_one_Pnl_popUp_Btns(QPushButton* sender);

    QFrame* PopUp_MainPanels = nullptr;
    QLabel* CaptionPanelLabel = nullptr;
    QWidget* ButtonHolder_panelPopUp = nullptr;
    // The panel of the last click (the commands act on it).
    TPanelObject* GlblPanelObject = nullptr;

private:
    void PanelCommand(QPushButton* sender);
};
