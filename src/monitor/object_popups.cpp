#include "monitor/object_popups.h"

#include "shell/caption_translator.h"

#include "fire_link/bulk_command.h"
#include "fire_link/fire_job_router.h"
#include "intruder_link/kelto_bulk_commands.h"
#include "intruder_link/udl_command_executor.h"
#include "intruder_link/vostrel_bulk_commands.h"
#include "model/kelto_area.h"
#include "model/kelto_master.h"
#include "model/kelto_panel.h"
#include "model/kelto_siren.h"
#include "model/kelto_zone.h"
#include "model/log_file.h"
#include "model/master_object.h"
#include "model/panel_object.h"
#include "model/sensor_object.h"
#include "model/ui/image_sensor.h"
#include "model/ui/plan_item_graphic.h"
#include "model/vantor_log.h"
#include "model/vostrel_area.h"
#include "model/vostrel_master.h"
#include "model/vostrel_panel.h"
#include "model/vostrel_pgm.h"
#include "model/vostrel_zone.h"
#include "model/zone_object.h"
#include "monitor/password_prompt.h"
#include "monitor/vantor_main_window.h"
#include "records/email_body_helper.h"
#include "records/email_sender.h"
#include "records/event_log_item.h"
#include "records/event_type_manager.h"
#include "shell/caption_translator.h"
#include "shell/user_access.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGraphicsItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int PopupWidth = 200;
// The data slot of a plan item view that names its fire device.
constexpr int ControlHeight = 26;
const char* const RowTag = "Tag";

// The tag and text of each fire panel command row, in row order.
struct TPanelRow {
    const char* Name;
    const char* Text;
};
constexpr TPanelRow PanelRows[] = {
    { "ResetPnlBtn", "Reset" },
    { "EvacuateBtn", "Evacuate" },
    { "SilenceBuzzerBtn", "Silence Buzzer" },
    { "SounderSilenceBtn", "Silence Sounder" },
    { "ResetAllBtn", "Reset All" },
    { "EvacuateAllBtn", "Evacuate All" },
    { "SilenceBuzzerAllBtn", "Silence Buzzer All" },
    { "SounderSilenceAllBtn", "Silence Sounder All" },
};

// An item's panel: by the item's panel GUID, or (items read from a panel file may carry none) the panel
// whose areas hold the item.
bool holds(const TVostrelArea& area, const TVostrelArea& item)
{
    return &area == &item || area.ID == item.ID;
}
bool holds(const TVostrelArea& area, const TVostrelZone& item)
{
    for (const TVostrelZone* zone : area.VostrelZones())
        if (zone == &item)
            return true;
    return false;
}
bool holds(const TVostrelArea& area, const TVostrelPGM& item)
{
    for (const TVostrelPGM* pgm : area.VostrelPGMs())
        if (pgm == &item)
            return true;
    return false;
}
bool holds(const TKeltoArea& area, const TKeltoArea& item)
{
    return &area == &item || area.ID == item.ID;
}
bool holds(const TKeltoArea& area, const TKeltoZone& item)
{
    if (const TKeltoZoneList* zones = area.KeltoZones())
        for (const auto& zone : *zones)
            if (zone.get() == &item)
                return true;
    return false;
}
bool holds(const TKeltoArea& area, const TKeltoSiren& item)
{
    if (const TKeltoSirenList* sirens = area.KeltoSirens())
        for (const auto& siren : *sirens)
            if (siren.get() == &item)
                return true;
    return false;
}

template <class Item> TVostrelPanel* vostrelPanelOf(const TMasterObject* master, const Item& item)
{
    const TVostrelMaster* family = master ? master->VostrelMaster() : nullptr;
    if (!family)
        return nullptr;
    if (!item.PanelID.isNull())
        if (TVostrelPanel* panel = family->FindPanelByID(item.PanelID))
            return panel;
    for (TVostrelPanel* panel : family->VostrelPanels())
        for (const auto& area : panel->VostrelAreas())
            if (holds(*area, item))
                return panel;
    return nullptr;
}

template <class Item> TKeltoPanel* keltoPanelOf(const TMasterObject* master, const Item& item)
{
    const TKeltoMaster* family = master ? master->KeltoMaster() : nullptr;
    if (!family)
        return nullptr;
    if (!item.PanelID.isNull())
        if (TKeltoPanel* panel = family->FindPanelByID(item.PanelID))
            return panel;
    for (TKeltoPanel* panel : family->KeltoPanels())
        for (const auto& area : panel->KeltoAreas())
            if (holds(*area, item))
                return panel;
    return nullptr;
}

void setChecked(QCheckBox* box, bool checked)
{
    // The popup shows a state; only the operator's click is a command.
    const QSignalBlocker block(box);
    box->setChecked(checked);
}

} // namespace

