#pragma once
// One reply of the fire link: the result or the error of a job (or of a difference a poller found),
// with the job's identity and the site objects concerned. Whoever takes a reply out of a queue owns it.
#include "fire_link/comm_error.h"
#include "fire_link/operation.h"
#include "fire_link/result.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <memory>

class TPanelObject;
class TsensorObject;
class TvirtualZoneObject;
class TzoneObject;

class TBulkReply {
public:
    QUuid ID = QUuid::createUuid();
    std::unique_ptr<TOperation> Operation;
    // The result of an OK reply, or the error of an error reply.
    std::unique_ptr<Tresult> CommResult;
    std::unique_ptr<TCommError> Error;
    QDateTime CreateTime;
    // Not owned.
    TsensorObject* Sensor = nullptr;
    TzoneObject* Zone = nullptr;
    TvirtualZoneObject* VirtualZone = nullptr;
    TPanelObject* Panel = nullptr;
    QString OperationName;
};
