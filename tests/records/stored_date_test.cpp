// Stored dates count the local wall clock as if it were UTC, under any time zone.
#include "model/services/local_clock.h"
#include "records/event_log_thread.h"
#include "records/scoped_connection.h"
#include "records/stored_date.h"
#include "records/vantor_database.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>

namespace {

class TZGuard {
public:
    explicit TZGuard(const char* tz)
    {
        const char* old = std::getenv("TZ");
        FHad = old != nullptr;
        if (FHad)
            FOld = old;
        setenv("TZ", tz, 1);
        tzset();
        TLocalClock::Forget();
    }
    ~TZGuard()
    {
        if (FHad)
            setenv("TZ", FOld.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        TLocalClock::Forget();
    }

private:
    bool FHad = false;
    std::string FOld;
};

} // namespace

TEST(StoredDate, WallClockSecondsUnderAnyTimeZone)
{
    {
        TScopedConnection con(QStringLiteral("setup"));
        TVantorDatabase::create_db(con.Database(), TProgramMode::Monitor);
    }
    const char* zones[] = { "UTC", "America/New_York", "Asia/Kathmandu", "Pacific/Chatham", "Europe/Berlin" };
    for (const char* zone : zones) {
        SCOPED_TRACE(zone);
        TZGuard tz(zone);
        // Noon on 1 January 2020, local time: 18262 days and 12 hours after 1970-01-01 00:00.
        const QDateTime noon(QDate(2020, 1, 1), QTime(12, 0, 0, 999));
        EXPECT_EQ(TStoredDate::FromDateTime(noon), 1577880000);
        EXPECT_EQ(TStoredDate::FromDateTime(noon.toUTC()), 1577880000) << "the same moment given in UTC";
        EXPECT_EQ(TStoredDate::ToDateTime(1577880000), QDateTime(QDate(2020, 1, 1), QTime(12, 0)));

        // The cheap clock of logs and journal reads the zone's offset as the system does.
        const QDateTime clock = TLocalClock::Now();
        EXPECT_EQ(clock.offsetFromUtc(), QDateTime::currentDateTime().offsetFromUtc());
        EXPECT_LE(std::abs(clock.secsTo(QDateTime::currentDateTime())), 1);

        // A journalled row carries the wall clock: stored minus real UTC seconds is the zone's offset.
        TEventLogThread::Journal("", "P", "Z", "D", "", "FIRE", false, 0);
        ASSERT_TRUE(TEventLogThread::WaitUntilWritten(10000));
        const qint64 utcNow = QDateTime::currentSecsSinceEpoch();
        const int offset = QDateTime::currentDateTime().offsetFromUtc();
        TScopedConnection con(QStringLiteral("check"));
        QSqlQuery q(con.Database());
        TVantorDatabase::Exec(q, "SELECT create_date FROM logs ORDER BY id DESC LIMIT 1");
        ASSERT_TRUE(q.next());
        EXPECT_NEAR(double(q.value(0).toLongLong() - utcNow), double(offset), 3.0);
    }
}
