#include "designer/designer_dialogs.h"

#include "camera_link/state_machine.h"
#include "designer/add_remove_sensor.h"
#include "designer/camera_form.h"
#include "designer/designer_boxes.h"
#include "designer/designer_email_options_form.h"
#include "designer/designer_header.h"
#include "designer/designer_tree.h"
#include "designer/designer_tree_item.h"
#include "designer/main_window.h"
#include "designer/property_editor.h"
#include "designer/property_pane.h"
#include "designer/site_removal.h"
#include "designer/sub_zone_name_form.h"
#include "designer/sub_zone_selection_form.h"
#include "designer/tree_pane.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/plans/master_object.h"
#include "model/services/email_settings.h"
#include "shell/custom_message_box.h"
#include "shell/custom_tool_tip.h"

#include <QListWidget>
#include <QTreeWidget>

TDesignerDialogs::TDesignerDialogs(TDesignerDialogsContext context)
    : FContext(std::move(context))
    , FEmailSettings(std::make_unique<TEmailSettings>())
{
    // The forms that hold site objects while they are open let go of those that go (the camera editor
    // is told on its own, see CameraForm).
    if (FContext.Removal)
        FRemovalTold = QObject::connect(FContext.Removal, &TSiteRemoval::AboutToRemove, FContext.Removal,
            [this](const TRemovedObjects& gone) {
                if (FAddRemoveSensor)
                    FAddRemoveSensor->ForgetRemoved(gone);
                if (FSubZoneSelectionForm)
                    FSubZoneSelectionForm->ForgetRemoved(gone);
            });
}

TDesignerDialogs::~TDesignerDialogs()
{
    QObject::disconnect(FRemovalTold);
}

// ---------------------------------------------------------------------------------------------------
// Mail settings

TDesignerEmailOptionsFrm* TDesignerDialogs::EmailOptionsFrm()
{
    if (!FEmailOptions)
        FEmailOptions = new TDesignerEmailOptionsFrm(*FContext.Db, TMainWindow::BoxCaption, FContext.Parent);
    return FEmailOptions;
}

void TDesignerDialogs::EmailOptionsBtnClick()
{
    EmailOptionsFrm()->Run(*FEmailSettings);
}

// ---------------------------------------------------------------------------------------------------
// Adding and removing devices

TaddRemoveSensor* TDesignerDialogs::AddRemoveSensorForm()
{
    // The form works on the site's tree: a new site (a reload, an import) gets a new form.
    TDesignerTree* tree = FContext.TreePane->Tree();
    TMasterObject* master = FContext.Master();
    if (FAddRemoveSensor && (!FAddRemoveSensorTree || FAddRemoveSensorTree != tree))
        delete FAddRemoveSensor;
    if (!FAddRemoveSensor && tree && master) {
        FAddRemoveSensor = new TaddRemoveSensor(*tree, *master, FContext.Parent);
        FAddRemoveSensorTree = tree;
        FAddRemoveSensor->ShowErr = [this](const QString& text) { FContext.Boxes->Information(text); };
    }
    return FAddRemoveSensor;
}

void TDesignerDialogs::ShowAddRemoveSensorClick()
{
    // The button acts on the item the property panel shows (its caption says what it does for that
    // item), never on a row the highlight may have reached some other way.
    TPropertyEditor* editor = FContext.PropertyPane->PropertyEditor();
    if (!editor)
        return;
    if (TzoneObject* zone = editor->ShownZone()) {
        if (TaddRemoveSensor* form = AddRemoveSensorForm())
            form->ShowFor(zone);
        return;
    }
    TsensorObject* sensor = editor->ShownSensor();
    if (!sensor || sensor->SensorGroup() == QLatin1String("CAMERA"))
        return;
    const QUuid id = sensor->ID();
    if (FContext.Boxes->Quotation(RemovalQuestion(*sensor)) != mrYes)
        return;
    // The question ran an event loop: the device is looked up again.
    TMasterObject* master = FContext.Master();
    for (TsensorObject* still : master ? master->getAllSensorsFromAllZones() : QList<TsensorObject*>())
        if (still->ID() == id) {
            RemoveSensorFromPlan(still);
            break;
        }
}

QString TDesignerDialogs::RemovalQuestion(const TsensorObject& sensor) const
{
    // The installer sees which device goes: its name as its row shows it, below the question.
    TDesignerTree* tree = FContext.TreePane->Tree();
    const QTreeWidgetItem* row = tree ? tree->ItemOf(&sensor) : nullptr;
    const QString name = row ? row->text(0).trimmed() : sensor.CustomName();
    return TDesignerBoxes::Translate(QStringLiteral("label_remove_sensor_from_plan_quot"))
        + QStringLiteral("\n\n") + name;
}

bool TDesignerDialogs::RemoveSensorFromPlan(TsensorObject* sensor)
{
    TDesignerTree* tree = FContext.TreePane->Tree();
    TMasterObject* master = FContext.Master();
    if (!master || !tree || !FContext.Removal
        || !TaddRemoveSensor::RemoveSensorFromPlan(*master, *tree, sensor, *FContext.Removal))
        return false;
    // Nothing shows the device any more: its property panel goes with it, and so does the toolbar's
    // button, which had no device left to remove.
    FContext.PropertyPane->HidePanels({ QStringLiteral("sens_edit_panel") });
    FContext.Header->SetSensorButtonRole(0, FContext.Style());
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Camera editor

TCameraForm* TDesignerDialogs::CameraForm()
{
    if (!FCameraForm) {
        FCameraForm = new TCameraForm(FContext.MsgSys, FContext.Parent);
        FCameraForm->SetRemoval(FContext.Removal);
        FCameraForm->CamerasChanged = [this] {
            if (TstateMachine* link = FContext.CameraLink())
                link->CamerasChanged();
        };
    }
    return FCameraForm;
}

void TDesignerDialogs::CameraStatusChanged(int index)
{
    if (FCameraForm && FCameraForm->isVisible())
        FCameraForm->UpdateCameraStatus(index);
}

void TDesignerDialogs::CamerabtnClick()
{
    FContext.CameraList->clearSelection();
    // The editor starts from the device or camera the property panel shows: a camera opens with its
    // fields filled.
    TPropertyEditor* editor = FContext.PropertyPane->PropertyEditor();
    TsensorObject* current = editor ? editor->ShownSensor() : nullptr;
    CameraForm()->Open(FContext.Master(), FContext.TreePane->Tree(), current);
}

// ---------------------------------------------------------------------------------------------------
// Sub-zones

TSubZoneNameForm* TDesignerDialogs::SubZoneNameForm()
{
    if (!FSubZoneNameForm)
        FSubZoneNameForm = new TSubZoneNameForm(FContext.Parent);
    return FSubZoneNameForm;
}

TSubZoneSelectionForm* TDesignerDialogs::SubZoneSelectionForm()
{
    if (!FSubZoneSelectionForm)
        FSubZoneSelectionForm = new TSubZoneSelectionForm(FContext.Parent);
    return FSubZoneSelectionForm;
}
