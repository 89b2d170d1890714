#pragma once
// The icon buttons' pictures of both programs, drawn by the program itself in the colours of each look
// (the image lists with a dark and a light entry per button).
#include "shell/style_switch.h"

#include <QIcon>

enum class TShellIcon {
    ToggleStyle,
    About,
    EmailOptions,
    Users,
    Inbox,
    ChangeUser,
    FullLog,
    DustValues,
    ShowEvents,
    ShowSensors,
    LoadProject,
    FireAlarm,
    // The designer's toolbar and plan strip.
    LoadExport,
    Cameras,
    ImportArchive,
    ExportArchive,
    SaveProject,
    AddSensor,
    NewSubzone,
    AddPlan,
    // The monitor's sub-zone rows: the room shown enlarged.
    ZoomSubzone,
};

class TShellIcons {
public:
    TShellIcons() = delete;

    static constexpr int Size = 64;
    // The picture of a button in a look.
    static QIcon Icon(TShellIcon icon, TStyleBook style);
};
