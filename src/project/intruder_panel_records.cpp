/*
 * Helpers shared by the Vostrel and Kelto panel code: looking up properties in records, preparing
 * cameras and plan items for a save, and reading and joining cameras and item icons. Reads get
 * pictures and plans through a TPanelReadContext. Joins add the objects read to the site's lists
 * and tell the context's sink.
 */
#include "project/intruder_panel_records.h"

#include "model/fire/sensor_object.h"
#include "model/items/plan_item_presentation.h"
#include "model/plans/master_object.h"
#include "model/services/value_text.h"
#include "model/services/xml_search_helpers.h"
#include "project/project_pictures.h"

QDomElement TIntruderPanelRecords::FindOwnProperty(const QDomNode& node, const QString& id)
{
    // A direct PROPERTY child wins. The deeper search runs only when no direct child has the ID,
    // so a record's own value is not shadowed by a nested one.
    const QDomElement own = FindDirectProperty(node, id);
    return own.isNull() ? FindPropertyNode(node, id) : own;
}

QDomElement TIntruderPanelRecords::FindDirectProperty(const QDomNode& node, const QString& id)
{
    // Only children named PROPERTY are looked at. The first with a matching ID answers, and none
    // gives a null element.
    for (QDomElement child = node.firstChildElement(QStringLiteral("PROPERTY")); !child.isNull();
         child = child.nextSiblingElement(QStringLiteral("PROPERTY")))
        if (child.attribute(QStringLiteral("ID")) == id)
            return child;
    return {};
}

QString TIntruderPanelRecords::DirectPropertyValue(const QDomNode& node, const QString& id)
{
    // A missing property gives a null element, whose VALUE reads as an empty string.
    return FindDirectProperty(node, id).attribute(QStringLiteral("VALUE"));
}

QDomElement TIntruderPanelRecords::FindSection(const QDomElement& panel, const QString& id)
{
    // Any child element counts here, whatever its name, matched on its ID attribute alone; the
    // depth search is the fallback.
    for (QDomElement child = panel.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        if (child.attribute(QStringLiteral("ID")) == id)
            return child;
    return FindPropertyNode(panel, id);
}

QString TIntruderPanelRecords::OwnPropertyValue(const QDomNode& node, const QString& id)
{
    return FindOwnProperty(node, id).attribute(QStringLiteral("VALUE"));
}

void TIntruderPanelRecords::SaveCamera(QXmlStreamWriter& writer, TsensorObject& camera,
    const QString& elementName, const QUuid& systemPlanId, TProjectPictures& pictures)
{
    // Only an unplaced camera is moved to the system plan; a placed one keeps its own. The file
    // name is set before the node is written, so the record carries it.
    if (!camera.added())
        camera.SetVzoneID(systemPlanId);
    camera.SetFilename(pictures.Place(camera.Filename(), camera.DefaultFilename(), camera.Icon()));
    camera.SaveCameraSensorNode(writer, elementName);
}

void TIntruderPanelRecords::PrepareItem(
    TPlanItemPresentation& item, const QUuid& id, const QUuid& systemPlanId, TProjectPictures& pictures)
{
    if (!item.Added)
        item.VZoneID = systemPlanId;
    item.Filename = pictures.Place(item.Filename, TPlanItemPresentation::DefaultFilename(id), item.Icon());
}

std::unique_ptr<TsensorObject> TIntruderPanelRecords::ReadCamera(
    const QDomElement& record, TProgramMode mode, const QString& version, TPanelReadContext& context)
{
    auto camera = std::make_unique<TsensorObject>(mode);
    // Defaults come first, so any value the record lacks keeps its default.
    camera->DefaultSettings();
    camera->ReadRecord(record, &FindOwnProperty);
    // The record reader keeps the stored name as it is; here it is checked and the picture read.
    context.ReadSensorPicture(*camera, FindOwnProperty(record, QStringLiteral("Image")), version);
    camera->SetisEnabled(true);
    return camera;
}

void TIntruderPanelRecords::ReadItemIcon(TPlanItemPresentation& item, const QUuid& id,
    const QDomElement& record, const QString& version, TPanelReadContext& context)
{
    QString fileName = item.Filename;
    // The item's name is cleared while ReadPicture runs, then set to whatever fileName holds
    // afterwards.
    item.Filename.clear();
    const QImage icon = context.ReadPicture(FindOwnProperty(record, QStringLiteral("IMAGE")), version,
        TPlanItemPresentation::DefaultFilename(id), fileName);
    item.Filename = fileName;
    // A picture that could not be read leaves the item's bitmap as it was.
    if (!icon.isNull())
        item.SetImageBitmap(icon);
}

void TIntruderPanelRecords::JoinCamera(
    TsensorObject& camera, QList<TsensorObject*>& familyCameras, TPanelReadContext& context)
{
    // Every camera is placed through the context, but only group CAMERA enters the site list and
    // the family list and is told to the sink.
    TvirtualZoneObject* plan = context.PlaceOnPlan(camera);
    if (camera.SensorGroup() == QLatin1String("CAMERA")) {
        context.Master().AllCameras().append(&camera);
        familyCameras.append(&camera);
        context.Sink().AreaCameraRead(camera, plan);
    }
}
