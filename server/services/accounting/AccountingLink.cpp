/*
 * Resolves a data source name to connection parameters and opens connections there that refuse
 * writes. ConnectTOBrisoltDB runs the steps in order: parameters first, then the server's own
 * connection, then the factory, which reuses the same parameters. The factory is set last, so a
 * name or connection that fails never reaches it.
 */
#include "server/services/accounting/AccountingLink.h"

#include "library/components/core/IniFile.h"
#include "server/foundation/datasource/DataSource.h"
#include "server/foundation/sessionmodule/SessionModule.h"
#include "server/foundation/utils/ServerUtils.h"

namespace norvane::accounting {

db::ConnectParams AccountingParams(const QString &dataSource)
{
    const QString name = dataSource.trimmed();
    if (name.isEmpty() || !n47::IniFile(server::DatabaseIniFile()).sectionExists(name))
        throw db::Error(QStringLiteral("The accounting data source \"%1\" does not exist in "
                                       "Database.ini")
                            .arg(name));
    // ReadDBSettings answers true only for the legacy settings; the section exists here.
    server::TRvConnectionSettings settings;
    settings.ReadDBSettings(name);
    db::ConnectParams params = settings.connectParams();
    // The accounting database must exist: it is never created from here.
    params.create = false;
    return params;
}

void MakeReadOnly(db::Connection &conn)
{
    // Both statements act on the current session and not on the database, so a new connection has
    // to be given its own.
    conn.exec(conn.engine() == db::Engine::SQLite
                  ? QStringLiteral("PRAGMA query_only = ON")
                  : QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
}

std::unique_ptr<db::Connection> OpenAccountingDatabase(const db::ConnectParams &params)
{
    std::unique_ptr<db::Connection> conn = db::Connection::open(params);
    MakeReadOnly(*conn);
    return conn;
}

void ConnectTOBrisoltDB(server::TDM &dm, const shared::TAppSetupDataRec &setup)
{
    if (!setup.LinkToAccounts)
        return;
    dm.ConnAccount.Close();
    const db::ConnectParams params = AccountingParams(setup.AccountsPath);
    dm.ConnAccount.SetConnectParams(params);
    dm.ConnAccount.Open();
    try {
        // A connection that could not be made read-only must not stay open for writing, so it is
        // closed before the error goes on.
        MakeReadOnly(*dm.ConnAccount.Connection());
    } catch (...) {
        dm.ConnAccount.Close();
        throw;
    }
    // The lambda outlives this call and therefore holds its own copy of params.
    services::setAccountingConnectionFactory([params] { return OpenAccountingDatabase(params); });
    server::WriteLogLine(QStringLiteral("Accounting database: ")
                         + dm.ConnAccount.ConnectionString());
}

} // namespace norvane::accounting
