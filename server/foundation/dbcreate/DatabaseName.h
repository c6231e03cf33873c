#pragma once
// Names of new databases as a user types them in the connection wizard. A name becomes a file
// name (SQLite, under the home's Data folder), a section of Database.ini and a PostgreSQL
// identifier, so only a safe set of characters is accepted; SQL always quotes it as an
// identifier besides.
#include <QString>

namespace norvane::dbcreate {

// Empty when the name is acceptable, else the reason in the application's language.
// Accepted: 1 to 63 UTF-8 bytes of letters (Arabic included), digits, '_' and '-', beginning
// with a letter or '_'; not one of PostgreSQL's own databases (postgres, template0, template1).
QString checkDatabaseName(const QString &name);
inline bool isValidDatabaseName(const QString &name)
{
    return checkDatabaseName(name).isEmpty();
}

} // namespace norvane::dbcreate
