#pragma once
// The panel files and item pictures of panels removed since the last save. The designer records them
// when the installer removes a panel; the next save deletes them once the new file set is in place, and
// spares any picture the saved site still uses.
#include <QMutex>
#include <QString>
#include <QStringList>

#include <set>

class TRemovePanelFileData {
public:
    TRemovePanelFileData() = default;
    TRemovePanelFileData(const TRemovePanelFileData&) = delete;
    TRemovePanelFileData& operator=(const TRemovePanelFileData&) = delete;

    // "config/" + panel GUID text + ".kvp".
    void AddPanel(const QString& path);
    // An item's picture file name, or "config/images/" + its GUID text + ".png" when it has none.
    void AddSensor(const QString& path);
    QStringList Panels() const;
    QStringList Sensors() const;

    // Deletes the listed files below workFolder (the working folder when empty) and empties both lists.
    // Paths outside "config/" are never deleted, nor the names in keep (files the new set holds or
    // pictures still in use). A file that cannot be deleted is left and dropped from the list.
    void DoDelete(const QString& workFolder = QString(), const std::set<QString>& keep = {});

private:
    mutable QMutex FLock;
    QStringList FPanels;
    QStringList FSensors;
};