TObjectPopups::TObjectPopups(TVantorMainWindow& window)
    : QObject(&window)
    , FWindow(window)
{
    setObjectName(QStringLiteral("ObjectPopups"));
    CodePrompt = [this] {
        TpasswordPrompt prompt(FWindow, &FWindow);
        prompt.exec();
        return prompt.TainaMaina();
    };
    SendMail
        = [](const TEmailSettings& receiver, const QString& body) { TEmailSender::Post(receiver, body); };

    timer_popups = new QTimer(this);
    timer_popups->setObjectName(QStringLiteral("timer_popups"));
    timer_popups->setInterval(5000);
    connect(timer_popups, &QTimer::timeout, this, &TObjectPopups::timer_popupsTimer);

    // Fire devices.
    Enable_Disable_pUp
        = NewPopup(QStringLiteral("Enable_Disable_pUp"), popUp_1_label, QStringLiteral("popUp_1_label"));
    PopUp_1_switch
        = NewSwitch(Enable_Disable_pUp, QStringLiteral("PopUp_1_switch"), QStringLiteral("Enable / Disable"));
    Pup_output1
        = NewPopup(QStringLiteral("Pup_output1"), Pup_output1_label, QStringLiteral("Pup_output1_label"));
    Pup_output1_Enable_disable = NewSwitch(
        Pup_output1, QStringLiteral("Pup_output1_Enable_disable"), QStringLiteral("Enable / Disable"));
    Pup_output1_Ch1
        = NewSwitch(Pup_output1, QStringLiteral("Pup_output1_Ch1"), QStringLiteral("Output 1 ON / OFF"));
    Pup_output2
        = NewPopup(QStringLiteral("Pup_output2"), Pup_output2_label, QStringLiteral("Pup_output2_label"));
    Pup_output2_enable_disable = NewSwitch(
        Pup_output2, QStringLiteral("Pup_output2_enable_disable"), QStringLiteral("Enable / Disable"));
    pup_output2_CH1
        = NewSwitch(Pup_output2, QStringLiteral("pup_output2_CH1"), QStringLiteral("Output 1 (ON / OFF)"));
    pup_output2_CH2
        = NewSwitch(Pup_output2, QStringLiteral("pup_output2_CH2"), QStringLiteral("Output 2 (ON / OFF)"));
    Pup_output4
        = NewPopup(QStringLiteral("Pup_output4"), Pup_output4_lable, QStringLiteral("Pup_output4_lable"));
    Pup_output4_enable_disable = NewSwitch(
        Pup_output4, QStringLiteral("Pup_output4_enable_disable"), QStringLiteral("Enable / Disable"));
    for (int i = 0; i < 4; ++i)
        Pup_output4_CH[i] = NewSwitch(Pup_output4, QStringLiteral("Pup_output4_CH%1").arg(i + 1),
            QStringLiteral("Output %1 (ON / OFF)").arg(i + 1));
    pup_camera = NewPopup(QStringLiteral("pup_camera"), pup_cam_lbl, QStringLiteral("pup_cam_lbl"));
    NewButton(pup_camera, QStringLiteral("Start_camera_btn"), QStringLiteral("Start"));
    NewButton(pup_camera, QStringLiteral("Focus_camera_btn"), QStringLiteral("Focus"));
    NewButton(pup_camera, QStringLiteral("Stop_camera_btn"), QStringLiteral("Stop"));
    for (QCheckBox* box : { PopUp_1_switch, Pup_output1_Enable_disable, Pup_output2_enable_disable,
             Pup_output4_enable_disable })
        connect(box, &QCheckBox::clicked, this, [this, box] { SensorEnableSwitchClick(box); });
    for (QCheckBox* box : { Pup_output1_Ch1, pup_output2_CH1, pup_output2_CH2, Pup_output4_CH[0],
             Pup_output4_CH[1], Pup_output4_CH[2], Pup_output4_CH[3] })
        connect(box, &QCheckBox::clicked, this, [this, box] { SensorChannelSwitchClick(box); });

    // Fire zones and panels.
    PopUp_Enable_disable_zone = NewPopup(
        QStringLiteral("PopUp_Enable_disable_zone"), zonePop_label, QStringLiteral("zonePop_label"));
    zone_disable_switch = NewSwitch(
        PopUp_Enable_disable_zone, QStringLiteral("zone_disable_switch"), QStringLiteral("Enable / Disable"));
    connect(zone_disable_switch, &QCheckBox::clicked, this, &TObjectPopups::zone_disable_switchClick);
    BuildPanelPopup();

    // Intruder items.
    PopUpVostrelAREA = NewPopup(
        QStringLiteral("PopUpVostrelAREA"), EAREACaptionLabel, QStringLiteral("EAREACaptionLabel"));
    // The intruder popups' captions are language keys: shown in the language in force, and again at
    // every language change (the window is built before any language is read).
    EareaFullBtn
        = NewKeyedButton(PopUpVostrelAREA, QStringLiteral("EareaFullBtn"), QStringLiteral("btn_arm_area"));
    EareaDisarmBtn = NewKeyedButton(
        PopUpVostrelAREA, QStringLiteral("EareaDisarmBtn"), QStringLiteral("btn_disarm_area"));
    EareaSleepBtn
        = NewKeyedButton(PopUpVostrelAREA, QStringLiteral("EareaSleepBtn"), QStringLiteral("btn_sleep_area"));
    EAreaStayBtn
        = NewKeyedButton(PopUpVostrelAREA, QStringLiteral("EAreaStayBtn"), QStringLiteral("btn_stay_area"));
    for (QPushButton* b : { EareaFullBtn, EareaDisarmBtn, EareaSleepBtn, EAreaStayBtn })
        connect(b, &QPushButton::clicked, this, [this, b] { AreaMenuClicks(b); });

    PopUpEZonePopUp
        = NewPopup(QStringLiteral("PopUpEZonePopUp"), EZONE_lbl_popup, QStringLiteral("EZONE_lbl_popup"));
    auto* operation = new QLabel(PopUpEZonePopUp);
    operation->setObjectName(QStringLiteral("OperationNameLbl"));
    TCaptionTranslator::SetKey(operation, QStringLiteral("btn_bypass_zone"));
    PopUpEZonePopUp->layout()->addWidget(operation);
    EzoneSwitch = NewOnOffSwitch(PopUpEZonePopUp, QStringLiteral("EzoneSwitch"));
    EzonelabelRemoteEnabled = new QLabel(PopUpEZonePopUp);
    EzonelabelRemoteEnabled->setObjectName(QStringLiteral("EzonelabelRemoteEnabled"));
    PopUpEZonePopUp->layout()->addWidget(EzonelabelRemoteEnabled);
    connect(EzoneSwitch, &QCheckBox::clicked, this, &TObjectPopups::ZoneSwitchSwitch);

    PopUpEPGMPopUp
        = NewPopup(QStringLiteral("PopUpEPGMPopUp"), CAPTION_PGM_PUP, QStringLiteral("CAPTION_PGM_PUP"));
    auto* pgmLabel = new QLabel(PopUpEPGMPopUp);
    pgmLabel->setObjectName(QStringLiteral("EPgmLbl"));
    TCaptionTranslator::SetKey(pgmLabel, QStringLiteral("btn_pgm_set"));
    PopUpEPGMPopUp->layout()->addWidget(pgmLabel);
    EPGMSwitch = NewOnOffSwitch(PopUpEPGMPopUp, QStringLiteral("EPGMSwitch"));
    connect(EPGMSwitch, &QCheckBox::clicked, this, &TObjectPopups::EPGMSwitchSwitch);

    VostrelPanelPopUp = NewPopup(QStringLiteral("VostrelPanelPopUp"), VostrelPanelPupCaptionLbl,
        QStringLiteral("VostrelPanelPupCaptionLbl"));
    VostrelArmAllAreasBtnPup = NewKeyedButton(
        VostrelPanelPopUp, QStringLiteral("VostrelArmAllAreasBtnPup"), QStringLiteral("btn_arm_all_areas"));
    VostrelPanelPupStayBtn = NewKeyedButton(
        VostrelPanelPopUp, QStringLiteral("VostrelPanelPupStayBtn"), QStringLiteral("btn_stay_all_areas"));
    VostrelPanelPupSleepBtn = NewKeyedButton(
        VostrelPanelPopUp, QStringLiteral("VostrelPanelPupSleepBtn"), QStringLiteral("btn_sleep_all_areas"));
    VostrelPanelPupDisarmBtn = NewKeyedButton(VostrelPanelPopUp, QStringLiteral("VostrelPanelPupDisarmBtn"),
        QStringLiteral("btn_disarm_all_areas"));
    for (QPushButton* b : { VostrelArmAllAreasBtnPup, VostrelPanelPupStayBtn, VostrelPanelPupSleepBtn,
             VostrelPanelPupDisarmBtn })
        connect(b, &QPushButton::clicked, this, [this, b] { ArmAllAreasBtnPupClick(b); });
}

