#include "server/services/stock/StockSql.h"

namespace norvane::services::stock::sql {

engines::PositionTable itemsStock()
{
    return {QStringLiteral("Items_stock"),
            {QStringLiteral("Store_id"), QStringLiteral("Item_id"), QStringLiteral("Batch_id"),
             QStringLiteral("Exp_date")}};
}

engines::LedgerTable itemsLedger()
{
    return {QStringLiteral("Items_ledger"),
            {QStringLiteral("Store_id"), QStringLiteral("Item_id")}};
}

const QString ItemIsAssembled = QStringLiteral("SELECT Is_asm FROM Items WHERE Item_id = ?");
const QString Components = QStringLiteral("SELECT Asm_id, Qty FROM Items_asm WHERE Item_id = ?"
                                          " ORDER BY Asm_id");
const QString ItemNames = QStringLiteral("SELECT Name_a, Name_e FROM Items WHERE Item_id = ?");
const QString UpdateUnitCost =
    QStringLiteral("UPDATE Items_units SET Cost = ? WHERE Item_id = ? AND Unit_id = ?");
const QString PositionRow = QStringLiteral(
    "SELECT COALESCE(Qty_in, 0), COALESCE(Qty_out, 0) FROM Items_stock WHERE Store_id = ?"
    " AND Item_id = ? AND Batch_id = ? AND Exp_date = ?");

} // namespace norvane::services::stock::sql
