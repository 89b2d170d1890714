#pragma once
// A named frame of plandesk's window panes, with its style lookup when one is given.
#include "shell/style_switch.h"

#include <QFrame>
#include <QString>

inline QFrame* PaneFrame(const QString& name, QWidget* parent, const QString& lookup = QString())
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    if (!lookup.isEmpty())
        TStyleSwitch::SetStyleLookup(frame, lookup);
    return frame;
}