TObjectPopups::~TObjectPopups() = default;

TPopupTarget TObjectPopups::TargetOfPlanItem(const QGraphicsItem* graphic)
{
    // A click may land on a part of the item (its caption, its overlay): the item is the top one.
    for (const QGraphicsItem* item = graphic; item; item = item->parentItem()) {
        if (const auto* device = dynamic_cast<const TimageSensor*>(item); device && device->Sensor)
            return TPopupTarget(device->Sensor);
        if (const auto* view = dynamic_cast<const TPlanItemGraphic*>(item))
            return TargetOfPresentation(view->Presentation());
    }
    return {};
}

TPopupTarget TObjectPopups::TargetOfPresentation(TPlanItemPresentation* item)
{
    if (auto* zone = dynamic_cast<TVostrelZone*>(item))
        return TPopupTarget(zone);
    if (auto* pgm = dynamic_cast<TVostrelPGM*>(item))
        return TPopupTarget(pgm);
    if (auto* zone = dynamic_cast<TKeltoZone*>(item))
        return TPopupTarget(zone);
    if (auto* siren = dynamic_cast<TKeltoSiren*>(item))
        return TPopupTarget(siren);
    return {};
}

// ---------------------------------------------------------------------------------------------------
// Building

QFrame* TObjectPopups::NewPopup(const QString& name, QLabel*& caption, const QString& captionName)
{
    auto* popup = new QFrame(&FWindow);
    popup->setObjectName(name);
    popup->setFrameShape(QFrame::StyledPanel);
    popup->setAutoFillBackground(true);
    popup->hide();
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(5, 4, 5, 4);
    layout->setSpacing(2);
    // Never smaller than what it holds: controls added later (a status line under a switch) get their
    // own room instead of being laid over the others.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    caption = new QLabel(popup);
    caption->setObjectName(captionName);
    // Item names come from the project: shown as they are, never as markup.
    caption->setTextFormat(Qt::PlainText);
    layout->addWidget(caption);
    popup->resize(PopupWidth, 40);
    return popup;
}

QCheckBox* TObjectPopups::NewSwitch(QFrame* popup, const QString& name, const QString& text)
{
    // The fixed texts are keys of their own: the same in English, translated in the other languages.
    auto* box = new QCheckBox(popup);
    box->setObjectName(name);
    TCaptionTranslator::SetKey(box, text);
    box->setFixedHeight(ControlHeight);
    popup->layout()->addWidget(box);
    popup->adjustSize();
    popup->resize(PopupWidth, popup->sizeHint().height());
    return box;
}

QPushButton* TObjectPopups::NewKeyedButton(QFrame* popup, const QString& name, const QString& key)
{
    QPushButton* button = NewButton(popup, name, QString());
    TCaptionTranslator::SetKey(button, key);
    return button;
}

QCheckBox* TObjectPopups::NewOnOffSwitch(QFrame* popup, const QString& name)
{
    // "OFF", the switch, "ON": the switch's two sides named on either hand.
    auto* row = new QWidget(popup);
    row->setObjectName(name + QStringLiteral("Row"));
    row->setFixedHeight(ControlHeight);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* off = new QLabel(row);
    off->setObjectName(name + QStringLiteral("Off"));
    TCaptionTranslator::SetKey(off, QStringLiteral("OFF"));
    auto* box = new QCheckBox(row);
    box->setObjectName(name);
    auto* on = new QLabel(row);
    on->setObjectName(name + QStringLiteral("On"));
    TCaptionTranslator::SetKey(on, QStringLiteral("ON"));
    layout->addWidget(off);
    layout->addWidget(box);
    layout->addWidget(on);
    layout->addStretch(1);
    popup->layout()->addWidget(row);
    popup->resize(PopupWidth, popup->sizeHint().height());
    return box;
}

QPushButton* TObjectPopups::NewButton(QFrame* popup, const QString& name, const QString& text)
{
    auto* button = new QPushButton(popup);
    button->setObjectName(name);
    if (!text.isEmpty())
        TCaptionTranslator::SetKey(button, text);
    button->setFixedHeight(ControlHeight);
    popup->layout()->addWidget(button);
    popup->resize(PopupWidth, popup->sizeHint().height());
    return button;
}

