#pragma once
// The guard around a designer form's handlers: whatever a handler raises is logged under its name and,
// when it says what went wrong, shown on the form (showError); nothing is passed on into Qt's event loop.
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"

#include <QString>

#include <exception>
#include <functional>
#include <utility>

inline std::function<void()> GuardedFormStep(
    const char* where, std::function<void()> step, std::function<void(const QString&)> showError)
{
    return [where, step = std::move(step), showError = std::move(showError)] {
        try {
            step();
        } catch (const std::exception& e) {
            TVantorLog::Caught(where);
            showError(ErrorMessage(e));
        } catch (...) {
            TVantorLog::Caught(where);
        }
    };
}
