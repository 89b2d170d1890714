/*
 * Builds the named, styled frames that the main windows share. CentralColumn uses Panel for the
 * central frame and hands back its column, with no margins and no spacing, so that the caller adds
 * panes to it in order.
 */
#include "shell/pane_frame.h"

#include "shell/caption_translator.h"
#include "shell/style_switch.h"

#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>

QFrame* TPaneFrame::Panel(const QString& name, QWidget* parent, const QString& lookup)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    if (!lookup.isEmpty())
        TStyleSwitch::SetStyleLookup(frame, lookup);
    return frame;
}

QLabel* TPaneFrame::Header(const QString& key, QWidget* parent)
{
    auto* label = new QLabel(parent);
    TStyleSwitch::SetStyleLookup(label, QStringLiteral("labelHeader"));
    TCaptionTranslator::SetKey(label, key);
    return label;
}

QFrame* TPaneFrame::CentralColumn(QMainWindow* window, QVBoxLayout*& column)
{
    QFrame* central
        = Panel(QStringLiteral("panelmainbackground"), window, QStringLiteral("panelmainbackground"));
    // setCentralWidget gives the window ownership of the frame, and the layout is then created on
    // the frame, so the column belongs to it.
    window->setCentralWidget(central);
    column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return central;
}
