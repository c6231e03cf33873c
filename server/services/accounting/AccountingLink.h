#pragma once
// The link to the accounting database: AccountsPath names a data source of the server's
// Database.ini (an SQLite file or a PostgreSQL database holding the Accounts table; a password
// only in the data source's 0600 password file). The link is read-only: the server's own
// connection ConnAccount (the options window's lists and the account picker) and one connection
// per session for the account providers.
#include "common/settings/SetupRecord.h"
#include "platform/db/Connection.h"
#include "server/foundation/startup/TDM.h"

#include <memory>

namespace norvane::accounting {

// Where the data source of that name connects, read-only. Throws db::Error when Database.ini
// has no such data source.
db::ConnectParams AccountingParams(const QString &dataSource);

// Makes an open connection refuse every write.
void MakeReadOnly(db::Connection &conn);

// A new read-only connection to the accounting database. Throws db::Error.
std::unique_ptr<db::Connection> OpenAccountingDatabase(const db::ConnectParams &params);

// With the link on: closes dm.ConnAccount, opens it read-only on the data source AccountsPath
// names and lets every session's account providers open their own connection there. Does
// nothing with the link off. Open errors raise (db::Error).
void ConnectTOBrisoltDB(server::TDM &dm, const shared::TAppSetupDataRec &setup);

} // namespace norvane::accounting
