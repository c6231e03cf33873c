#pragma once
// A data source of Database.ini that names a test's database (SQLite: the file Data/test.db of
// the test's home; PostgreSQL: the test database with the test server's password file). Header
// only; a test that includes it links server_datasource.
#include "server/foundation/datasource/DataSource.h"
#include "tests/support/TestDatabase.h"

namespace norvane::test {

inline server::TRvConnectionSettings describeTestDatabase(const TestDatabase &db,
                                                          const QString &description)
{
    using namespace norvane::server;
    const db::ConnectParams p = db.params();
    TRvConnectionSettings s;
    s.DatabaseName = db.databaseName();
    s.Description = description;
    if (p.engine == db::Engine::SQLite) {
        s.EngineType = etAccess;
        s.DataPath = QStringLiteral("Data/");
    } else {
        s.EngineType = etSQLServer;
        s.ConnectionType = dbctClient;
        s.ServerName = p.host;
        s.Port = p.port;
        s.SQLUsr = p.user;
        s.PasswordFile = p.passFile;
    }
    return s;
}

} // namespace norvane::test
