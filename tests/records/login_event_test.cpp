// The login's event row.
#include "records/event_type_manager.h"
#include "records/login_event.h"
#include "records/scoped_connection.h"
#include "records/vantor_database.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

TEST(LoginEvent, RowNeedsNoConfirmationAndIsConfirmedByTheUserNow)
{
    // The test only runs in a process of its own; otherwise, types read by an earlier test would
    // hide the table made here.
    if (!vantor::test::InOwnProcess())
        return; // the event types are read once per process
    {
        TScopedConnection con(QStringLiteral("setup"));
        QSqlQuery q(con.Database());
        // Only the four columns the event types are read from are created, with type 11 described
        // as Login.
        TVantorDatabase::Exec(q,
            "CREATE TABLE EventType (etId INTEGER, etDescription TEXT, etLogRowColor "
            "INTEGER, etLogRowTextColor INTEGER)");
        TVantorDatabase::Exec(q, "INSERT INTO EventType VALUES (3, 'fire', 0, 0), (11, 'Login', 0, 0)");
    }
    // Going one second back gives slack, so the check still holds if the row's date drops the
    // milliseconds.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // The user name carries non-ASCII letters and quotes, and it must come back unchanged as
    // ConfirmedBy.
    const auto row = TLoginEvent::MakeRow("Zoë \"admin\"", "Anmeldung");
    EXPECT_FALSE(row->BothLogs());
    EXPECT_EQ(row->EventType(), 11);
    EXPECT_EQ(row->ConfirmedBy(), "Zoë \"admin\"");
    EXPECT_EQ(row->EventState(), "Anmeldung");
    EXPECT_GE(row->ConfirmedDate(), before);
    EXPECT_FALSE(row->ConfirmedOn().isEmpty());
    EXPECT_FALSE(row->Confirmed()) << "the event list marks it confirmed when it takes it";
    // An empty translated text falls back to Login as the event state.
    EXPECT_EQ(TLoginEvent::MakeRow("u", QString())->EventState(), "Login")
        << "the text without a translation";
}
