#pragma once
// The popups of the monitor's supervised objects and the commands they give. A right click on a fire
// panel, zone or device, or on an intruder panel, area, zone, output or siren, opens the popup of its
// kind next to the item, with its caption, its present state and the commands the logged-in operator
// may give. A command is checked against the operator's rights again when it runs, is built by
// TOperatorJobs and goes to the executor of the item's panel; intruder commands first ask for the panel
// user code. Popups close after a command or when the popup timer runs out.
#include "monitor/operator_jobs.h"
#include "monitor/popup_target.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>

class QAbstractButton;
class QGraphicsItem;
class TBulkCommand;
class TPlanItemPresentation;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QWidget;
class TEmailSettings;
class TVantorMainWindow;

class TObjectPopups : public QObject {
    Q_OBJECT

public:
    static constexpr int IntruderPopupMs = 10000;
    static constexpr int FirePopupMs = 15000;
    static constexpr int FirePanelRowHeight = 30;

    // The popups are children of the window and use its access rule, texts, boxes, links and event list.
    explicit TObjectPopups(TVantorMainWindow& window);
    ~TObjectPopups() override;

    // A click on an item: the right button opens the item's popup when the operator may use it; any
    // button remembers the fire item clicked. globalPos: where the mouse was; anchor: the item's
    // rectangle on screen (the panel popup opens to its right; empty: at the mouse).
    void MouseDown(const TPopupTarget& target, Qt::MouseButton button, const QPoint& globalPos,
        const QRect& anchor = QRect());

    // The plan item views: a fire device's icon holds its device; an intruder item's view holds the item.
    static TPopupTarget TargetOfPlanItem(const QGraphicsItem* graphic);
    static TPopupTarget TargetOfPresentation(TPlanItemPresentation* item);

    // The code prompt: the code typed, or "CANCELED". The default shows the window's code prompt.
    std::function<QString()> CodePrompt;
    // Starts one alarm mail (default: the records' mail sender).
    std::function<void(const TEmailSettings& receiver, const QString& body)> SendMail;

    // ---- the popups and their controls (by the names the window's form gives them) ----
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
    QFrame* PopUp_Enable_disable_zone = nullptr;
    QLabel* zonePop_label = nullptr;
    QCheckBox* zone_disable_switch = nullptr;
    QFrame* PopUp_MainPanels = nullptr;
    QLabel* CaptionPanelLabel = nullptr;
    QWidget* ButtonHolder_panelPopUp = nullptr;
    QFrame* PopUpVostrelAREA = nullptr;
    QLabel* EAREACaptionLabel = nullptr;
    QPushButton* EareaFullBtn = nullptr;
    QPushButton* EareaDisarmBtn = nullptr;
    QPushButton* EareaSleepBtn = nullptr;
    QPushButton* EAreaStayBtn = nullptr;
    QFrame* PopUpEZonePopUp = nullptr;
    QLabel* EZONE_lbl_popup = nullptr;
    QCheckBox* EzoneSwitch = nullptr;
    QLabel* EzonelabelRemoteEnabled = nullptr;
    QFrame* PopUpEPGMPopUp = nullptr;
    QLabel* CAPTION_PGM_PUP = nullptr;
    QCheckBox* EPGMSwitch = nullptr;
    QFrame* VostrelPanelPopUp = nullptr;
    QLabel* VostrelPanelPupCaptionLbl = nullptr;
    QPushButton* VostrelArmAllAreasBtnPup = nullptr;
    QPushButton* VostrelPanelPupStayBtn = nullptr;
    QPushButton* VostrelPanelPupSleepBtn = nullptr;
    QPushButton* VostrelPanelPupDisarmBtn = nullptr;
    QTimer* timer_popups = nullptr;

    // The fire panel popup's command button by name ("ResetPnlBtn" ...).
    QPushButton* PanelButton(const QString& name) const;
    // Every popup, in the order above.
    QList<QFrame*> Popups() const;

