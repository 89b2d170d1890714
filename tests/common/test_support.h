#pragma once
// Small helpers shared by the test programs.
#include <QLocale>
#include <QString>

#include <chrono>
#include <functional>

namespace vantor::test {

// Runs the Qt event loop until pred() holds or the time-out passes; returns pred().
bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Pins the default locale for the lifetime of the guard (tests never depend on the machine's locale).
class LocaleGuard {
public:
    explicit LocaleGuard(const QLocale& locale);
    ~LocaleGuard();
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

private:
    QLocale FPrevious;
};

// A German locale (decimal comma) and a US English one (decimal point).
QLocale commaLocale();
QLocale pointLocale();

} // namespace vantor::test
