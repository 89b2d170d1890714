#pragma once
// The icon buttons' pictures of both programs, drawn by the program itself in the colours of each look
// (the image lists with a dark and a light entry per button).
#include "shell/style_switch.h"

#include <QIcon>
#include <QList>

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
    // The designer's toolbar button in its remove role (a device off its plan and out of its zone).
    RemoveSensor,
    // The tree rows' buttons: place on the plan, take off the plan (or remove), remove a sub-zone.
    PlaceItem,
    UnplaceItem,
    RemoveEntry,
    // The monitor's sub-zone rows: the room shown enlarged.
    ZoomSubzone,
};

class TShellIcons {
public:
    TShellIcons() = delete;

    static constexpr int Size = 64;
    // The picture of a button in a look.
    static QIcon Icon(TShellIcon icon, TStyleBook style);
    // The image list of the designer tree's buttons, by image index: 0 place, 1 remove (a panel, or a
    // placed item off its plan), 2 remove a sub-zone, 3 and 4 a placed item off its plan. The colours
    // read in both looks.
    static QList<QIcon> TreeButtonImages();
};
