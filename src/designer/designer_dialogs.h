#pragma once
// The dialogs plandesk's toolbar and plan open: the mail settings, the camera editor, the add-device
// form (and the removal of a device from its plan), and the forms that name a drawn sub-zone and choose
// the sub-zone of an item being placed. Each is made on first use as a child of the window, and the
// add-device form anew for each site's tree.
#include <QPointer>

class TaddRemoveSensor;
class TCameraForm;
class TDesignerTree;
class TEmailOptionsFrm;
class TMainWindow;
class TsensorObject;
class TSubZoneNameForm;
class TSubZoneSelectionForm;

class TDesignerDialogs {
public:
    explicit TDesignerDialogs(TMainWindow& window);

    // ---- mail settings (toolbar button EmailOptionsBtn) ----
    TEmailOptionsFrm* EmailOptionsFrm();
    void EmailOptionsBtnClick();

    // ---- adding and removing devices (toolbar button ShowAddRemoveSensor) ----
    TaddRemoveSensor* AddRemoveSensorForm();
    // A fire zone selected in the tree: the add-device form for it; a device that is no camera: the
    // question, then the device off its plan and out of its zone.
    void ShowAddRemoveSensorClick();
    bool RemoveSensorFromPlan(TsensorObject* sensor);

    // ---- camera editor (toolbar button Camerabtn, a camera row's double-click) ----
    TCameraForm* CameraForm();
    void CamerabtnClick();

    // ---- sub-zones ----
    TSubZoneNameForm* SubZoneNameForm();
    TSubZoneSelectionForm* SubZoneSelectionForm();

private:
    TMainWindow& FWindow;
    QPointer<TEmailOptionsFrm> FEmailOptions;
    QPointer<TaddRemoveSensor> FAddRemoveSensor;
    // The tree the add-device form was made for; it empties when that tree goes with its site.
    QPointer<TDesignerTree> FAddRemoveSensorTree;
    QPointer<TCameraForm> FCameraForm;
    QPointer<TSubZoneNameForm> FSubZoneNameForm;
    QPointer<TSubZoneSelectionForm> FSubZoneSelectionForm;
};
