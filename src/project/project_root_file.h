#pragma once
// The root file of the project set, "project.kvp": the list of panel files and one record per plan,
// the system plan's record last.
#include "project/plan_save_data.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class TProjectPictures;

class TProjectRootFile {
public:
    TProjectRootFile() = delete;

    // The plan that collects the items placed on no drawn plan.
    static const QString SystemPlanName; // "PlonSystemZone_007"

    // "config/" + the panel's GUID text + ".kvp".
    static QString PanelFilePath(const QUuid& panelId);

    // The first plan of the list named SystemPlanName with IsSystemVzone set; -1 when there is none.
    static int FindSystemPlan(const QList<TPlanSaveData>& plans);

    // The root document: PANELS with one Panel_n per path (n from 1), then VirtualZones with a record per
    // drawn plan, numbered by its position in the list, and the system plan's record numbered with the
    // plan count plus one. Plans without a file name get "config/images/" + ID + ".bmp"; their
    // pictures go to pictures. The plans' Filename fields are updated. Raises EVantorError when the list
    // has no system plan.
    static QByteArray BuildProjectDocument(
        const QStringList& panelPaths, QList<TPlanSaveData>& plans, TProjectPictures& pictures);
};
