#pragma once
// The Vostrel panel file: the PANEL element with its areas and, per area, its cameras, zones, bus devices
// and outputs, then the panel's general settings, users, time slots and communicator; written by the
// save and read back into the site by the designer (in the older single-file layout the same element
// stands inside the root file, with pictures as Base64 text).
#include <QDomElement>
#include <QString>
#include <QUuid>
#include <QXmlStreamWriter>

class TPanelReadContext;
class TProjectPictures;
class TVostrelPanel;

class TVostrelPanelFile {
public:
    TVostrelPanelFile() = delete;

    // Writes the whole PANEL element: the attributes, AREAS with an "AREA_n" record per area that holds
    // items (n: the area's position + 1, so areas left out leave gaps), each with its cameras, zones,
    // devices and outputs (skipped items leave gaps too), then the settings sections the panel has.
    // Unplaced items take systemPlanId as their plan; items keep the picture file names the save gives
    // them. Failures raise "Error preparing Vostrel XML " + the failure's message.
    static void SaveVostrelPanelDocument(QXmlStreamWriter& writer, TVostrelPanel& panel,
        const QUuid& systemPlanId, TProjectPictures& pictures);

    // Reads a panel element into panel (made by the caller, in designer mode; the caller adds it to the
    // site only when this returns). version: "2.0" for a panel file, empty for an element of the older
    // layout. Every area is read with all its cameras, zones, devices and outputs. Raises "Error loading
    // Vostrel Panel ", "Error loading Vostrel General settings - " or "Error Creating areas " + the
    // failure's message, and the failures of the users, time slots and communicator as they are.
    static void ProcessVostrelPanelNode(
        TVostrelPanel& panel, const QDomElement& node, const QString& version, TPanelReadContext& context);
    // A panel read whole and added to the site: its items join the plans their IDs name and the site's
    // camera lists, and are reported to the context's sink.
    static void JoinSite(TVostrelPanel& panel, TPanelReadContext& context);
};
