#pragma once
// One option of the Options table: the row of that user and name (the name compared without
// case) gets the value as text, or a row is added. User -1 stands for all users. Shows nothing;
// a database failure is raised to the caller, whose import it fails.
//
//   WriteOption(conn, "Items_Log_P_ID", 11, -1);
#include "platform/db/Connection.h"

#include <QString>
#include <QVariant>

namespace norvane::exchange {

void WriteOption(db::Connection &conn, const QString &Option_name, const QVariant &Value,
                 qint32 User_id);

} // namespace norvane::exchange
