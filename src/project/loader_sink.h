#pragma once
// The handlers a loader thread hands its document to. The main windows (and the designer's project
// loading) implement the kinds they start; every call runs on the GUI thread, one at a time, while the
// loader waits, except PreparePanelFile, which runs on the loader's own thread. A handler reports a
// failure by raising.
#include <QByteArray>
#include <QDomDocument>
#include <QString>

#include <memory>

// What a loader thread read of a panel file before the hand-over (a fire panel with its records and
// pictures, not yet part of the site); the GUI thread only joins it to the site.
class TPreparedPanelFile {
public:
    virtual ~TPreparedPanelFile() = default;
};

class TLoaderSink {
public:
    virtual ~TLoaderSink() = default;

    // "WQF": a panel configuration export (designer's export import).
    virtual void LoadWqfDocument(const QDomDocument& document, const QString& fileName);
    // "KVP": the root project file (monitor's root-file reader).
    virtual void LoadKvpDocument(const QDomDocument& document, const QString& fileName);
    // "PKVP": one panel file of the project.
    virtual void loadXMLKvpPanel(const QDomDocument& document, const QString& fileName);
    // "PKVP", on the loader's thread, before any parse: reads the file's bytes into whatever needs neither
    // the site nor a window, so that the GUI thread has only to join it. Null (the default): the file is
    // parsed and the document goes to loadXMLKvpPanel. It must be safe to call from several loaders at
    // once; it raises like a handler (a file that is not well-formed included).
    virtual std::unique_ptr<TPreparedPanelFile> PreparePanelFile(
        const QByteArray& bytes, const QString& fileName);
    // "PKVP": what PreparePanelFile read, handed over instead of the document.
    virtual void JoinPanelFile(std::unique_ptr<TPreparedPanelFile> prepared, const QString& fileName);
    // "XML": an older site export, already reduced to printable ASCII (designer's export import).
    virtual void loadOldVantorXML(const QDomDocument& document, const QString& fileName);

    // A "PKVP" load failed (unreadable file, malformed XML, or its handler raised): the file is named with
    // the reason, and the load waiting for it can count it and go on.
    virtual void PanelFileFailed(const QString& fileName, const QString& message);
    // A "KVP" load failed: called with the file and the reason before "KVP ERROR" is posted, so that the
    // box can name both.
    virtual void ProjectFileFailed(const QString& fileName, const QString& message);
};
