#pragma once
// What the designer's panel readers share: the site they fill, the window's sink, where pictures are
// read from, and the plan and picture look-ups they all need.
#include "project/picture_cache.h"

#include <QDomElement>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QString>
#include <QUuid>

class TMasterObject;
class TPanelReadSink;
struct TRecordProperty;
class TsensorObject;
class TvirtualZoneObject;

class TPanelReadContext {
public:
    // workFolder: the project folder (the process's working folder when empty).
    TPanelReadContext(TMasterObject& master, TPanelReadSink& sink, const QString& workFolder = QString());

    TMasterObject& Master() const { return FMaster; }
    TPanelReadSink& Sink() const { return FSink; }

    // The plan with that ID, or none.
    TvirtualZoneObject* FindPlan(const QUuid& id) const;
    // Puts a fire device or camera read from a panel file on the plan its record names, when the site
    // has it: the plan lists it, and it keeps the width of the plan's bitmap, against which a position
    // in a sub-zone is read. Returns the plan, or none.
    TvirtualZoneObject* PlaceOnPlan(TsensorObject& item) const;

    // A picture that could not be loaded (or whose path was refused), as the sink is told of it.
    struct TPictureFailure {
        QString Path;
        QString Message;
    };

    // The picture of an item record's image element. With a version (panel files): the file its VALUE
    // names, when that path is confined to the project folder, else defaultName; fileName receives the
    // name kept. Without one (older layout): the Base64 text of the element, fileName untouched. A picture
    // that cannot be loaded gives a null image and is reported: added to failures when given (any thread,
    // several at once), else told to the sink (GUI thread). An empty VALUE gives a null image and leaves
    // fileName untouched.
    QImage ReadPicture(const QDomElement& imageElement, const QString& version, const QString& defaultName,
        QString& fileName, QList<TPictureFailure>* failures = nullptr) const;
    // The same for the image property of a record however read (none: no picture).
    QImage ReadPicture(const TRecordProperty* image, const QString& version, const QString& defaultName,
        QString& fileName, QList<TPictureFailure>* failures = nullptr) const;

    // The same for a fire device or a camera: its picture and the file name kept for it (the name its record
    // gave is only taken when it passes the checks above).
    void ReadSensorPicture(TsensorObject& item, const QDomElement& imageElement, const QString& version,
        QList<TPictureFailure>* failures = nullptr) const;
    void ReadSensorPicture(TsensorObject& item, const TRecordProperty* image, const QString& version,
        QList<TPictureFailure>* failures = nullptr) const;

    // How many picture files this context has decoded (monitor: each file once).
    int PictureDecodeCount() const;

private:
    TMasterObject& FMaster;
    TPanelReadSink& FSink;
    QString FWorkFolder;
    // Loaders read pictures on their own threads, several at once.
    mutable QMutex FPicturesLock;
    mutable TPictureCache FPictures;
};
