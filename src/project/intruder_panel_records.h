#pragma once
// What the Vostrel and Kelto panel files share: the records' own-property look-up, the cameras of an
// area, and the icons and plans of the items placed on plans.
#include "model/plans/virtual_zone_object.h"
#include "model/services/program_mode.h"
#include "project/panel_read_context.h"
#include "project/panel_read_sink.h"

#include <QDomElement>
#include <QImage>
#include <QList>
#include <QString>
#include <QUuid>
#include <QXmlStreamWriter>

#include <memory>

class TPlanItemPresentation;
class TProjectPictures;
class TsensorObject;

class TIntruderPanelRecords {
public:
    TIntruderPanelRecords() = delete;

    // A record's PROPERTY of that ID: the record's own children answer first, and only an ID not among
    // them is searched for in depth (which gives the same element for a flat record).
    static QDomElement FindOwnProperty(const QDomNode& node, const QString& id);
    static QString OwnPropertyValue(const QDomNode& node, const QString& id);
    // Only the record's own PROPERTY children: for an area record, whose items below must never answer.
    static QDomElement FindDirectProperty(const QDomNode& node, const QString& id);
    static QString DirectPropertyValue(const QDomNode& node, const QString& id);
    // A settings section of a panel element: a child of that ID, else the first element below with it.
    static QDomElement FindSection(const QDomElement& panel, const QString& id);

    // Writes the container (element and ID both named container) with one "SENSOR_CAM_" + k record per
    // camera, k from 1; nothing when the area has no camera. An unplaced camera takes systemPlanId as its
    // plan; each keeps the picture file name the save gives it.
    template <typename Cameras>
    static void SaveAreaCameras(QXmlStreamWriter& writer, const QString& container, const Cameras& cameras,
        const QUuid& systemPlanId, TProjectPictures& pictures)
    {
        if (cameras.begin() == cameras.end())
            return;
        writer.writeStartElement(container);
        writer.writeAttribute(QStringLiteral("ID"), container);
        int k = 0;
        for (const auto& camera : cameras)
            SaveCamera(writer, *camera, QStringLiteral("SENSOR_CAM_") + QString::number(++k), systemPlanId,
                pictures);
        writer.writeEndElement();
    }
    static void SaveCamera(QXmlStreamWriter& writer, TsensorObject& camera, const QString& elementName,
        const QUuid& systemPlanId, TProjectPictures& pictures);

    // An item about to be written: unplaced, it takes systemPlanId as its plan; its icon goes to the file
    // set under the name the save gives it (kept in Filename).
    static void PrepareItem(
        TPlanItemPresentation& item, const QUuid& id, const QUuid& systemPlanId, TProjectPictures& pictures);

    // One camera record of an area, enabled, with its picture (see TPanelReadContext::ReadPicture).
    static std::unique_ptr<TsensorObject> ReadCamera(
        const QDomElement& record, TProgramMode mode, const QString& version, TPanelReadContext& context);
    // The icon of an item record's "IMAGE" element into the item, and the file name kept for it.
    static void ReadItemIcon(TPlanItemPresentation& item, const QUuid& id, const QDomElement& record,
        const QString& version, TPanelReadContext& context);

    // A camera of a panel read whole: on the plan its ID names; when it is a camera proper, in the site's
    // camera lists (family list: familyCameras) and told to the window.
    static void JoinCamera(
        TsensorObject& camera, QList<TsensorObject*>& familyCameras, TPanelReadContext& context);
    // An item of a panel read whole: in its plan's list of that kind when a plan has its plan ID, and told
    // to the window.
    template <typename Item>
    static void JoinItem(Item& item, QList<Item*> TvirtualZoneObject::*planList, TPanelReadContext& context)
    {
        TvirtualZoneObject* plan = context.FindPlan(item.VZoneID);
        if (plan)
            (plan->*planList).append(&item);
        context.Sink().PlanItemRead(item, plan);
    }
};
