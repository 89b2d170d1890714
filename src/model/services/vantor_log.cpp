#include "model/services/vantor_log.h"

#include "model/services/thread_base.h"

#include <cstdio>

Q_LOGGING_CATEGORY(lcVantor, "vantor")

namespace {

// The last resort when even a log line cannot be formed (out of memory): a fixed text, no allocation.
void lineLost(const char* where) noexcept
{
    std::fprintf(stderr, "vantor: %s: a log line could not be written\n", where);
}

} // namespace

void TVantorLog::Warning(const char* where, const QString& what) noexcept
{
    try {
        qCWarning(lcVantor, "%s: %s", where, qUtf8Printable(what));
    } catch (...) {
        lineLost(where);
    }
}

void TVantorLog::Caught(const char* where) noexcept
{
    try {
        Warning(where, Describe());
    } catch (...) {
        lineLost(where);
    }
}

QString TVantorLog::Describe(const std::exception_ptr& error)
{
    if (!error)
        return QStringLiteral("no exception");
    return TVantorThreadBase::ExceptionMessage(error) + QStringLiteral(" (")
        + TVantorThreadBase::ExceptionClassName(error) + QLatin1Char(')');
}
