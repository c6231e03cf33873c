/*
 * Builds short select statements, runs them on the caller's connection and hands one value back
 * through a QVariant out parameter. The maximum goes through the general single-value read, while
 * next ids come from the connection itself.
 */
#include "DbUtils.h"

namespace norvane::server {

void ConnSelectValue(n47::Tk47AdoConnection &conn, const QString &table, const QString &expr,
                     QVariant &result, const QString &criteria)
{
    db::Connection *c = conn.Connection();
    if (!c)
        return;
    // Assigned before the query, so no row, a NULL or a caught exception all leave 0 instead of
    // the caller's old value.
    result = 0;
    QString sql = QStringLiteral("Select ") + expr + QStringLiteral(" From ") + table;
    if (!criteria.trimmed().isEmpty())
        sql += QStringLiteral(" Where (") + criteria + u')';
    try {
        const db::Result r = c->guardedQuery(sql + conn.Sql().limit(1));
        if (!r.isEmpty() && !r.value(0, 0).isNull())
            result = r.value(0, 0);
    } catch (const std::exception &) {
        // Ignored by design: the caller takes the neutral 0.
    }
}

void ConnSelectMax(n47::Tk47AdoConnection &conn, const QString &table, const QString &field,
                   QVariant &result, const QString &criteria)
{
    // Max over no matching rows yields one row holding NULL, which ConnSelectValue turns into 0.
    ConnSelectValue(conn, table,
                    QStringLiteral("Max (") + field + QStringLiteral(") As The_Max_Value"), result,
                    criteria);
}

void ConnGetNextID(n47::Tk47AdoConnection &conn, const QString &table, const QString &field,
                   QVariant &result, const QString &criteria)
{
    if (!conn.Connected())
        return;
    // Nothing is caught here, unlike in ConnSelectValue: an exception from GetNextID reaches the
    // caller, with no 0 put in its place.
    result = conn.GetNextID(table, field, criteria);
}

void AddUserLog(n47::Tk47AdoConnection &, int, int, const QString &)
{}

} // namespace norvane::server
