#pragma once
// Splitting an SQL script into statements, and its shape without values.
#include <QString>
#include <QStringList>

namespace norvane::db {

// The statements of a script separated by ';'. A ';' inside a quoted text ('...'), a quoted
// name ("...") or a comment (-- to the end of the line, /* ... */) does not separate. Each
// statement is trimmed; empty ones are left out.
QStringList splitSqlScript(const QString &script);

// The statement with its literal values left out, for logs: quoted texts become '?', numbers
// ?, comments a blank; names (quoted or not) stay.
QString statementShape(const QString &sql);

} // namespace norvane::db
