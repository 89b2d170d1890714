#pragma once
// The handlers a loader thread hands its document to. The main windows (and the designer's project
// loading) implement the kinds they start; every call runs on the GUI thread, one at a time, while the
// loader waits. A handler reports a failure by raising.
#include <QDomDocument>
#include <QString>

class TLoaderSink {
public:
    virtual ~TLoaderSink() = default;

    // "WQF": a panel configuration export (designer's export import).
    virtual void LoadWqfDocument(const QDomDocument& document, const QString& fileName);
    // "KVP": the root project file (monitor's root-file reader).
    virtual void LoadKvpDocument(const QDomDocument& document, const QString& fileName);
    // "PKVP": one panel file of the project.
    virtual void loadXMLKvpPanel(const QDomDocument& document, const QString& fileName);
    // "XML": an older site export, already reduced to printable ASCII (designer's export import).
    virtual void loadOldVantorXML(const QDomDocument& document, const QString& fileName);

    // A "PKVP" load failed (unreadable file, malformed XML, or its handler raised): the file is named, and
    // the load waiting for it can count it and go on.
    virtual void PanelFileFailed(const QString& fileName, const QString& message);
};
