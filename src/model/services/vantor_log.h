#pragma once
// Log lines of code that has no log file of its own: they go to the Qt logging category "vantor",
// which each program routes to its main log. Code that holds a TLogFile writes there instead.
#include <QLoggingCategory>
#include <QString>

#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcVantor)

class TVantorLog {
public:
    // Writes "<where>: <what>" as a warning. Never raises: it is called from catch blocks.
    static void Warning(const char* where, const QString& what) noexcept;
    // Inside a catch block: writes "<where>: <message> (<class>)" for the exception being handled, so
    // that nothing caught is dropped without a trace.
    static void Caught(const char* where) noexcept;
    // "<message> (<class>)" of an exception, for a line written to a log file of one's own.
    static QString Describe(const std::exception_ptr& error = std::current_exception());
};
