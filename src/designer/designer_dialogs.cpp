#include "designer/designer_dialogs.h"

#include "camera_link/state_machine.h"
#include "designer/add_remove_sensor.h"
#include "designer/camera_form.h"
#include "designer/designer_header.h"
#include "designer/designer_tree.h"
#include "designer/designer_tree_item.h"
#include "designer/email_options_form.h"
#include "designer/main_window.h"
#include "designer/property_pane.h"
#include "designer/sub_zone_name_form.h"
#include "designer/sub_zone_selection_form.h"
#include "designer/tree_pane.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/plans/master_object.h"
#include "shell/custom_message_box.h"

#include <QListWidget>
#include <QTreeWidget>

TDesignerDialogs::TDesignerDialogs(TMainWindow& window)
    : FWindow(window)
{
}

// ---------------------------------------------------------------------------------------------------
// Mail settings

TEmailOptionsFrm* TDesignerDialogs::EmailOptionsFrm()
{
    if (!FEmailOptions)
        FEmailOptions = new TEmailOptionsFrm(FWindow.Db(), TMainWindow::BoxCaption, &FWindow);
    return FEmailOptions;
}

void TDesignerDialogs::EmailOptionsBtnClick()
{
    EmailOptionsFrm()->Run(FWindow.EmailSettings());
}

// ---------------------------------------------------------------------------------------------------
// Adding and removing devices

TaddRemoveSensor* TDesignerDialogs::AddRemoveSensorForm()
{
    // The form works on the site's tree: a new site (a reload, an import) gets a new form.
    TDesignerTree* tree = FWindow.DesignerTree();
    TMasterObject* master = FWindow.master();
    if (FAddRemoveSensor && (!FAddRemoveSensorTree || FAddRemoveSensorTree != tree))
        delete FAddRemoveSensor;
    if (!FAddRemoveSensor && tree && master) {
        FAddRemoveSensor = new TaddRemoveSensor(*tree, *master, &FWindow);
        FAddRemoveSensorTree = tree;
        FAddRemoveSensor->ShowErr
            = [this](const QString& text) { FWindow.ShowCustomInformationMessage(text, true); };
    }
    return FAddRemoveSensor;
}

void TDesignerDialogs::ShowAddRemoveSensorClick()
{
    TDesignerTreeItem* row = FWindow.TreePane().CurrentRow();
    if (!row)
        return;
    if (TzoneObject* zone = row->As<TzoneObject>()) {
        if (TaddRemoveSensor* form = AddRemoveSensorForm())
            form->ShowFor(zone);
        return;
    }
    TsensorObject* sensor = row->As<TsensorObject>();
    if (!sensor || sensor->SensorGroup() == QLatin1String("CAMERA"))
        return;
    const QUuid id = sensor->ID();
    if (FWindow.ShowCustomQuotationMessage(
            FWindow.translateMessage(QStringLiteral("label_remove_sensor_from_plan_quot")), true)
        != mrYes)
        return;
    // The question ran an event loop: the device is looked up again.
    TMasterObject* master = FWindow.master();
    for (TsensorObject* still : master ? master->getAllSensorsFromAllZones() : QList<TsensorObject*>())
        if (still->ID() == id) {
            RemoveSensorFromPlan(still);
            break;
        }
}

bool TDesignerDialogs::RemoveSensorFromPlan(TsensorObject* sensor)
{
    TDesignerTree* tree = FWindow.DesignerTree();
    TMasterObject* master = FWindow.master();
    if (!master || !tree || !TaddRemoveSensor::RemoveSensorFromPlan(*master, *tree, sensor))
        return false;
    // Nothing shows the device any more: its property panel goes with it, and so does the toolbar's
    // button, which had no device left to remove.
    FWindow.PropertyPane().HidePanels({ QStringLiteral("sens_edit_panel") });
    FWindow.TreeView1()->setCurrentItem(nullptr);
    FWindow.Header().SetSensorButtonRole(0, FWindow.CurrentStyle());
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Camera editor

TCameraForm* TDesignerDialogs::CameraForm()
{
    if (!FCameraForm) {
        FCameraForm = new TCameraForm(FWindow.MsgSys(), &FWindow);
        FCameraForm->CamerasChanged = [this] {
            if (TstateMachine* link = FWindow.MstateMachine())
                link->CamerasChanged();
        };
        QObject::connect(&FWindow, &TMainWindow::CameraStatusChanged, FCameraForm.data(), [this](int index) {
            if (FCameraForm && FCameraForm->isVisible())
                FCameraForm->UpdateCameraStatus(index);
        });
    }
    return FCameraForm;
}

void TDesignerDialogs::CamerabtnClick()
{
    FWindow.CameraList()->clearSelection();
    // The editor starts from the designer's current item: a camera opens with its fields filled.
    TsensorObject* current = nullptr;
    if (TDesignerTreeItem* row = FWindow.TreePane().CurrentRow())
        current = row->As<TsensorObject>();
    CameraForm()->Open(FWindow.master(), FWindow.DesignerTree(), current);
}

// ---------------------------------------------------------------------------------------------------
// Sub-zones

TSubZoneNameForm* TDesignerDialogs::SubZoneNameForm()
{
    if (!FSubZoneNameForm)
        FSubZoneNameForm = new TSubZoneNameForm(&FWindow);
    return FSubZoneNameForm;
}

TSubZoneSelectionForm* TDesignerDialogs::SubZoneSelectionForm()
{
    if (!FSubZoneSelectionForm)
        FSubZoneSelectionForm = new TSubZoneSelectionForm(&FWindow);
    return FSubZoneSelectionForm;
}
