/*
 * Registers state methods by id and runs one step at a time: process calls the current state's
 * method and switches to the id it returns, with 0 meaning stay.
 */
#include "camera_link/base_statemachine.h"

#include "model/services/vantor_error.h"

void TBaseStatemachine::addState(int id, TStateMethod method)
{
    // emplace leaves an existing entry untouched, so a duplicate id keeps its first method and
    // only the throw reports it.
    if (!fStateList.emplace(id, std::move(method)).second)
        throw EVantorError(
            QStringLiteral("%1.addState - Add failed, duplicate state %2").arg(ClassName()).arg(id));
}

void TBaseStatemachine::process()
{
    const int state = currentState();
    const auto found = fStateList.find(state);
    if (found == fStateList.end())
        throw EVantorError(
            QStringLiteral("%1.process failed - Unknown state %2").arg(ClassName()).arg(state));
    const int next = found->second();
    if (next != 0)
        setCurrentState(next);
}
