#pragma once
// The Kelto panel file: the PANEL element with its areas and, per area, its cameras, zones and sirens,
// written by the save and read back into the site by the designer.
#include <QDomElement>
#include <QUuid>
#include <QXmlStreamWriter>

class TKeltoPanel;
class TPanelReadContext;
class TProjectPictures;

class TKeltoPanelFile {
public:
    TKeltoPanelFile() = delete;

    // Writes the whole PANEL element: the attributes, then AREAS with an "AREA_n" record per area that
    // holds items (n: the area's position + 1, so areas left out leave gaps), each with its cameras,
    // zones and sirens (skipped items leave gaps too). Unplaced items take systemPlanId as their plan;
    // items keep the picture file names the save gives them. Failures raise "Error preparing Kelto XML ".
    static void SaveKeltoPanelDocument(
        QXmlStreamWriter& writer, TKeltoPanel& panel, const QUuid& systemPlanId, TProjectPictures& pictures);

    // Reads a panel file's root element into panel (made by the caller, in designer mode; the caller adds
    // it to the site only when this returns). Every area record is read, with all its cameras, zones and
    // sirens. Raises "Error loading Kelto Panel " or "Error Creating kelto areas " + the failure's message.
    static void ProcessKeltoPanelNode(
        TKeltoPanel& panel, const QDomElement& node, TPanelReadContext& context);
    // A panel read whole and added to the site: its items join the plans their IDs name and the site's
    // camera lists, and are reported to the context's sink.
    static void JoinSite(TKeltoPanel& panel, TPanelReadContext& context);
};
