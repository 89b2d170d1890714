/*
 * Maps each operation value to the text of its own enumerator name. Operations and replies carry
 * this text, and the reply decoder compares against it.
 */
#include "fire_link/operations_enum.h"

QString OperationName(TOperationsEnum operation)
{
    switch (operation) {
    case TOperationsEnum::READ_PANEL_ADDRESS_597:
        return QStringLiteral("READ_PANEL_ADDRESS_597");
    case TOperationsEnum::READ_PANEL_ADDRESS_598:
        return QStringLiteral("READ_PANEL_ADDRESS_598");
    case TOperationsEnum::READ_GENERAL_STATE:
        return QStringLiteral("READ_GENERAL_STATE");
    case TOperationsEnum::READ_DUST:
        return QStringLiteral("READ_DUST");
    case TOperationsEnum::READ_IO:
        return QStringLiteral("READ_IO");
    case TOperationsEnum::WRITE:
        return QStringLiteral("WRITE");
    case TOperationsEnum::PANEL_WRITE:
        return QStringLiteral("PANEL_WRITE");
    case TOperationsEnum::READ_PANEL_ADDRESS_596:
        return QStringLiteral("READ_PANEL_ADDRESS_596");
    }
    // Reached only by a value outside the enum's listed enumerators, since each listed one returns
    // above; such a value gets an empty name.
    return {};
}
