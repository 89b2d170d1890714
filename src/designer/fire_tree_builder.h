#pragma once
// The fire part of the designer's object tree: a row per fire panel with its remove button, below it a
// row per zone that holds detectors, the sub-zones of the plans that belong to the zone, and a row per
// detector with its place button and preview. Every detector also gets its picture and caption on the
// plan layout, hidden until the plan switcher shows the plan it lies on. Panels are built once: a build
// after an import or a project load only builds the panels added since.
#include <QHash>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUuid>

class QTreeWidgetItem;
class TDesignerTree;
class TMasterObject;
class TPanelObject;
class TSiteRemoval;
class TsensorObject;
class TvirtualZoneObject;
class TVirtualZoneSubObject;
class TzoneObject;

class TFireTreeBuilder {
public:
    // The plan view as the builder aligns detectors on it: the plan shown (its sub-zones place detectors
    // kept in sub-zone pixels), whether one sub-zone is shown enlarged, the size of the plan picture on
    // screen and of its bitmap.
    struct TPlanView {
        TvirtualZoneObject* CurrentPlan = nullptr;
        bool IsSubzoneView = false;
        QSizeF ImageSize;
        QSizeF BitmapSize;
    };

    TFireTreeBuilder(TDesignerTree& tree, TMasterObject& master, const TPlanView& view);
    // No plan shown.
    TFireTreeBuilder(TDesignerTree& tree, TMasterObject& master);

    // The site's removal, which a panel that cannot be shown leaves the site by (none: the builder tells
    // only its tree).
    void SetRemoval(TSiteRemoval* removal) { FRemoval = removal; }
    // Builds the rows of every fire panel of the site whose Created flag is not set yet. A panel whose
    // rows fail to build leaves the site by the site's removal (its rows with it; rows of other objects
    // that hung below them stay) and is reported to the handlers with its cause; the other panels are
    // built.
    void SetUpWQF_UI();
    // Puts the sub-zone rows of every plan below the tree's first top-level row and opens them; with no
    // top-level row they are top-level rows themselves: a sub-zone always has a row.
    void AttachSubzoneItems();

    // The row of one device added to a zone of a built panel (the zone's row made when it has none yet),
    // its plan picture hidden; the zone's rows sorted again. Returns the new row. Raises what building
    // the row raises (an unreadable icon file, a number that is not decimal); the caller then takes the
    // device out again.
    QTreeWidgetItem* AddSensorRow(TPanelObject& panel, TzoneObject& zone, TsensorObject& sensor);
    // The row of a camera of an intruder area below the area's row, at the end: the same preview, plan
    // picture (hidden until its plan is shown) and place button as a fire camera's. Its row stays below
    // the area's row wherever the camera is placed. position: the camera's place in the area's list.
    QTreeWidgetItem* AddAreaCameraRow(QTreeWidgetItem& areaRow, TsensorObject& camera, int position);

    static QString PanelText(const TPanelObject& panel);
    static QString ZoneText(const TzoneObject& zone);
    // Raises EConvertError when the detector number is not a decimal number.
    static QString SensorText(const TsensorObject& sensor);
    // The detector number written with at least three digits; raises EConvertError when not decimal.
    static QString DetectorNumber(const QString& number);
    // The row text of a camera of an intruder area: 17 blanks, its number in at least three digits in
    // brackets, its name.
    static QString AreaCameraText(const TsensorObject& camera);

private:
    void BuildPanel(TPanelObject& panel);
    // Takes a panel that could not be built out of the site, telling every holder first.
    void DropPanel(TPanelObject& panel);
    void BuildZone(TPanelObject& panel, TzoneObject& zone, QTreeWidgetItem* panelRow);
    void BuildSensor(TPanelObject& panel, TzoneObject& zone, TsensorObject& sensor, int position, int count,
        QTreeWidgetItem* zoneRow);
    // What every device row has beside its text: preview, plan picture, place button, alignment.
    void FillSensorRow(
        QTreeWidgetItem& row, TsensorObject& sensor, int position, TVirtualZoneSubObject* subZone);
    QTreeWidgetItem* SubZoneRow(TVirtualZoneSubObject& subZone, QTreeWidgetItem* parent);
    TVirtualZoneSubObject* FindSubzoneByIdAll(const QUuid& id) const;
    QImage PreviewPicture(const TsensorObject& sensor);
    void Align(TsensorObject& sensor);

    TDesignerTree& FTree;
    TMasterObject& FMaster;
    TPlanView FView;
    TSiteRemoval* FRemoval = nullptr;
    QHash<QString, QImage> FPictures;
};
