#pragma once
// What the project file tests share: a folder of the test's own, the files a save wrote, the save itself,
// and a site loaded back with the designer's loading and panel readers.
#include "model/kelto/kelto_master.h"
#include "model/plans/master_object.h"
#include "model/services/messaging.h"
#include "model/vostrel/vostrel_master.h"
#include "project/designer_project_loader.h"
#include "project/panel_file_readers.h"
#include "project/panel_read_sink.h"
#include "project/plan_save_data.h"
#include "project/project_load_sink.h"

#include <QByteArray>
#include <QDomElement>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <map>

#include "qstring_printer.h"

class TRemovePanelFileData;

namespace vantor::test {

using TFiles = std::map<QString, QByteArray>;

// A project folder named after the running test, emptied (cases may share a working folder when run in
// one process); with config/images in it when configFolders.
QString FreshFolder(bool configFolders = true);
// Every file below the folder, by relative path.
TFiles ReadAll(const QString& work);
// The two file sets are the same, byte for byte; a failure names each file that differs and, for a text
// file, its first differing line.
void ExpectSameFiles(const TFiles& after, const TFiles& before);
// Saves the site into work on this thread; the failure's message, empty when the save succeeded.
QString Save(QList<TPlanSaveData> plans, TMasterObject& master, const QString& work,
    TRemovePanelFileData* remover = nullptr, QList<TPlanSaveData>* saved = nullptr);

// The designer's window, as far as the loading and the panel readers need it: it records what it is told.
class TReadRecorder : public TProjectLoadSink, public TPanelReadSink {
public:
    void FireItemRead(TsensorObject& item, TvirtualZoneObject*) override { FireItems << &item; }
    void AreaCameraRead(TsensorObject& camera, TvirtualZoneObject*) override { Cameras << &camera; }
    void PlanItemRead(TPlanItemPresentation& item, TvirtualZoneObject*) override { PlanItems << &item; }
    void PictureNotLoaded(const QString& path, const QString&) override { Refused << path; }

    QList<TsensorObject*> FireItems;
    QList<TsensorObject*> Cameras;
    QList<TPlanItemPresentation*> PlanItems;
    QStringList Refused;
};

// A site loaded back from a project folder; it frees what the designer's tree would.
struct TLoadedSite {
    explicit TLoadedSite(const QString& work, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    ~TLoadedSite();

    QObject window;
    TMessagingSystem bridge { &window };
    TReadRecorder recorder;
    TVostrelMaster vostrel;
    TKeltoMaster kelto;
    TMasterObject master { TProgramMode::Designer };
    TPanelFileReaders readers;
    TDesignerProjectLoader loader;
    QStringList Posted;
    QList<TPlanSaveData> Plans;
};

// The older single-file layout, made from a saved file set: a panel file's element with every picture it
// names as Base64 text, and the root file without a version, its plan pictures inline and its PANELS
// container replaced by panels. WriteOlderLayout puts that root file alone into a fresh folder beside
// work and returns the folder.
QByteArray InlinePanelElement(const TFiles& files, const QString& panelPath);
QByteArray OlderLayoutRoot(const TFiles& files, const QByteArray& panels);
QString WriteOlderLayout(const QString& work, const QByteArray& root);

QDomElement RootOf(const QByteArray& bytes);
QStringList ChildNames(const QDomElement& element);

} // namespace vantor::test
