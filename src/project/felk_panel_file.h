#pragma once
// The fire panel file: the PANEL element with its zones and their detectors and cameras, written by the
// save and read back into the site by the designer (in the older single-file layout the same record
// stands inside the root file, with pictures as Base64 text).
#include <QDomElement>
#include <QString>
#include <QUuid>
#include <QXmlStreamWriter>

class TPanelObject;
class TProjectXmlWriter;
class TPanelReadContext;
class TProjectPictures;

class TFelkPanelFile {
public:
    TFelkPanelFile() = delete;

    // Writes the whole PANEL element: the attributes, ZONES with a ZONE_n record per zone that holds
    // items (n counts written zones), every item of it. Unplaced items take systemPlanId as their plan;
    // items keep the picture file names the save gives them. Failures raise.
    static void SaveFelkPanelDocument(
        QXmlStreamWriter& writer, TPanelObject& panel, const QUuid& systemPlanId, TProjectPictures& pictures);
    // The two steps of SaveFelkPanelDocument apart, so that a save can give every panel's pictures their
    // names in order first and then write the panels' documents side by side: PlaceFelkPanelPictures
    // names the pictures of the items that will be written; WriteFelkPanelDocument touches no other panel.
    static void PlaceFelkPanelPictures(TPanelObject& panel, TProjectPictures& pictures);
    static void WriteFelkPanelDocument(TProjectXmlWriter& writer, TPanelObject& panel, const QUuid& systemPlanId);
    // Enough bytes for the panel's document as a rule (three kilobytes for every item, where one takes less than two).
    static qsizetype ExpectedDocumentSize(const TPanelObject& panel);
    static void WriteFelkPanelDocument(QXmlStreamWriter& writer, TPanelObject& panel, const QUuid& systemPlanId);

    // Reads a fire panel record into panel (made by the caller, in designer mode; the caller adds it to
    // the site). version: "2.0" for a panel file, empty for a record of the older layout. Raises on a
    // malformed value; what was read so far stays in the panel.
    static void LoadFelkPanelNode(
        TPanelObject& panel, const QDomElement& node, const QString& version, TPanelReadContext& context);
    // A panel read whole and added to the site: its items join the plans their IDs name and the site's
    // camera list, and are reported to the context's sink.
    static void JoinSite(TPanelObject& panel, TPanelReadContext& context);
};
