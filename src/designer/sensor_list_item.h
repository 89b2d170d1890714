#pragma once
// One entry of the camera editor's camera and sensor lists: the camera or detector it stands for, the
// family of its zone or area (0 fire, 1 Vostrel, 2 Kelto) and its index there. The lists are rebuilt
// whenever the site changes under them, so an entry never outlives its item.
#include <QListWidgetItem>
#include <QUuid>

class TsensorObject;

class TsensorListItem : public QListWidgetItem {
public:
    static constexpr int ItemType = QListWidgetItem::UserType + 7;

    TsensorListItem(TsensorObject* sensor, int parentType, int itemIndex, const QString& text);

    TsensorObject* Sensor() const { return FSensor; }
    const QUuid& SensorID() const { return FSensorID; }
    int ParentType() const { return FParentType; }
    int ItemIndex() const { return FItemIndex; }

private:
    TsensorObject* FSensor;
    QUuid FSensorID;
    int FParentType;
    int FItemIndex;
};
