#pragma once
// The one kind of modal box both programs ask and report through: the platform's message dialog with
// translated button captions, centred on the program's main window, kept above the other windows and
// without a close button in its border. Messages are shown as plain text.
#include <QList>
#include <QMessageBox>
#include <QString>

class QWidget;

enum class TButtonType { OK, YES, NO, CANCEL };

struct TButtonInfo {
    TButtonType msgDlgBtn = TButtonType::OK;
    QString caption;
};

// The modal results the boxes answer.
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

class TCustomMessageBox {
public:
    TCustomMessageBox() = delete;

    // The modal result of a button type: OK 1, YES 6, NO 7, CANCEL 2.
    static int ModalResult(TButtonType type);

    // Shows the box modally and returns the modal result of the button pressed (Escape answers as the
    // NO, CANCEL or sole OK button does). Each button type may appear once: a repeated one raises
    // EVantorError. parent: the window to centre on (the active window when none).
    static int ShowMessage(const QString& aMsg, const QString& aCaption, QMessageBox::Icon aDlgType,
        const QList<TButtonInfo>& buttons, TButtonType aDefault, QWidget* parent = nullptr);

    // For runs without anybody at the screen (a demo screenshot): no box is shown; each is written to the
    // model's log and answered with its default button.
    static void SetUnattended(bool on);
    static bool Unattended();
};

// The ready-made boxes of a program: caption is the program's title.
class TShellBoxes {
public:
    TShellBoxes() = delete;

    // One button "cmd_button_ok" ("Confirm"); the error icon.
    static int ShowCustomErrorMessage(QWidget* parent, const QString& caption, const QString& msg);
    // The same with the information icon.
    static int ShowCustomInformationMessage(QWidget* parent, const QString& caption, const QString& msg);
    // "cmd_button_yes" ("Yes") and "cmd_button_no" ("No"), and with withCancel "cmd_button_cancel"
    // ("Cancel"); No is the default.
    static int ShowCustomQuotationMessage(
        QWidget* parent, const QString& caption, const QString& msg, bool withCancel = false);
};
