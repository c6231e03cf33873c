/*
 * Saves an option as text by updating first and inserting only when the update touched no row,
 * both on the caller's connection.
 */
#include "server/services/exchange/packages/WriteOption.h"

namespace norvane::exchange {

void WriteOption(db::Connection &conn, const QString &Option_name, const QVariant &Value,
                 qint32 User_id)
{
    const QString data = Value.toString();
    const qint64 updated =
        conn.exec(QStringLiteral("Update Options Set Option_data = ? Where User_id = ? And "
                                 "Lower(Option_name) = Lower(?)"),
                  {data, User_id, Option_name});
    // The update ignores case, so saving "items_log_p_id" changes an existing "Items_Log_P_ID" and
    // adds no second row.
    if (updated == 0)
        conn.exec(QStringLiteral("Insert Into Options (User_id, Option_name, Option_data) "
                                 "Values (?, ?, ?)"),
                  {User_id, Option_name, data});
}

} // namespace norvane::exchange