void TObjectPopups::BuildPanelPopup()
{
    // Rows sit at fixed heights (Tag x 30 + 30 under the caption row) so that the hidden ones leave
    // no gaps once EnablePanelButtons has moved the visible ones up.
    PopUp_MainPanels = new QFrame(&FWindow);
    PopUp_MainPanels->setObjectName(QStringLiteral("PopUp_MainPanels"));
    PopUp_MainPanels->setFrameShape(QFrame::StyledPanel);
    PopUp_MainPanels->setAutoFillBackground(true);
    PopUp_MainPanels->hide();
    ButtonHolder_panelPopUp = new QWidget(PopUp_MainPanels);
    ButtonHolder_panelPopUp->setObjectName(QStringLiteral("ButtonHolder_panelPopUp"));
    auto* captionRow = new QWidget(ButtonHolder_panelPopUp);
    captionRow->setObjectName(QStringLiteral("CaptionPanelRow"));
    captionRow->setGeometry(0, 0, PopupWidth, FirePanelRowHeight);
    CaptionPanelLabel = new QLabel(captionRow);
    CaptionPanelLabel->setObjectName(QStringLiteral("CaptionPanelLabel"));
    CaptionPanelLabel->setTextFormat(Qt::PlainText);
    CaptionPanelLabel->setGeometry(5, 0, PopupWidth - 10, FirePanelRowHeight);
    int tag = 0;
    for (const TPanelRow& row : PanelRows) {
        auto* holder = new QWidget(ButtonHolder_panelPopUp);
        holder->setObjectName(QLatin1String(row.Name) + QStringLiteral("Row"));
        holder->setGeometry(0, tag * FirePanelRowHeight + FirePanelRowHeight, PopupWidth, FirePanelRowHeight);
        auto* button = new QPushButton(holder);
        TCaptionTranslator::SetKey(button, QString::fromLatin1(row.Text));
        button->setObjectName(QLatin1String(row.Name));
        button->setProperty(RowTag, tag);
        button->setGeometry(5, 2, PopupWidth - 10, ControlHeight);
        connect(button, &QPushButton::clicked, this, [this, button] { All_in_one_Pnl_popUp_Btns(button); });
        ++tag;
    }
    PopUp_MainPanels->resize(PopupWidth, 9 * FirePanelRowHeight + 10);
    ButtonHolder_panelPopUp->setGeometry(0, 0, PopupWidth, 9 * FirePanelRowHeight + 10);
}

QPushButton* TObjectPopups::PanelButton(const QString& name) const
{
    return ButtonHolder_panelPopUp->findChild<QPushButton*>(name);
}

QList<QFrame*> TObjectPopups::Popups() const
{
    return { Enable_Disable_pUp, Pup_output1, Pup_output2, Pup_output4, pup_camera, PopUp_Enable_disable_zone,
        PopUp_MainPanels, PopUpVostrelAREA, PopUpEZonePopUp, PopUpEPGMPopUp, VostrelPanelPopUp };
}

// ---------------------------------------------------------------------------------------------------
// Helpers

void TObjectPopups::Log(const QString& line) const
{
    if (TLogFile* log = FWindow.Log())
        log->SetMsg(line);
    else
        TVantorLog::Warning("TObjectPopups", line);
}

QString TObjectPopups::Text(const QString& key, const QString& fallback) const
{
    return static_cast<const TFormHost&>(FWindow).Text(key, fallback);
}

bool TObjectPopups::MayRun(int action, const QString& what, QWidget* control)
{
    if (FWindow.CheckUserAccess(action))
        return true;
    Log(QStringLiteral("Command refused, no access: ") + what);
    if (auto* box = qobject_cast<QCheckBox*>(control))
        setChecked(box, !box->isChecked());
    FadePopupOf(control);
    return false;
}

void TObjectPopups::FireWidth(QFrame* popup, QLabel* caption)
{
    const int w = QFontMetrics(caption->font()).horizontalAdvance(caption->text()) + 50;
    popup->resize(w > popup->width() ? w : PopupWidth, popup->height());
}

void TObjectPopups::IntruderWidth(QFrame* popup, QLabel* caption)
{
    const int w = QFontMetrics(caption->font()).horizontalAdvance(caption->text()) + 5;
    if (w > popup->width())
        popup->resize(w + 10, popup->height());
}

void TObjectPopups::Place(QFrame* popup, bool rightOfItem)
{
    const QPoint at = rightOfItem && FAnchor.isValid() ? FAnchor.topRight() + QPoint(1, 0) : FMouse;
    QPoint local = FWindow.mapFromGlobal(at);
    // Kept inside the window so that no command is out of reach.
    local.setX(std::max(0, std::min(local.x(), FWindow.width() - popup->width())));
    local.setY(std::max(0, std::min(local.y(), FWindow.height() - popup->height())));
    popup->move(local);
}

void TObjectPopups::Open(QFrame* popup, int intervalMs, bool rightOfItem)
{
    timer_popups->stop();
    timer_popups->setInterval(intervalMs);
    timer_popups->start();
    popup->hide();
    // As high as its controls need now that their texts are set (a status text, a translated caption).
    if (QLayout* layout = popup->layout())
        popup->resize(popup->width(), std::max(popup->height(), layout->sizeHint().height()));
    Place(popup, rightOfItem);
    popup->show();
    popup->raise();
}

void TObjectPopups::FadePopupOf(QWidget* control)
{
    for (QWidget* w = control; w; w = w->parentWidget())
        if (auto* frame = qobject_cast<QFrame*>(w); frame && Popups().contains(frame)) {
            frame->hide();
            return;
        }
}

void TObjectPopups::timer_popupsTimer()
{
    for (QFrame* popup : Popups())
        popup->hide();
    timer_popups->stop();
}

void TObjectPopups::ForgetIntruderItems()
{
    GlobalVostrelZone = nullptr;
    GlobalVostrelPGM = nullptr;
    GlobalVostrelArea = nullptr;
    GlobalVostrelPanel = nullptr;
    GlobalKeltoZone = nullptr;
    GlobalKeltoArea = nullptr;
    GlobalKeltoSiren = nullptr;
    GlobalKeltoPanel = nullptr;
}

