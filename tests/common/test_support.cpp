#include "test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace vantor::test {

bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > timeout.count())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

LocaleGuard::LocaleGuard(const QLocale& locale) : FPrevious(QLocale())
{
    QLocale::setDefault(locale);
}

LocaleGuard::~LocaleGuard()
{
    QLocale::setDefault(FPrevious);
}

QLocale commaLocale()
{
    return QLocale(QLocale::German, QLocale::Germany);
}

QLocale pointLocale()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

} // namespace vantor::test
