/*
 * Builds message-box captions and translated texts, and shows modal boxes over the parent widget
 * held by reference.
 */
#include "designer/designer_boxes.h"

#include "designer/main_window.h"
#include "shell/custom_message_box.h"
#include "shell/language_store.h"

namespace {

QString boxCaption(bool showCaption, const char* kindKey)
{
    // When showCaption is true the box gets the bare program title; otherwise the translated kind
    // follows it, as in "title - Error".
    return showCaption ? TMainWindow::BoxCaption
                       : TMainWindow::BoxCaption + QStringLiteral(" - ")
            + TLanguageStore::Instance().TextOrKey(QString::fromLatin1(kindKey));
}

} // namespace

TDesignerBoxes::TDesignerBoxes(QWidget& parent)
    : FParent(parent)
{
}

QString TDesignerBoxes::Translate(const QString& key)
{
    return TLanguageStore::Instance().TextOrKey(key);
}

QString TDesignerBoxes::RemovalQuestion(
    const QString& questionKey, const QString& itemKey, const QString& name)
{
    // The question as it always read, what goes below it (as the device removal's question names its
    // device).
    const QString item = Translate(itemKey);
    return Translate(questionKey) + QStringLiteral("\n\n")
        + (item.contains(QLatin1String("%1")) ? item.arg(name) : name);
}

int TDesignerBoxes::Information(const QString& msg, bool showCaption)
{
    return TShellBoxes::ShowCustomInformationMessage(
        &FParent, boxCaption(showCaption, "cmd_caption_information"), msg);
}

int TDesignerBoxes::Error(const QString& msg, bool showCaption)
{
    return TShellBoxes::ShowCustomErrorMessage(&FParent, boxCaption(showCaption, "cmd_caption_error"), msg);
}

int TDesignerBoxes::Quotation(const QString& msg, bool showCaption)
{
    return TShellBoxes::ShowCustomQuotationMessage(
        &FParent, boxCaption(showCaption, "cmd_caption_quotation"), msg, true);
}

void TDesignerBoxes::Plain(const QString& text)
{
    // The caption is an empty string, so the box has no title.
    TShellBoxes::ShowCustomInformationMessage(&FParent, QString(), text);
}
