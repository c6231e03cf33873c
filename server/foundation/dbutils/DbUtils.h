#pragma once
// The server routines that read single values and next ids on any connection, and the user
// audit log entry point.
#include "library/generations/data/adoconn/Tk47AdoConnection.h"

#include <QString>
#include <QVariant>

namespace norvane::server {

// "Select <expr> From <table> [Where (<criteria>)]": result := the first value, or the integer 0
// when there is no row or it is NULL. Errors are ignored (nothing reported or logged); a closed
// connection leaves the result untouched.
void ConnSelectValue(n47::Tk47AdoConnection &conn, const QString &table, const QString &expr,
                     QVariant &result, const QString &criteria);
// ConnSelectValue with "Max (" + field + ") As The_Max_Value".
void ConnSelectMax(n47::Tk47AdoConnection &conn, const QString &table, const QString &field,
                   QVariant &result, const QString &criteria);
// The next id of a field by the rule of Tk47AdoConnection::GetNextID (never a key twice).
// A closed connection leaves the result untouched.
void ConnGetNextID(n47::Tk47AdoConnection &conn, const QString &table, const QString &field,
                   QVariant &result, const QString &criteria);
// The server keeps no user audit log: writes nothing.
void AddUserLog(n47::Tk47AdoConnection &conn, int userId, int kind, const QString &text);

} // namespace norvane::server
