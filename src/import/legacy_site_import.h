#pragma once
// The import of an older site file: its fire panels, its main plan with the further plans, and the fire
// detectors placed on them. Everything is read into objects of its own first and joins the site only
// when the whole file has been read, so that a file that fails leaves the site as it was. Each panel
// gets a new GUID; the file's panel GUIDs only lead the file's detectors to their panels, so importing
// the same file twice never gives two objects one ID.
#include <QDomDocument>
#include <QDomNode>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QUuid>

#include <memory>
#include <vector>

class TImportSink;
class TMasterObject;
class TPanelObject;
class TvirtualZoneObject;
class TzoneObject;

class TLegacySiteImport {
public:
    // exportFileName: the file chosen in the import dialog; pictures are looked for beside it.
    TLegacySiteImport(TMasterObject& master, TImportSink& sink, const QString& exportFileName);
    ~TLegacySiteImport();
    TLegacySiteImport(const TLegacySiteImport&) = delete;
    TLegacySiteImport& operator=(const TLegacySiteImport&) = delete;

    // Reads the file and adds what it holds to the site. A failure is shown with its message in a plain
    // message box and adds nothing; the sink's finish runs in every case.
    void loadOldVantorXML(const QDomDocument& document);

    // The three parts of the file; they raise on malformed content (a GUID or a position that does not
    // convert). What they read waits in this object until loadOldVantorXML adds it to the site.
    void ImportLegacyPanels(const QDomNode& devices);
    void ImportLegacyPlans(const QDomNode& zones);
    void ImportLegacySensors(const QDomNode& sensors, TvirtualZoneObject& plan, bool systemFlag);

    // The folder beside the export where its pictures lie: the export's own folder, or, when that folder
    // is named "...cfg", the folder whose name has that "cfg" replaced by sub ("images", "images/SENSORS").
    static QString PictureFolder(const QString& exportFileName, const QString& sub);
    // folder + "/" + name when name is a plain file name (no "/", "\" or "..") of an existing file that
    // lies in folder, a link included only when it leads to a file inside folder; empty otherwise.
    static QString ConfinedFile(const QString& folder, const QString& name);

    // The names of plans without a "name" attribute and of the zones the import makes, before their number.
    static const QString ImportedPlan; // "Imported plan "
    static const QString ImportedZone; // "Imported zone "

private:
    // A picture the file asks for under a name that only a twin of another extension has: copied beside
    // the export under the asked name when the import succeeds.
    struct TPendingCopy {
        QString From;
        QString To;
    };

    TvirtualZoneObject* MakePlan(const QDomElement& element, bool mainPlan);
    TzoneObject* NewImportedZone(TPanelObject& panel);
    QImage IconPicture(const QString& folder, const QString& iconName);
    QImage Placeholder();
    void Commit();
    void Discard();

    TMasterObject& FMaster;
    TImportSink& FSink;
    QString FExportFileName;

    std::vector<std::unique_ptr<TPanelObject>> FPanels;
    // The file's panel GUIDs to the panels read from it.
    QHash<QUuid, TPanelObject*> FPanelsByFileId;
    std::vector<std::unique_ptr<TvirtualZoneObject>> FPlans;
    TvirtualZoneObject* FMainPlan = nullptr;
    QList<TPendingCopy> FCopies;
    QHash<QString, QImage> FIcons;
    QImage FPlaceholder;
};
