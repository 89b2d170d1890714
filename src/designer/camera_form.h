#pragma once
// plandesk's camera editor: creates, edits, deletes and tests the IP cameras of a fire zone or an
// intruder area. Tests go as camera commands over the message bridge to the camera thread, whose state
// reports come back through UpdateCameraStatus. Names, users and passwords that would break the relay's
// request lines are refused at Apply; a stored password is never put back into the form: an empty
// password field keeps it.
#include <QDialog>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class TColorPanel;
class TDesignerTree;
class TFullTextToolTip;
class TMasterObject;
class TMessagingSystem;
class TRemovedObjects;
class TSiteRemoval;
class TsensorListItem;
class TsensorObject;

class TCameraForm : public QDialog {
    Q_OBJECT

public:
    // Families of the panel and zone entries (ParentType).
    enum : int { FireFamily = 0, VostrelFamily = 1, KeltoFamily = 2 };
    static constexpr qint64 MaxIconBytes = 204800;

    explicit TCameraForm(TMessagingSystem* msgSys, QWidget* parent = nullptr);

    // Shows the editor modally on the site, starting from the designer's current item (a camera opens
    // with its panel, zone and entry chosen). tree may be none (no rows are made then).
    int Open(TMasterObject* master, TDesignerTree* tree, TsensorObject* current);
    // Fills the editor for an opening (Open does it before the modal show).
    void Prepare(TMasterObject* master, TDesignerTree* tree, TsensorObject* current);

    // Called after the site's camera list changed (the camera link takes a fresh copy).
    std::function<void()> CamerasChanged;
    // The site's removal, which the editor's Delete goes through and which tells the editor what else
    // goes (none: the editor's own, telling nobody else).
    void SetRemoval(TSiteRemoval* removal);
    // gone's objects are about to be freed: a camera among them is no longer edited, the lists let go of
    // them, and the panel and zone entries are made again once they are gone. The removal of the whole
    // site closes the editor.
    void ForgetRemoved(const TRemovedObjects& gone);
    // How messages are shown (tests record them instead): error or information.
    std::function<void(const QString& text, bool error)> ShowBox;

    // ---- texts ----
    static QString CameraNumber(int number); // at least three digits: 7 gives "007"
    static QString ListText(TsensorObject& sensor); // "[007] Name [Running]"
    static QString TreeText(const TsensorObject& camera); // 17 blanks, "[007] Name"
    // Whether the fields can go into relay requests: name, user and password without ":", "|", "~",
    // CR, LF or NUL, the URL without "~", CR, LF or NUL.
    static bool SafeCameraFields(
        const QString& name, const QString& user, const QString& password, const QString& url);

    // ---- the editor's steps ----
    void popPanels();
    void panel_comboboxChange();
    void ZoneComboBoxChange();
    void popCameras();
    void listboxItemClick(TsensorListItem* item);
    void EnableDisableBTNS(TsensorObject& camera);
    void selectAssociatedSensor();
    // Returns whether a camera was created or changed.
    bool Apply_btnClick();
    void Cancel_btnClick();
    void Del_btnClick();
    void Start_Test_btnClick();
    void Stop_test_btnClick();
    void Close_btnClick();
    void UrlOnlyCheckBoxClick();
    // The preview from an icon file; refused ("fsize_error") when larger than MaxIconBytes.
    bool LoadPreviewFromFile(const QString& path);
    // The caption colour chosen; reaches the selected camera at once.
    void SetColor(std::uint32_t argb);
    std::uint32_t Color() const { return FColor; }
    // A state report of the camera at index of the site's camera list: the list entries and the test
    // buttons follow; the fields being edited are left alone.
    void UpdateCameraStatus(int index);

    TsensorObject* F2GlblCameraObject() const { return FCamera; }
    const QList<TsensorObject*>& FilteredCameraList() const { return FFilteredCameras; }
    QList<TsensorObject*> AllSensorsList() const;

    QComboBox* panel_combobox = nullptr;
    QComboBox* ZoneComboBox = nullptr;
    QLabel* ZoneArea_lbl = nullptr;
    QListWidget* CamerasListBox = nullptr;
    QListWidget* AllSensorsListBox = nullptr;
    QLineEdit* URL_edit = nullptr;
    QCheckBox* UrlOnlyCheckBox = nullptr;
    QLineEdit* Username_edit = nullptr;
    QLineEdit* Userpass_edit = nullptr;
    QLineEdit* camera_name_edit = nullptr;
    QPushButton* Start_Test_btn = nullptr;
    QPushButton* Stop_test_btn = nullptr;
    QCheckBox* chBold = nullptr;
    QCheckBox* chVisible = nullptr;
    QComboBox* fontCombo = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* loadCamImg_btn = nullptr;
    QSlider* cameraSize_trackbar = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* Rectangle1 = nullptr;
    QLabel* fontColor_lbl = nullptr;
    QPushButton* Apply_btn = nullptr;
    QPushButton* NewCameraBtnClear = nullptr;
    QPushButton* Del_btn = nullptr;
    QPushButton* Close_btn = nullptr;
    // Holds every control: it fades in and grows as the editor opens, and shrinks as it closes.
    QFrame* BackgroundPanel = nullptr;
    // The caption colour picker, opened by the swatch.
    TColorPanel* ColorPanelCamera = nullptr;
    void Rectangle1Click();

    // The opening and closing animations (each 0.5 s); the editor closes once the closing has ended.
    void showAnimated();
    void closeAnimated();

protected:
    void showEvent(QShowEvent* event) override;
    // Escape and the window's close go the way of the Close button.
    void reject() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void BuildForm();
    void Show(const QString& text, bool error);
    void SetTestButtons(bool start, bool stop);
    void showCameraDetails(TsensorObject& camera);
    void SetPreview(const QImage& picture);
    // The zone entry's fire zone or intruder area, with its family; none when nothing is chosen.
    void* SelectedGroup(int* family) const;
    TsensorObject* CreateCamera(int family, void* group);
    void UpdateCamera(TsensorObject& camera);
    void ShowOnPlan(TsensorObject& camera);
    void PostCommand(const QString& verb);
    void Changed();
    int IndexOfCamera(const TsensorObject* camera) const;

    TMessagingSystem* FMsgSys;
    TMasterObject* FMaster = nullptr;
    QPointer<TDesignerTree> FTree;
    TsensorObject* FCamera = nullptr;
    QList<TsensorObject*> FFilteredCameras;
    QImage FPreview;
    std::uint32_t FColor = 0xFFFFFFFFu;
    bool FClosing = false;
    bool FSettingPicker = false;
    TFullTextToolTip* FTips = nullptr;
    QPointer<TSiteRemoval> FRemoval;
    TSiteRemoval* FOwnRemoval = nullptr;
    // The editor's own Delete is under way: it puts its lists right itself.
    bool FDeleting = false;
};