    // The items of the last popups (the commands act on these).
    TsensorObject* GlblSensorObject = nullptr;
    TzoneObject* GlblZoneObject = nullptr;
    TPanelObject* GlblPanelObject = nullptr;
    TVostrelZone* GlobalVostrelZone = nullptr;
    TVostrelPGM* GlobalVostrelPGM = nullptr;
    TVostrelArea* GlobalVostrelArea = nullptr;
    TVostrelPanel* GlobalVostrelPanel = nullptr;
    TKeltoZone* GlobalKeltoZone = nullptr;
    TKeltoArea* GlobalKeltoArea = nullptr;
    TKeltoSiren* GlobalKeltoSiren = nullptr;
    TKeltoPanel* GlobalKeltoPanel = nullptr;

    // ---- opening ----
    void FelkPanelMouseDown(TPanelObject* panel, Qt::MouseButton button);
    void ZoneMouseDown(TzoneObject* zone, Qt::MouseButton button);
    void SensorMouseDown(TsensorObject* sensor, bool itemEnabled, Qt::MouseButton button);
    void VostrelMouseDown(const TPopupTarget& target, Qt::MouseButton button);
    void KeltoMouseDown(const TPopupTarget& target, Qt::MouseButton button);
    // Lays out the fire panel popup: all rows (value), else the Silence Buzzer rows and, with state,
    // the Evacuate rows.
    void EnablePanelButtons(bool value, bool state);
    // Hides every popup and stops the timer.
    void timer_popupsTimer();
    // Forgets every item (the site is going away).
    void ForgetItems();

    // ---- commands (the controls' handlers) ----
    void All_in_one_Pnl_popUp_Btns(QPushButton* sender);
    void zone_disable_switchClick();
    void SensorEnableSwitchClick(QCheckBox* sender);
    void SensorChannelSwitchClick(QCheckBox* sender);
    void ZoneSwitchSwitch();
    void EPGMSwitchSwitch();
    void AreaMenuClicks(QPushButton* sender);
    void ArmAllAreasBtnPupClick(QPushButton* sender);

private:
    QFrame* NewPopup(const QString& name, QLabel*& caption, const QString& captionName);
    QCheckBox* NewSwitch(QFrame* popup, const QString& name, const QString& text);
    QPushButton* NewButton(QFrame* popup, const QString& name, const QString& text);
    // A button whose caption is a language key (it follows every language change).
    QPushButton* NewKeyedButton(QFrame* popup, const QString& name, const QString& key);
    // A switch between an "OFF" and an "ON" label, in a row of its own.
    QCheckBox* NewOnOffSwitch(QFrame* popup, const QString& name);
    void BuildPanelPopup();
    void Place(QFrame* popup, bool rightOfItem);
    void Open(QFrame* popup, int intervalMs, bool rightOfItem);
    void FireWidth(QFrame* popup, QLabel* caption);
    void IntruderWidth(QFrame* popup, QLabel* caption);
    void FadePopupOf(QWidget* control);
    void ShowAreaPopup(const QString& caption, bool disarmedReady, bool full, bool stay, bool sleep);
    void ShowZonePopup(const QString& caption, bool remoteBypass, bool bypassed);
    void ForgetIntruderItems();
    // The code prompt step: the code, or none when the operator backed out or typed a wrong code (the
    // box is shown then).
    std::optional<QString> AskCode(const QString& fallback);
    // Whether the logged-in user holds the right of the action. A refused command leaves the screen as
    // it was before the click: the control's switch shows the item's state again and its popup goes.
    bool MayRun(int action, const QString& what, QWidget* control);
    bool RouteFireJob(std::unique_ptr<TBulkCommand> job);
    void Log(const QString& line) const;
    QString Text(const QString& key, const QString& fallback) const;
    // Logs and shows the exception being handled.
    void ReportError(const QString& where);
    void PanelCommand(QPushButton* sender);
    void ZoneCommand();
    void SensorEnableCommand(QCheckBox* sender);
    void SensorChannelCommand(QCheckBox* sender);

    TVantorMainWindow& FWindow;
    QPoint FMouse;
    QRect FAnchor;
};
