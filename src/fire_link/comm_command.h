#pragma once
// One command of a fire job: its own GUID and the operation it runs, which it owns.
#include "fire_link/operation.h"

#include <QUuid>

#include <memory>

class TLogFile;

class TCommcommand {
public:
    TCommcommand(const QUuid& ID, std::unique_ptr<TOperation> Operation)
        : FID(ID)
        , FOperation(std::move(Operation))
    {
    }

    const QUuid& ID() const { return FID; }
    TOperation* Operation() const { return FOperation.get(); }

private:
    QUuid FID;
    std::unique_ptr<TOperation> FOperation;
};
