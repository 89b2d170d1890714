#pragma once
// plandesk's add-device form: a fire device that the panel's export lacks is added by hand to the fire
// zone selected in the tree, from the device catalogue, with its name, loop and address. The input is
// checked first (ranges, and no other device of the panel on the same loop and address); a device that
// cannot be built is taken out again, so the zone never keeps half a device. Also here: taking a device
// off its plan and out of its zone again.
#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class TDesignerTree;
class TFireTreeBuilder;
class TMasterObject;
class TPanelObject;
class TRemovedObjects;
class TSiteRemoval;
class TsensorObject;
class TzoneObject;

class TaddRemoveSensor : public QDialog {
    Q_OBJECT

public:
    // The outcome of the input check: the message (a language key, or a text) and the field that takes
    // the focus; no message when the input may be added.
    enum class TField { None, Type, Name, Loop, Address };
    struct TCheck {
        QString Message;
        TField Focus = TField::None;
        bool Ok() const { return Message.isEmpty(); }
    };
    // The checks in order, stopping at the first failure. typeSelected: a catalogue row is chosen; panel:
    // the zone's fire panel (its type gives the highest loop; its devices the addresses taken).
    static TCheck CheckInput(bool typeSelected, const QString& name, const QString& loop,
        const QString& address, const TPanelObject* panel);
    // The highest loop a panel of that type has: 8 for the eight-loop model, 4 for every other.
    static int MaxLoop(const TPanelObject* panel);

    // tree: the main window's object tree; master: the site; planSize tells the tree builder where a
    // new device waits on the plan layout. Both outlive the form.
    TaddRemoveSensor(TDesignerTree& tree, TMasterObject& master, QWidget* parent = nullptr);

    // Shows the form modally for the zone; with no zone the form closes at once.
    int ShowFor(TzoneObject* zone);
    void FormShow();
    void FillDeviceCatalogue();
    void ClearFields();
    bool AllFieldsFilled() const;
    void SetApplyEnabled(bool flag);
    // Checks the input and adds the device; the fields are cleared after a success only.
    void ApplyBtnClick();
    void CancelBtnClick();
    // Builds the device under ZoneGlbl with its tree row and hidden plan picture, and selects it. A
    // failure leaves no trace of the device (err 1, the reason in failure); err 0 on success.
    TsensorObject* CreateSensor(int sensorType, const QString& SensorName, int SensorLoop, int SensorAddress,
        int& err, QString* failure = nullptr);

    // Takes a device off its plan and out of its fire zone (freed with its tree row and plan picture),
    // through the site's removal, which tells every holder first. Cameras are not taken here. Returns
    // whether the device was removed.
    static bool RemoveSensorFromPlan(
        TMasterObject& master, TDesignerTree& tree, TsensorObject* sensor, TSiteRemoval& removal);
    // gone's objects are about to be freed: when the form's zone is among them, the form closes.
    void ForgetRemoved(const TRemovedObjects& gone);

    TzoneObject* ZoneGlbl = nullptr;

    QComboBox* sensorTypesCombo = nullptr;
    QLineEdit* SensorNameEdit = nullptr;
    QLineEdit* LoopNumberEdit = nullptr;
    QLineEdit* AddressEdit = nullptr;
    QPushButton* ApplyBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    // Holds every control: it fades in and grows as the form opens, and shrinks as it closes.
    QFrame* BackgroundPanel = nullptr;

    // How messages are shown (tests record them instead); the default is an information box.
    std::function<void(const QString& text)> ShowErr;

Q_SIGNALS:
    // A device was added (its row selected in the tree).
    void SensorAdded(TsensorObject* sensor);

protected:
    void showEvent(QShowEvent* event) override;
    // Escape and Cancel close the form with the closing animation.
    void reject() override;

private:
    void BuildForm();
    void showErr(const QString& err);
    void UpdateLoopDigits();

    TDesignerTree& FTree;
    TMasterObject& FMaster;
    bool FClosing = false;
};