void TObjectPopups::ForgetItems()
{
    timer_popupsTimer();
    ForgetIntruderItems();
    GlblSensorObject = nullptr;
    GlblZoneObject = nullptr;
    GlblPanelObject = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Opening

void TObjectPopups::MouseDown(
    const TPopupTarget& target, Qt::MouseButton button, const QPoint& globalPos, const QRect& anchor)
{
    FMouse = globalPos;
    FAnchor = anchor;
    try {
        if (auto* panel = target.As<TPanelObject>())
            FelkPanelMouseDown(panel, button);
        else if (auto* zone = target.As<TzoneObject>())
            ZoneMouseDown(zone, button);
        else if (auto* sensor = target.As<TsensorObject>())
            SensorMouseDown(sensor, target.ItemEnabled, button);
        else if (target.As<TKeltoPanel>() || target.As<TKeltoArea>() || target.As<TKeltoZone>()
            || target.As<TKeltoSiren>())
            KeltoMouseDown(target, button);
        else if (!target.IsEmpty())
            VostrelMouseDown(target, button);
    } catch (...) {
        Log(QStringLiteral("Error in showing popup: ")
            + TVantorThreadBase::FormatError(std::current_exception()));
    }
}

void TObjectPopups::EnablePanelButtons(bool value, bool state)
{
    const auto row = [this](const char* name) { return PanelButton(QLatin1String(name))->parentWidget(); };
    for (const char* name : { "ResetPnlBtn", "EvacuateBtn", "SounderSilenceBtn", "ResetAllBtn",
             "EvacuateAllBtn", "SounderSilenceAllBtn" })
        row(name)->setVisible(value);
    row("SilenceBuzzerBtn")->setVisible(true);
    row("SilenceBuzzerAllBtn")->setVisible(true);
    if (state) {
        row("EvacuateBtn")->setVisible(true);
        row("EvacuateAllBtn")->setVisible(true);
    }
    int visible = 0;
    for (QObject* child : ButtonHolder_panelPopUp->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isHidden())
            ++visible;
    const int height = FirePanelRowHeight * visible + 10;
    const auto moveRow = [&](const char* name, int top) {
        QWidget* r = row(name);
        r->move(0, top);
    };
    if (value) {
        for (const TPanelRow& r : PanelRows)
            moveRow(r.Name,
                PanelButton(QLatin1String(r.Name))->property(RowTag).toInt() * FirePanelRowHeight
                    + FirePanelRowHeight);
    } else {
        moveRow("SilenceBuzzerBtn", 30);
        if (state) {
            moveRow("EvacuateBtn", 60);
            moveRow("SilenceBuzzerAllBtn", 90);
            moveRow("EvacuateAllBtn", 120);
        } else {
            moveRow("SilenceBuzzerAllBtn", 60);
        }
    }
    ButtonHolder_panelPopUp->resize(ButtonHolder_panelPopUp->width(), height);
    PopUp_MainPanels->resize(PopUp_MainPanels->width(), height);
}

void TObjectPopups::FelkPanelMouseDown(TPanelObject* panel, Qt::MouseButton button)
{
    if (!panel || !panel->CanReportStatus())
        return;
    GlblPanelObject = panel;
    CaptionPanelLabel->setText(panel->Name() + QStringLiteral(" [") + panel->IP() + QStringLiteral("] "));
    if (button != Qt::RightButton || !panel->ManualOnlineStatus())
        return;
    // Nobody logged in is offered nothing at all.
    if (FWindow.userLoginIndex() < 0)
        return;
    if (FWindow.CheckUserAccess(int(TUserAction::FirePanelPopup)))
        EnablePanelButtons(true, true);
    else
        EnablePanelButtons(false, panel->EvacuateState());
    PopUp_MainPanels->resize(PopupWidth, PopUp_MainPanels->height());
    const int w = QFontMetrics(CaptionPanelLabel->font()).horizontalAdvance(CaptionPanelLabel->text()) + 5;
    if (w > PopUp_MainPanels->width())
        PopUp_MainPanels->resize(w + 10, PopUp_MainPanels->height());
    CaptionPanelLabel->resize(PopUp_MainPanels->width() - 10, FirePanelRowHeight);
    ButtonHolder_panelPopUp->resize(PopUp_MainPanels->width(), PopUp_MainPanels->height());
    Open(PopUp_MainPanels, FirePopupMs, true);
}

void TObjectPopups::ZoneMouseDown(TzoneObject* zone, Qt::MouseButton button)
{
    if (!zone)
        return;
    GlblZoneObject = zone;
    TPanelObject* panel = FWindow.master() ? FWindow.master()->FindPanelByID(zone->PanelID()) : nullptr;
    if (!panel) {
        if (FWindow.DEBUG_MODE())
            Log(QStringLiteral("ERROR Panel is null"));
        return;
    }
    if (button != Qt::RightButton || !panel->ManualOnlineStatus()
        || !FWindow.CheckUserAccess(int(TUserAction::FireZonePopup)))
        return;
    zonePop_label->setText(
        QStringLiteral("[%1] ").arg(zone->xmlZoneIndex(), 2, 10, QLatin1Char('0')) + zone->CustomName());
    FireWidth(PopUp_Enable_disable_zone, zonePop_label);
    // The switch shows the state the panel reported for the zone (its copies on the plans carry no
    // state of their own); the project's setting only until the panel has reported one.
    const TzoneObject* reported = panel->getZoneByID(zone->ID());
    const std::int32_t word = reported ? reported->isDisabled() : TzoneObject::NoDisablement;
    setChecked(zone_disable_switch,
        word == TzoneObject::NoDisablement ? zone->IsEnabled() : !TzoneObject::IsDisabledWord(word));
    Open(PopUp_Enable_disable_zone, FirePopupMs, false);
}

void TObjectPopups::SensorMouseDown(TsensorObject* sensor, bool itemEnabled, Qt::MouseButton button)
{
    if (!sensor)
        return;
    GlblSensorObject = sensor;
    if (button != Qt::RightButton || !FWindow.CheckUserAccess(int(TUserAction::FireDevicePopup))
        || sensor->SensorGroup() == QLatin1String("UNKNOWN") || !itemEnabled || sensor->GeneralState() == 0)
        return;
    const QString caption = QStringLiteral("[%1/").arg(sensor->sensIndex_real(), 3, 10, QLatin1Char('0'))
        + sensor->loopIndex() + QStringLiteral("] ") + sensor->CustomName();
    const QString group = sensor->SensorGroup();
    QFrame* popup = nullptr;
    QLabel* label = nullptr;
    const bool enabled = sensor->isEnabled();
    if (group == QLatin1String("CAMERA")) {
        popup = pup_camera;
        label = pup_cam_lbl;
    } else if (QStringList { QStringLiteral("FIRE"), QStringLiteral("INPUT1"), QStringLiteral("INPUT4"),
                   QStringLiteral("OTHER"), QStringLiteral("GAS"), QStringLiteral("BUTTON") }
                   .contains(group)) {
        popup = Enable_Disable_pUp;
        label = popUp_1_label;
        setChecked(PopUp_1_switch, enabled);
    } else if (group == QLatin1String("OUTPUT1") || group == QLatin1String("SIREN")) {
        popup = Pup_output1;
        label = Pup_output1_label;
        setChecked(Pup_output1_Enable_disable, enabled);
        setChecked(Pup_output1_Ch1, sensor->CH(1));
        Pup_output1_Ch1->setEnabled(enabled);
    } else if (group == QLatin1String("OUTPUT2")) {
        popup = Pup_output2;
        label = Pup_output2_label;
        setChecked(Pup_output2_enable_disable, enabled);
        setChecked(pup_output2_CH1, sensor->CH(1));
        setChecked(pup_output2_CH2, sensor->CH(2));
        pup_output2_CH1->setEnabled(enabled);
        pup_output2_CH2->setEnabled(enabled);
    } else if (group == QLatin1String("OUTPUT4")) {
        popup = Pup_output4;
        label = Pup_output4_lable;
        setChecked(Pup_output4_enable_disable, enabled);
        for (int i = 0; i < 4; ++i) {
            setChecked(Pup_output4_CH[i], sensor->CH(i + 1));
            Pup_output4_CH[i]->setEnabled(enabled);
        }
    } else {
        return;
    }
    label->setText(caption);
    FireWidth(popup, label);
    Open(popup, FirePopupMs, false);
}

void TObjectPopups::ShowAreaPopup(
    const QString& caption, bool disarmedReady, bool full, bool stay, bool sleep)
{
    EAREACaptionLabel->setText(caption);
    if (!FWindow.CheckUserAccess(int(TUserAction::IntruderPopup)))
        return;
    EareaDisarmBtn->setEnabled(!disarmedReady);
    EareaFullBtn->setEnabled(!full);
    EAreaStayBtn->setEnabled(!stay);
    EareaSleepBtn->setEnabled(!sleep);
    IntruderWidth(PopUpVostrelAREA, EAREACaptionLabel);
    Open(PopUpVostrelAREA, IntruderPopupMs, false);
}

void TObjectPopups::ShowZonePopup(const QString& caption, bool remoteBypass, bool bypassed)
{
    EZONE_lbl_popup->setText(caption);
    if (!FWindow.CheckUserAccess(int(TUserAction::IntruderPopup)))
        return;
    EzoneSwitch->setEnabled(remoteBypass);
    EzonelabelRemoteEnabled->setText(remoteBypass
            ? Text(QStringLiteral("Remote Bypass Enabled"), QStringLiteral("Remote Bypass Enabled"))
            : Text(QStringLiteral("Remote Bypass Disabled"), QStringLiteral("Remote Bypass Disabled")));
    setChecked(EzoneSwitch, bypassed);
    IntruderWidth(PopUpEZonePopUp, EZONE_lbl_popup);
    Open(PopUpEZonePopUp, IntruderPopupMs, false);
}

void TObjectPopups::VostrelMouseDown(const TPopupTarget& target, Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    ForgetIntruderItems();
    if (auto* area = target.As<TVostrelArea>()) {
        GlobalVostrelArea = area;
        const TLiveValues v = area->Live().Read([](const TLiveValues& values) { return values; });
        ShowAreaPopup(area->Name, v.isDisarmedReady(), v.isFullArmed(), v.isStayArmed(), v.isSleepArmed());
    } else if (auto* pgm = target.As<TVostrelPGM>()) {
        GlobalVostrelPGM = pgm;
        CAPTION_PGM_PUP->setText(pgm->CustomName());
        if (!FWindow.CheckUserAccess(int(TUserAction::IntruderPopup)))
            return;
        setChecked(EPGMSwitch, pgm->Live().Read([](const TLiveValues& v) { return v.IsActive(); }));
        IntruderWidth(PopUpEPGMPopUp, CAPTION_PGM_PUP);
        Open(PopUpEPGMPopUp, IntruderPopupMs, false);
    } else if (auto* zone = target.As<TVostrelZone>()) {
        GlobalVostrelZone = zone;
        const TLiveValues v = zone->Live().Read([](const TLiveValues& values) { return values; });
        ShowZonePopup(zone->CustomName(), v.Flags.RemoteBypassEnabled, v.isBypassed());
    } else if (auto* panel = target.As<TVostrelPanel>()) {
        GlobalVostrelPanel = panel;
        const int status = panel->Live().Read([](const TLiveValues& v) { return v.Link.Status; });
        if (status == 4)
            return;
        VostrelPanelPupCaptionLbl->setText(panel->PanelName);
        if (!FWindow.CheckUserAccess(int(TUserAction::IntruderPopup)))
            return;
        IntruderWidth(VostrelPanelPopUp, VostrelPanelPupCaptionLbl);
        Open(VostrelPanelPopUp, IntruderPopupMs, true);
    }
}

void TObjectPopups::KeltoMouseDown(const TPopupTarget& target, Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    ForgetIntruderItems();
    if (auto* area = target.As<TKeltoArea>()) {
        GlobalKeltoArea = area;
        const TLiveValues v = area->Live().Read([](const TLiveValues& values) { return values; });
        ShowAreaPopup(area->Name, v.isDisarmedReady(), v.isFullArmed(), v.isStayArmed(), v.isSleepArmed());
    } else if (auto* zone = target.As<TKeltoZone>()) {
        GlobalKeltoZone = zone;
        const TLiveValues v = zone->Live().Read([](const TLiveValues& values) { return values; });
        ShowZonePopup(zone->CustomName(), v.Flags.RemoteBypassEnabled, v.isBypassed());
    } else if (auto* siren = target.As<TKeltoSiren>()) {
        GlobalKeltoSiren = siren;
        const TLiveValues v = siren->Live().Read([](const TLiveValues& values) { return values; });
        ShowZonePopup(siren->CustomName(), v.Flags.RemoteBypassEnabled, v.isBypassed());
    } else if (auto* panel = target.As<TKeltoPanel>()) {
        // Remembered only: a Kelto panel offers no popup.
        GlobalKeltoPanel = panel;
    }
}

// ---------------------------------------------------------------------------------------------------
// Fire commands

bool TObjectPopups::RouteFireJob(std::unique_ptr<TBulkCommand> job)
{
    // Once the window closes the links are going: nothing more is sent.
    TFireJobRouter* router = FWindow.Links() && !FWindow.IsClosing() ? FWindow.Links()->FireJobs() : nullptr;
    if (!router) {
        Log(QStringLiteral("Fire command not sent: the fire link is not running"));
        return false;
    }
    const QUuid panel = job && job->Panel ? job->Panel->ID() : QUuid();
    const bool queued = router->Add(std::move(job));
    if (queued)
        FWindow.PanelCommandGiven(panel);
    return queued;
}

void TObjectPopups::All_in_one_Pnl_popUp_Btns(QPushButton* sender)
{
    if (!sender)
        return;
    try {
        PanelCommand(sender);
    } catch (...) {
        ReportError(QStringLiteral("Error in panel command: "));
    }
}

void TObjectPopups::ReportError(const QString& where)
{
    const QString error = TVantorThreadBase::FormatError(std::current_exception());
    Log(where + error);
    FWindow.ShowCustomErrorMessage(error, true);
}

void TObjectPopups::PanelCommand(QPushButton* sender)
{
    TPanelObject* panel = GlblPanelObject;
    const std::optional<TOperatorJobs::TPanelButton> command
        = TOperatorJobs::PanelButton(sender->objectName());
    if (!panel || !command)
        return;
    // The buttons shown follow the rights of the user who opened the popup; whoever is logged in now
    // must hold them too.
    const bool silence = command->Name == QLatin1String("SilenceBuzzerBtn")
        || command->Name == QLatin1String("SilenceBuzzerAllBtn");
    const bool evacuate
        = command->Name == QLatin1String("EvacuateBtn") || command->Name == QLatin1String("EvacuateAllBtn");
    const bool loggedIn = FWindow.userLoginIndex() >= 0;
    if (!loggedIn
        || !(silence || (evacuate && panel->EvacuateState())
            || FWindow.CheckUserAccess(int(TUserAction::FirePanelPopup)))) {
        Log(QStringLiteral("Command refused, no access: ") + command->Name);
        FadePopupOf(sender);
        return;
    }
    auto row = std::make_unique<TeventLogItem>(
        nullptr, false, TEventTypeManager::GetEventId(QStringLiteral("command")));
    const QString device = Text(QStringLiteral("log_event_command"), QStringLiteral("Command"));
    const QString state = command->Key.isEmpty() ? QString() : Text(command->Key, command->Fallback);
    row->SetEventPanel(panel->Name());
    row->SetEventDevice(device);
    row->SetEventState(state);
    row->SetLine2R(panel->Name());
    row->SetLine3R(device);
    row->SetLine4R(state);
    RouteFireJob(TOperatorJobs::PanelCommand(*panel, command->Value, FWindow.OperationLogPointer()));
    if (command->Mail != TEventType::None)
        if (const TEmailSettingsListPtr receivers = panel->EmailSettings())
            for (const TEmailSettings& receiver : *receivers)
                if (receiver.HasEvent(command->Mail))
                    SendMail(receiver,
                        TEmailBodyHelper::PrepareFelkBody(QString(),
                            panel->Name() + QStringLiteral(" / ") + panel->IP() + QStringLiteral(" / ")
                                + panel->port(),
                            QString(), QString(), state));
    FWindow.AddToLog(std::move(row));
    FadePopupOf(sender);
}

void TObjectPopups::zone_disable_switchClick()
{
    try {
        ZoneCommand();
    } catch (...) {
        ReportError(QStringLiteral("Error in zone command: "));
    }
}

void TObjectPopups::ZoneCommand()
{
    TzoneObject* zone = GlblZoneObject;
    if (!zone
        || !MayRun(
            int(TUserAction::FireZonePopup), QStringLiteral("zone enable/disable"), zone_disable_switch))
        return;
    TPanelObject* panel = FWindow.master() ? FWindow.master()->FindPanelByID(zone->PanelID()) : nullptr;
    if (!panel)
        return;
    RouteFireJob(TOperatorJobs::ZoneCommand(
        *panel, *zone, zone_disable_switch->isChecked(), FWindow.OperationLogPointer()));
    FadePopupOf(zone_disable_switch);
}

void TObjectPopups::SensorEnableSwitchClick(QCheckBox* sender)
{
    try {
        SensorEnableCommand(sender);
    } catch (...) {
        ReportError(QStringLiteral("Error in device command: "));
    }
}

void TObjectPopups::SensorChannelSwitchClick(QCheckBox* sender)
{
    try {
        SensorChannelCommand(sender);
    } catch (...) {
        ReportError(QStringLiteral("Error in device command: "));
    }
}

void TObjectPopups::SensorEnableCommand(QCheckBox* sender)
{
    TsensorObject* sensor = GlblSensorObject;
    if (!sender || !sensor)
        return;
    if (!MayRun(int(TUserAction::FireDevicePopup), QStringLiteral("device enable/disable"), sender))
        return;
    const bool on = sender->isChecked();
    // The channel switches follow the enable switch at once.
    if (sender == Pup_output1_Enable_disable)
        Pup_output1_Ch1->setEnabled(on);
    else if (sender == Pup_output2_enable_disable) {
        pup_output2_CH1->setEnabled(on);
        pup_output2_CH2->setEnabled(on);
    } else if (sender == Pup_output4_enable_disable)
        for (QCheckBox* box : Pup_output4_CH)
            box->setEnabled(on);
    TPanelObject* panel = FWindow.master() ? FWindow.master()->FindPanelByID(sensor->PanelID()) : nullptr;
    TzoneObject* zone = panel ? panel->getZoneByID(sensor->ZoneID()) : nullptr;
    if (!zone)
        return;
    RouteFireJob(
        TOperatorJobs::SensorEnableCommand(*panel, *zone, *sensor, on, FWindow.OperationLogPointer()));
    FadePopupOf(sender);
}

void TObjectPopups::SensorChannelCommand(QCheckBox* sender)
{
    TsensorObject* sensor = GlblSensorObject;
    if (!sender || !sensor
        || !MayRun(int(TUserAction::FireDevicePopup), QStringLiteral("device output"), sender))
        return;
    const int channel = TOperatorJobs::SwitchChannel(sender->objectName(), sensor->ChannelOffset());
    TPanelObject* panel = FWindow.master() ? FWindow.master()->FindPanelByID(sensor->PanelID()) : nullptr;
    TzoneObject* zone = panel ? panel->getZoneByID(sensor->ZoneID()) : nullptr;
    if (!zone || channel == 0)
        return;
    RouteFireJob(TOperatorJobs::SensorChannelCommand(
        *panel, *zone, *sensor, channel, sender->isChecked(), FWindow.OperationLogPointer()));
    FadePopupOf(sender);
}

// ---------------------------------------------------------------------------------------------------
// Intruder commands

std::optional<QString> TObjectPopups::AskCode(const QString& fallback)
{
    const QString code = CodePrompt ? CodePrompt() : QStringLiteral("CANCELED");
    if (code == QLatin1String("CANCELED"))
        return std::nullopt;
    if (!TOperatorJobs::IsValidPanelCode(code)) {
        FWindow.ShowCustomErrorMessage(Text(QStringLiteral("wrong_vostrel_pass_format"), fallback), true);
        return std::nullopt;
    }
    return code;
}

namespace {

template <class Job>
bool queue(TVantorMainWindow& window, const QUuid& panel, bool kelto, std::unique_ptr<Job> job)
{
    TUDLCommandExecutor* executor
        = window.Links() && !window.IsClosing() ? window.Links()->IntruderExecutor(panel, kelto) : nullptr;
    if (!executor || !job)
        return false;
    executor->Add(std::move(job));
    window.PanelCommandGiven(panel);
    return true;
}

} // namespace

void TObjectPopups::ZoneSwitchSwitch()
{
    const QString fallback = QStringLiteral("Password should contain 4 or 6 digits");
    const auto restore = [this] {
        // Nothing was sent: the switch shows the item's state again.
        setChecked(EzoneSwitch, !EzoneSwitch->isChecked());
    };
    try {
        if (!MayRun(int(TUserAction::IntruderPopup), QStringLiteral("zone bypass"), EzoneSwitch))
            return;
        if (TVostrelZone* zone = GlobalVostrelZone) {
            TVostrelPanel* panel = vostrelPanelOf(FWindow.master(), *zone);
            if (!panel)
                return restore();
            const auto code = AskCode(fallback);
            if (!code
                || !queue(FWindow, panel->ID, false, TOperatorJobs::VostrelZoneBypass(*panel, *zone, *code)))
                return restore();
        } else if (TKeltoZone* kzone = GlobalKeltoZone) {
            TKeltoPanel* panel = keltoPanelOf(FWindow.master(), *kzone);
            if (!panel)
                return restore();
            const auto code = AskCode(fallback);
            if (!code
                || !queue(FWindow, panel->ID, true, TOperatorJobs::KeltoZoneBypass(*panel, *kzone, *code)))
                return restore();
        } else if (TKeltoSiren* siren = GlobalKeltoSiren) {
            TKeltoPanel* panel = keltoPanelOf(FWindow.master(), *siren);
            if (!panel)
                return restore();
            const auto code = AskCode(fallback);
            if (!code
                || !queue(FWindow, panel->ID, true, TOperatorJobs::KeltoSirenBypass(*panel, *siren, *code)))
                return restore();
        } else {
            return;
        }
        FadePopupOf(EzoneSwitch);
    } catch (...) {
        const QString error = TVantorThreadBase::FormatError(std::current_exception());
        Log(QStringLiteral("Error Message ") + error);
        FWindow.ShowCustomErrorMessage(QStringLiteral("Error Message ") + error, true);
    }
}

void TObjectPopups::EPGMSwitchSwitch()
{
    try {
        TVostrelPGM* pgm = GlobalVostrelPGM;
        if (!pgm)
            return;
        if (!MayRun(int(TUserAction::IntruderPopup), QStringLiteral("output switch"), EPGMSwitch))
            return;
        TVostrelPanel* panel = vostrelPanelOf(FWindow.master(), *pgm);
        if (!panel)
            return;
        const auto code = AskCode(QStringLiteral("Password contains 4 or 6 digits"));
        if (!code || !queue(FWindow, panel->ID, false, TOperatorJobs::VostrelPGMSet(*panel, *pgm, *code))) {
            setChecked(EPGMSwitch, !EPGMSwitch->isChecked());
            return;
        }
        FadePopupOf(EPGMSwitch);
    } catch (...) {
        Log(QStringLiteral("Error in output switch: ")
            + TVantorThreadBase::FormatError(std::current_exception()));
    }
}

void TObjectPopups::AreaMenuClicks(QPushButton* sender)
{
    if (!sender)
        return;
    try {
        const std::optional<TOperatorJobs::TAreaCommand> command
            = TOperatorJobs::AreaButton(sender->objectName());
        const QString fallback = QStringLiteral("Password contains 4 or 6 digits");
        if (TVostrelArea* area = GlobalVostrelArea) {
            TVostrelPanel* panel = vostrelPanelOf(FWindow.master(), *area);
            if (!panel || !MayRun(int(TUserAction::IntruderPopup), QStringLiteral("area command"), sender))
                return;
            const auto code = AskCode(fallback);
            if (!code)
                return;
            if (command) {
                auto job = TOperatorJobs::VostrelAreaCommand(*panel, *area, *command, *code);
                if (!job)
                    Log(QStringLiteral("Area command not sent: area %1 has no place in the area word")
                            .arg(area->IndexPosition));
                else if (!queue(FWindow, panel->ID, false, std::move(job)))
                    return;
            }
        } else if (TKeltoArea* karea = GlobalKeltoArea) {
            TKeltoPanel* panel = keltoPanelOf(FWindow.master(), *karea);
            if (!panel || !MayRun(int(TUserAction::IntruderPopup), QStringLiteral("area command"), sender))
                return;
            const auto code = AskCode(fallback);
            if (!code)
                return;
            if (command) {
                auto job = TOperatorJobs::KeltoAreaCommand(*panel, *karea, *command, *code);
                if (!job)
                    Log(QStringLiteral("Area command not sent: area %1 has no place in the area word")
                            .arg(karea->indexPosition));
                else if (!queue(FWindow, panel->ID, true, std::move(job)))
                    return;
            }
        } else {
            return;
        }
        FadePopupOf(sender);
    } catch (...) {
        ReportError(QStringLiteral("Error in area command: "));
    }
}

void TObjectPopups::ArmAllAreasBtnPupClick(QPushButton* sender)
{
    TVostrelPanel* panel = GlobalVostrelPanel;
    if (!sender || !panel)
        return;
    try {
        if (!MayRun(int(TUserAction::IntruderPopup), QStringLiteral("all areas command"), sender))
            return;
        const auto code = AskCode(QStringLiteral("Password contains 4 or 6 digits"));
        if (!code)
            return;
        const std::optional<TOperatorJobs::TAreaCommand> command
            = TOperatorJobs::AllAreasButton(sender->objectName());
        // One job reaches every area the area word can name; the popup closes by its timer.
        if (command && !panel->VostrelAreas().empty())
            queue(FWindow, panel->ID, false, TOperatorJobs::VostrelAllAreasCommand(*panel, *command, *code));
    } catch (...) {
        ReportError(QStringLiteral("Error in all areas command: "));
    }
}
