#pragma once
// A fire job: operations run in order by one executor, and the site objects the job concerns. The
// pollers also keep jobs as templates for the replies they make, and never run them.
#include "fire_link/comm_command.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <memory>
#include <vector>

class TPanelObject;
class TsensorObject;
class TvirtualZoneObject;
class TzoneObject;

class TBulkCommand {
public:
    TBulkCommand();
    explicit TBulkCommand(std::vector<std::unique_ptr<TCommcommand>> Commands);
    TBulkCommand(const TBulkCommand&) = delete;
    TBulkCommand& operator=(const TBulkCommand&) = delete;

    // A job of one operation (the usual case): T type, name, log, the device and the register access.
    static std::unique_ptr<TBulkCommand> Single(std::int32_t T, TOperationsEnum name, TLogFile* log,
        TsensorObject* sensor, const std::shared_ptr<TcommParams>& commParams,
        std::unique_ptr<ToperationParams> params);

    const std::vector<std::unique_ptr<TCommcommand>>& Commands() const { return FCommands; }
    void Add(std::unique_ptr<TOperation> operation);
    const QUuid& ID() const { return FID; }
    const QDateTime& CreateTime() const { return FCreateTime; }

    // The site objects concerned; not owned.
    TsensorObject* Sensor = nullptr;
    TzoneObject* Zone = nullptr;
    TvirtualZoneObject* VirtualZone = nullptr;
    TPanelObject* Panel = nullptr;

    // An operator's command: the language key and the English text of its name, which the operator sees
    // when it is not carried out. Empty for the link's own jobs.
    QString CommandKey;
    QString CommandName;
    bool IsOperatorCommand() const { return !CommandName.isEmpty(); }

    bool IgnoreCommand() const { return FIgnoreCommand; }
    void SetIgnoreCommand(bool value) { FIgnoreCommand = value; }
    bool HasPriority() const;
    bool HasNormal() const;
    // The name of the last operation ("" for a job without operations).
    QString LastOperationName() const;

private:
    std::vector<std::unique_ptr<TCommcommand>> FCommands;
    QUuid FID;
    QDateTime FCreateTime;
    bool FIgnoreCommand = false;
};
