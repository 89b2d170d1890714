#pragma once
// The message boxes of plandesk's window, captioned with the program's title, and the texts of the
// language in force. The window owns it; the panes that ask or tell the installer something take it.
#include <QString>

class QWidget;

class TDesignerBoxes {
public:
    explicit TDesignerBoxes(QWidget& parent);

    // The key's text in the current language; the key itself when the language has none.
    static QString Translate(const QString& key);
    // The question before a removal, which names what goes: the text of questionKey, then the text of
    // itemKey with name for its "%1".
    static QString RemovalQuestion(const QString& questionKey, const QString& itemKey, const QString& name);
    // Modal boxes over the window: captioned with the program's title (showCaption) or with the title
    // and the kind of box. The button the installer pressed.
    int Information(const QString& msg, bool showCaption = true);
    int Error(const QString& msg, bool showCaption = true);
    int Quotation(const QString& msg, bool showCaption = true);
    // A plain box without caption.
    void Plain(const QString& text);

private:
    QWidget& FParent;
};
