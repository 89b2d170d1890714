#pragma once
// The site's SMTP account in the smtp table: the newest row is the one in force. Saving an account
// makes it the newest row in one transaction, so the row saved is always the row read next. The
// password travels as the string cipher's text, as the table stores it.
#include "model/services/email_settings.h"

#include <QSqlDatabase>

class TSmtpAccountStore {
public:
    TSmtpAccountStore() = delete;

    // Fills the account fields of settings from the row with the highest id; false (settings untouched)
    // when the table is empty. Raises EVantorError on a database failure.
    static bool LoadNewest(QSqlDatabase& db, TEmailSettings& settings);
    // Writes the account as the newest row, replacing every row of the same host. Raises EVantorError on
    // a database failure; nothing is changed then.
    static void Save(QSqlDatabase& db, const TEmailSettings& settings);
    // Whether the account logs in over a link without encryption (its password would travel readable).
    static bool LoginUnencrypted(const TEmailSettings& settings);
};
