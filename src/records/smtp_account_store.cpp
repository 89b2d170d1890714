/*
 * Reads and writes the smtp table. LoadNewest copies the row with the highest id into the account
 * fields of a TEmailSettings. Save deletes every row with the same host and inserts the account
 * again, both inside one transaction. The auth and enc columns hold enumeration ordinals that are
 * range-checked when cast back.
 */
#include "records/smtp_account_store.h"

#include "model/services/vantor_error.h"
#include "records/open_scope.h"
#include "records/transaction_guard.h"
#include "records/vantor_database.h"

#include <QSqlQuery>

bool TSmtpAccountStore::LoadNewest(QSqlDatabase& db, TEmailSettings& settings)
{
    TOpenScope open(db);
    QSqlQuery q(db);
    TVantorDatabase::Exec(q,
        QStringLiteral("SELECT host, port, username, password, auth, enc, sender FROM smtp "
                       "ORDER BY id DESC LIMIT 1"));
    if (!q.next())
        return false;
    settings.SetSmtpHost(q.value(0).toString());
    settings.SetSmtpPort(q.value(1).toInt());
    settings.SetUsername(q.value(2).toString());
    settings.SetPassword(q.value(3).toString());
    const int auth = q.value(4).toInt();
    const int enc = q.value(5).toInt();
    // Ordinals outside the enumerations (a row written by something else) read as no login and as
    // TLS from the first byte: an unknown choice never turns into a plain-text connection.
    settings.SetAuthMethod(auth >= 0 && auth <= 3 ? static_cast<TSMTPAuthenticatoinMethod>(auth)
                                                  : TSMTPAuthenticatoinMethod::None);
    settings.SetEncryptType(
        enc >= 0 && enc <= 7 ? static_cast<TSMTPEncryptType>(enc) : TSMTPEncryptType::TLSv12);
    settings.SetDisplayName(q.value(6).toString());
    return true;
}

void TSmtpAccountStore::Save(QSqlDatabase& db, const TEmailSettings& settings)
{
    TOpenScope open(db);
    TTransactionGuard transaction(db);
    QSqlQuery q(db);
    // Removing same-host rows first keeps at most one row per host.
    TVantorDatabase::Exec(q, QStringLiteral("DELETE FROM smtp WHERE host = ?"), { settings.SmtpHost() });
    TVantorDatabase::Exec(q,
        QStringLiteral("INSERT INTO smtp (host, port, username, password, auth, enc, sender) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
        { settings.SmtpHost(), settings.SmtpPort(), settings.Username(), settings.Password(),
            int(settings.AuthMethod()), int(settings.EncryptType()), settings.DisplayName() });
    // Commit comes only after both statements have succeeded; an exception from either one leaves
    // the guard uncommitted.
    transaction.Commit();
}

bool TSmtpAccountStore::LoginUnencrypted(const TEmailSettings& settings)
{
    // True only for a login method other than None together with no encryption: any method with
    // TLSv12 gives false, and None with None also gives false.
    return settings.AuthMethod() != TSMTPAuthenticatoinMethod::None
        && settings.EncryptType() == TSMTPEncryptType::None;
}
