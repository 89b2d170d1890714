#include "shell/style_switch.h"

#include "model/services/vantor_log.h"

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <QWidget>

#include <atomic>

namespace {

std::atomic<TStyleBook> currentStyle { TStyleBook::Dark };

} // namespace

// The resources of a static library are registered by hand; outside any namespace, as Qt requires.
static void initShellResources()
{
    Q_INIT_RESOURCE(shell);
}

QString TStyleSwitch::Name(TStyleBook style)
{
    return style == TStyleBook::Light ? QStringLiteral("light") : QStringLiteral("dark");
}

TStyleBook TStyleSwitch::FromStored(const QString& stored)
{
    return stored == QLatin1String("light") ? TStyleBook::Light : TStyleBook::Dark;
}

QString TStyleSwitch::StyleSheet(TStyleBook style)
{
    initShellResources();
    QFile file(style == TStyleBook::Light ? QStringLiteral(":/shell/styles/light.qss")
                                          : QStringLiteral(":/shell/styles/dark.qss"));
    if (!file.open(QIODevice::ReadOnly)) {
        TVantorLog::Warning("TStyleSwitch", QStringLiteral("no style sheet for ") + Name(style));
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

void TStyleSwitch::Apply(TStyleBook style)
{
    currentStyle = style;
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        app->setProperty("vantorStyle", Name(style));
        app->setStyleSheet(StyleSheet(style));
    }
}

TStyleBook TStyleSwitch::Current()
{
    return currentStyle.load();
}

void TStyleSwitch::SetStyleLookup(QWidget* widget, const QString& lookup)
{
    widget->setProperty("styleLookup", lookup);
    // A dynamic property takes effect in the style sheet only when the widget is polished again.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

QString TStyleSwitch::StyleLookup(const QWidget* widget)
{
    return widget->property("styleLookup").toString();
}
