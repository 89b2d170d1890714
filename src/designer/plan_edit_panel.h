#pragma once
// The plan edit panel of plandesk's window: it floats over the plan view with the plan's picture on the
// left and the name edit and the plan's buttons on the right. It adds a plan (a picture first, then Add)
// or edits the plan chosen in the plan strip (Apply), and opens and closes with a fade. Its widgets
// belong to the plan area they are made in.
#include "shell/style_switch.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>

class QEvent;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TanimationFade;
class TPlanDesk;
class TvirtualZoneObject;

class TPlanEditPanel : public QObject {
    Q_OBJECT

public:
    struct THooks {
        // The look in force: the placeholder picture follows it.
        std::function<TStyleBook()> Style;
        // A picture file that cannot be read.
        std::function<void(const QString&)> ShowError;
    };

    // Made in planArea (which it floats over, hidden at first). Its fades belong to it.
    TPlanEditPanel(QWidget& planArea, THooks hooks);

    // The plans the panel adds and edits; its buttons and the plan strip's signals are wired to it.
    void SetPlanDesk(TPlanDesk& desk);

    // The panel edits plan (the installer chose its card): its name in the field, Apply shown.
    void EditPlan(TvirtualZoneObject* plan);
    // Back to adding a plan (its name and picture forgotten).
    void VZ_cancelClick();
    // Opens over the plan view; fromButton starts a new plan, else the panel keeps its mode.
    void AddButtonImageClick(bool fromButton);
    void CloseControlPanel_btnClick();
    void VZ_load_image_btnClick();
    // The picture of a plan being added or edited, from a file; false (nothing changed) when the file is
    // no picture.
    bool LoadPlanPicture(const QString& file);
    void VZ_Apply_buttonClick();
    // The picture shown, or the placeholder of the look in force when picture is null.
    void ShowPlanPreview(const QImage& picture);
    // A change of look: the placeholder is drawn in the new one.
    void StyleChanged();

    QFrame* VirtualZoneControlPanelLayout() const { return FLayout; }
    QFrame* VirtualZoneControlPanel() const { return FPanel; }
    QFrame* VZ_settings_panel() const { return FSettingsPanel; }
    QFrame* VZ_edit_holder() const { return FEditHolder; }
    QLabel* VZ_image() const { return FPreview; }
    QLineEdit* VZ_name_edit() const { return FNameEdit; }
    QPushButton* VZ_load_image_btn() const { return FLoadImage; }
    QPushButton* VZ_ADD_button() const { return FAdd; }
    QPushButton* VZ_cancel() const { return FCancel; }
    QPushButton* VZ_Apply_button() const { return FApply; }
    QPushButton* CloseControlPanel_btn() const { return FClose; }
    bool ControlPanelOpen() const { return FOpen; }

protected:
    // The plan picture loads a picture like its button.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The shown buttons laid out, the panel sized for them and centred, and the plan area's least size
    // kept to the panel's.
    void Arrange();

    THooks FHooks;
    TPlanDesk* FDesk = nullptr;
    QImage FImage;
    QString FImageFilename;
    bool IsEditingPlan = false;
    // The plan the panel edits while IsEditingPlan is set.
    QUuid FEditedPlan;
    bool FOpen = false;
    bool FArrangePending = false;
    QPointer<TanimationFade> AnimationObj;

    QFrame* FLayout = nullptr;
    QFrame* FPanel = nullptr;
    QLabel* FPreview = nullptr;
    QFrame* FSettingsPanel = nullptr;
    QFrame* FEditHolder = nullptr;
    QGridLayout* FButtons = nullptr;
    QLineEdit* FNameEdit = nullptr;
    QPushButton* FLoadImage = nullptr;
    QPushButton* FAdd = nullptr;
    QPushButton* FCancel = nullptr;
    QPushButton* FApply = nullptr;
    QPushButton* FClose = nullptr;
};
