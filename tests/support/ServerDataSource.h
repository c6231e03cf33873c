#pragma once
// A test database as the data source of a norvane-server home: Database.ini names it (the SQLite
// file Data/<name>.db of the home, or the PostgreSQL database with the cluster's password file),
// and the returned text is the section of norvane-server.ini that chooses it. Header only.
#include "library/components/core/WireText.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestDatabase.h"

namespace norvane::test {

inline QString writeDataSource(const TestDatabase &database)
{
    const QString name = database.databaseName();
    const db::ConnectParams &p = database.params();
    const QString source =
        database.engine() == db::Engine::SQLite
            ? QStringLiteral("[%1]\nDescription=test\nEngine=1\n").arg(name)
            : QStringLiteral("[%1]\nDescription=test\nEngine=2\nConnectionType=1\n"
                             "Persist_Security_Info=0\nServerName=%2\nPort=%3\nSQLUsr=%4\n"
                             "PasswordFile=%5\n")
                  .arg(name, n47::EncryptStr(p.host), QString::number(p.port),
                       n47::EncryptStr(p.user), qEnvironmentVariable("PGPASSFILE"));
    writeFile(database.home().file(QStringLiteral("Database.ini")),
              QStringLiteral("[Data Sources]\n%1=0\n").arg(name) + source);
    return QStringLiteral("[Connection]\nDataSource=%1\n").arg(name);
}

} // namespace norvane::test
