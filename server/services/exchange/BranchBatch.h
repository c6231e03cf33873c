#pragma once
// The statements a branch sends in its change logs (SQL_Batch of Items_Log and of the stock log):
// the importers run only what BranchBatchAllowed lets through.
//
//   RunBranchBatch(conn, "Update [Items_stock] Set Qty_in = 3 Where Item_id = '7'");
#include "platform/db/Connection.h"

#include <QString>

namespace norvane::exchange {

// True for one INSERT, UPDATE or DELETE on one of the tables the item and stock logs record
// (LUnit, Items, IGroups, Items_alter, Items_asm, Items_Barcode, Items_prices, Items_units,
// Items_stock; the name may stand in brackets): no ';' outside quotes (a last one closing the
// statement aside), no comment. Anything else, DDL included, is refused.
bool BranchBatchAllowed(const QString &statement);

// The statement with the brackets around names removed (quoted texts kept as they are) and a
// closing ';' dropped.
QString BranchBatchStatement(const QString &statement);

// Runs an allowed statement on the connection under the client rules (the session's own while a
// call runs, an ordinary user's otherwise), so that it cannot read a password column. Throws
// db::Error for a refused or failing statement.
void RunBranchBatch(db::Connection &conn, const QString &statement);

} // namespace norvane::exchange
