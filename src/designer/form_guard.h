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

// The guard around a window pane's handler: whatever it raises is logged under its name, never passed on
// into Qt's event loop.
inline void GuardedStep(const char* where, const std::function<void()>& step)
{
    try {
        step();
    } catch (...) {
        TVantorLog::Caught(where);
    }
}
