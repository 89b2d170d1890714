#pragma once
// The fire panel file: the PANEL element with its zones and their detectors and cameras, written by the
// save and read back into the site by the designer (in the older single-file layout the same record
// stands inside the root file, with pictures as Base64 text).
#include "project/loader_sink.h"
#include "project/panel_read_context.h"

#include <QByteArray>
#include <QDomElement>
#include <QList>
#include <QString>
#include <QUuid>
#include <QXmlStreamWriter>

#include <memory>

class TPanelObject;
class TProjectXmlWriter;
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
    static void WriteFelkPanelDocument(
        TProjectXmlWriter& writer, TPanelObject& panel, const QUuid& systemPlanId);
    // Enough bytes for the panel's document as a rule (three kilobytes for every item, where one takes less
    // than two).
    static qsizetype ExpectedDocumentSize(const TPanelObject& panel);
    static void WriteFelkPanelDocument(
        QXmlStreamWriter& writer, TPanelObject& panel, const QUuid& systemPlanId);

    // A fire panel record read whole, not yet part of the site: the panel (in the site's mode) and the
    // pictures that could not be loaded, to be reported on the GUI thread.
    struct TRead : TPreparedPanelFile {
        std::unique_ptr<TPanelObject> Panel;
        QList<TPanelReadContext::TPictureFailure> PictureFailures;
    };

    // Reads a fire panel record. version: "2.0" for a panel file, empty for a record of the older layout.
    // Any thread, several at once: it reads pictures through the context but touches neither the site nor
    // the sink. Raises on a malformed value.
    static std::unique_ptr<TRead> ReadFelkPanel(
        const QDomElement& node, const QString& version, const TPanelReadContext& context);
    // The same for a whole panel file, read as it streams by instead of through a document. Null, with
    // nothing read, when the root element names no panel type or another family's (the file is then
    // parsed and read as any other). The file is checked as TProjectDocument::Parse checks it; a file that
    // is not well-formed, or a malformed value, raises naming fileName.
    static std::unique_ptr<TRead> StreamFelkPanelFile(const QByteArray& bytes, const QString& fileName,
        const QString& version, const TPanelReadContext& context);
    // On the GUI thread, before the panel joins the site: the load's progress for each item and the
    // pictures that could not be loaded, told to the context's sink.
    static void ReportRead(const TRead& read, TPanelReadContext& context);
    // A panel read whole and added to the site: its items join the plans their IDs name and the site's
    // camera list, and are reported to the context's sink.
    static void JoinSite(TPanelObject& panel, TPanelReadContext& context);
};
