#pragma once
// The dialogs plandesk's toolbar and plan open: the mail settings, the camera editor, the add-device
// form (and the removal of a device from its plan), and the forms that name a drawn sub-zone and choose
// the sub-zone of an item being placed. Each is made on first use as a child of the window, and the
// add-device form anew for each site's tree. It keeps the mail settings the mail form edits.
#include "shell/style_switch.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QListWidget;
class QSqlDatabase;
class QWidget;
class TaddRemoveSensor;
class TCameraForm;
class TDesignerBoxes;
class TDesignerHeader;
class TDesignerTree;
class TDesignerEmailOptionsFrm;
class TEmailSettings;
class TMasterObject;
class TMessagingSystem;
class TPropertyPane;
class TsensorObject;
class TstateMachine;
class TSiteRemoval;
class TSubZoneNameForm;
class TSubZoneSelectionForm;
class TTreePane;

// What the dialogs work on.
struct TDesignerDialogsContext {
    // The parent of the dialogs.
    QWidget* Parent = nullptr;
    QSqlDatabase* Db = nullptr;
    TMessagingSystem* MsgSys = nullptr;
    TDesignerBoxes* Boxes = nullptr;
    TTreePane* TreePane = nullptr;
    TPropertyPane* PropertyPane = nullptr;
    TDesignerHeader* Header = nullptr;
    // The plan strip's camera list.
    QListWidget* CameraList = nullptr;
    std::function<TMasterObject*()> Master;
    std::function<TStyleBook()> Style;
    // The camera link, when one runs.
    std::function<TstateMachine*()> CameraLink;
    // The site's removal: the device removal and the camera editor's Delete go through it, and it tells
    // the open forms what goes.
    TSiteRemoval* Removal = nullptr;
};

class TDesignerDialogs {
public:
    explicit TDesignerDialogs(TDesignerDialogsContext context);
    ~TDesignerDialogs();
    TDesignerDialogs(const TDesignerDialogs&) = delete;
    TDesignerDialogs& operator=(const TDesignerDialogs&) = delete;

    // ---- mail settings (toolbar button EmailOptionsBtn) ----
    TEmailSettings& EmailSettings() { return *FEmailSettings; }
    TDesignerEmailOptionsFrm* EmailOptionsFrm();
    void EmailOptionsBtnClick();

    // ---- adding and removing devices (toolbar button ShowAddRemoveSensor) ----
    TaddRemoveSensor* AddRemoveSensorForm();
    // A fire zone's panel shown: the add-device form for that zone; the panel of a device that is no
    // camera: the question (naming the device), then the device off its plan and out of its zone.
    void ShowAddRemoveSensorClick();
    // The question before a device's removal: the language's text and the device's name as its row shows
    // it.
    QString RemovalQuestion(const TsensorObject& sensor) const;
    bool RemoveSensorFromPlan(TsensorObject* sensor);

    // ---- camera editor (toolbar button Camerabtn, a camera row's double-click) ----
    TCameraForm* CameraForm();
    void CamerabtnClick();
    // A camera's status changed: an open editor shows it.
    void CameraStatusChanged(int index);

    // ---- sub-zones ----
    TSubZoneNameForm* SubZoneNameForm();
    TSubZoneSelectionForm* SubZoneSelectionForm();

private:
    TDesignerDialogsContext FContext;
    std::unique_ptr<TEmailSettings> FEmailSettings;
    QPointer<TDesignerEmailOptionsFrm> FEmailOptions;
    QPointer<TaddRemoveSensor> FAddRemoveSensor;
    // The tree the add-device form was made for; it empties when that tree goes with its site.
    QPointer<TDesignerTree> FAddRemoveSensorTree;
    QPointer<TCameraForm> FCameraForm;
    QMetaObject::Connection FRemovalTold;
    QPointer<TSubZoneNameForm> FSubZoneNameForm;
    QPointer<TSubZoneSelectionForm> FSubZoneSelectionForm;
};
