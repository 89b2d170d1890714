/*
 * Wraps QMessageBox in one static call that maps TButtonType to standard buttons with the caller's
 * captions. It then maps the pressed button back to a numeric modal result. ShowMessage first
 * checks the button list. In unattended mode, a process-wide flag, it logs the message and answers
 * with the default. Otherwise it builds, centres and runs a modal box. TShellBoxes assembles the
 * usual button sets with translated captions and passes them through.
 */
#include "shell/custom_message_box.h"

#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "shell/language_store.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QPushButton>
#include <QScreen>

#include <atomic>

namespace {

// Atomic, so the flag can be set and read from different threads without a data race.
std::atomic_bool unattended { false };

// The standard button gives each button its platform role; OK falls through to Ok.
QMessageBox::StandardButton standardOf(TButtonType type)
{
    switch (type) {
    case TButtonType::YES:
        return QMessageBox::Yes;
    case TButtonType::NO:
        return QMessageBox::No;
    case TButtonType::CANCEL:
        return QMessageBox::Cancel;
    case TButtonType::OK:
        break;
    }
    return QMessageBox::Ok;
}

} // namespace

int TCustomMessageBox::ModalResult(TButtonType type)
{
    switch (type) {
    case TButtonType::YES:
        return mrYes;
    case TButtonType::NO:
        return mrNo;
    case TButtonType::CANCEL:
        return mrCancel;
    case TButtonType::OK:
        break;
    }
    return mrOk;
}

void TCustomMessageBox::SetUnattended(bool on)
{
    unattended = on;
}

bool TCustomMessageBox::Unattended()
{
    return unattended;
}

int TCustomMessageBox::ShowMessage(const QString& aMsg, const QString& aCaption, QMessageBox::Icon aDlgType,
    const QList<TButtonInfo>& buttons, TButtonType aDefault, QWidget* parent)
{
    // Duplicates are caught before the unattended check, so a bad list throws in both modes.
    QHash<int, TButtonType> seen;
    for (const TButtonInfo& info : buttons) {
        if (seen.contains(int(info.msgDlgBtn)))
            throw EVantorError(QStringLiteral("TCustomMessageBox.ShowMessage: a button type is given twice"));
        seen.insert(int(info.msgDlgBtn), info.msgDlgBtn);
    }
    if (unattended) {
        TVantorLog::Warning("TCustomMessageBox", aCaption + QStringLiteral(": ") + aMsg);
        // The default is answered even when it is not among the buttons, for example NO gives 7.
        return ModalResult(aDefault);
    }

    if (parent == nullptr)
        parent = QApplication::activeWindow();
    QMessageBox box(parent);
    box.setIcon(aDlgType);
    box.setTextFormat(Qt::PlainText);
    // Texts put together with a carriage return between their parts (a sentence, then the file and its
    // reason) show each part on a line of its own: the box breaks lines at line feeds only.
    QString text = aMsg;
    // The "\r\n" pairs are replaced first; otherwise each would turn into two line feeds and leave
    // a blank line: "Cannot open\r\nfile.txt" becomes "Cannot open\nfile.txt".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(text);
    box.setWindowTitle(aCaption);
    // No close button in the border; above every other window, without taking the focus from it first.
    box.setWindowFlags(
        (box.windowFlags() | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
        & ~(Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
    QHash<QAbstractButton*, TButtonType> typeOf;
    for (const TButtonInfo& info : buttons) {
        QPushButton* button = box.addButton(standardOf(info.msgDlgBtn));
        // The caller's caption replaces the platform's standard text; the standard button still
        // decides the role.
        button->setText(info.caption);
        typeOf.insert(button, info.msgDlgBtn);
        // When aDefault matches no button, no default is set here.
        if (info.msgDlgBtn == aDefault)
            box.setDefaultButton(button);
    }
    // Escape answers as the box's "no" would; a box with one button answers with it.
    QAbstractButton* escape = nullptr;
    // CANCEL always wins over NO whatever the hash order: a NO found first is replaced by a later
    // CANCEL, while a NO found after CANCEL is skipped.
    for (auto it = typeOf.cbegin(); it != typeOf.cend(); ++it)
        if (it.value() == TButtonType::CANCEL || (it.value() == TButtonType::NO && escape == nullptr))
            escape = it.key();
    // For example, the error box with OK alone answers Escape with mrOk, 1.
    if (escape == nullptr && typeOf.size() == 1)
        escape = typeOf.cbegin().key();
    if (escape)
        box.setEscapeButton(escape);

    // Sizing first gives width() and height() their final values before the box is centred.
    box.adjustSize();
    const QRect area = parent
        ? parent->frameGeometry()
        : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                            : QRect());
    // An invalid area (no parent and no screen) leaves the placement to the platform.
    if (area.isValid())
        box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked && typeOf.contains(clicked))
        return ModalResult(typeOf.value(clicked));
    // With no recognised click, the escape button's result is returned, or mrCancel when there is
    // none; a Yes/No box returns 7 here.
    return escape && typeOf.contains(escape) ? ModalResult(typeOf.value(escape)) : mrCancel;
}

int TShellBoxes::ShowCustomErrorMessage(QWidget* parent, const QString& caption, const QString& msg)
{
    return TCustomMessageBox::ShowMessage(msg, caption, QMessageBox::Critical,
        { { TButtonType::OK, TranslateOr(QStringLiteral("cmd_button_ok"), QStringLiteral("Confirm")) } },
        TButtonType::OK, parent);
}

int TShellBoxes::ShowCustomInformationMessage(QWidget* parent, const QString& caption, const QString& msg)
{
    return TCustomMessageBox::ShowMessage(msg, caption, QMessageBox::Information,
        { { TButtonType::OK, TranslateOr(QStringLiteral("cmd_button_ok"), QStringLiteral("Confirm")) } },
        TButtonType::OK, parent);
}

int TShellBoxes::ShowCustomQuotationMessage(
    QWidget* parent, const QString& caption, const QString& msg, bool withCancel)
{
    // Results are 6 for Yes and 7 for No; with withCancel, Cancel gives 2 and also becomes the
    // Escape answer instead of No.
    QList<TButtonInfo> buttons {
        { TButtonType::YES, TranslateOr(QStringLiteral("cmd_button_yes"), QStringLiteral("Yes")) },
        { TButtonType::NO, TranslateOr(QStringLiteral("cmd_button_no"), QStringLiteral("No")) },
    };
    if (withCancel)
        buttons.append({ TButtonType::CANCEL,
            TranslateOr(QStringLiteral("cmd_button_cancel"), QStringLiteral("Cancel")) });
    return TCustomMessageBox::ShowMessage(
        msg, caption, QMessageBox::Question, buttons, TButtonType::NO, parent);
}
