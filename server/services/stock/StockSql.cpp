/*
 * Builds the SQL text and table descriptions that the stock service hands to its database
 * connection and to the posting engines. Fixed statements are constants, while the functions
 * assemble text where a table, a condition or a set of columns varies. Only identifiers are
 * concatenated and values go in as placeholders, so the order of the question marks is a contract
 * with the code that binds them. Result columns are likewise read by position, which makes the
 * order of a select list part of that contract.
 */
#include "server/services/stock/StockSql.h"

namespace norvane::services::stock::sql {

engines::PositionTable itemsStock()
{
    // The key order must match the values callers build: Position::key() and adaptSheet both
    // supply store, item, batch and expiry in this sequence.
    return {QStringLiteral("Items_stock"),
            {QStringLiteral("Store_id"), QStringLiteral("Item_id"), QStringLiteral("Batch_id"),
             QStringLiteral("Exp_date")}};
}

engines::LedgerTable itemsLedger()
{
    return {QStringLiteral("Items_ledger"),
            {QStringLiteral("Store_id"), QStringLiteral("Item_id")}};
}

engines::DocumentTables transDocuments()
{
    engines::DocumentTables t;
    t.header = QStringLiteral("Trans_a");
    t.lines = QStringLiteral("Trans_b");
    t.document = {QStringLiteral("Store_id"), QStringLiteral("Trans_type"),
                  QStringLiteral("Trans_id")};
    // Taken from the table descriptions instead of being spelled again, so the document keys
    // cannot drift from the tables they are posted to.
    t.position = itemsStock().keys;
    t.ledger = itemsLedger().keys;
    t.stock = itemsStock();
    t.ledgerTable = itemsLedger();
    return t;
}

// An item that is not in Items gives no row, which differs from a row holding 0;
// StockWork::itemExists relies on that difference.
const QString ItemIsAssembled = QStringLiteral("SELECT Is_asm FROM Items WHERE Item_id = ?");
const QString Components = QStringLiteral("SELECT Asm_id, Qty FROM Items_asm WHERE Item_id = ?"
                                          " ORDER BY Asm_id");
const QString ItemNames = QStringLiteral("SELECT Name_a, Name_e FROM Items WHERE Item_id = ?");
const QString UpdateUnitCost =
    QStringLiteral("UPDATE Items_units SET Cost = ? WHERE Item_id = ? AND Unit_id = ?");
// A NULL quantity reads as 0, but a position that was never stored still gives no row at all.
const QString PositionRow = QStringLiteral(
    "SELECT COALESCE(Qty_in, 0), COALESCE(Qty_out, 0) FROM Items_stock WHERE Store_id = ?"
    " AND Item_id = ? AND Batch_id = ? AND Exp_date = ?");

const QString AllGroups =
    QStringLiteral("SELECT Group_id, Parent_id FROM IGroups ORDER BY Group_id");
const QString ItemCount = QStringLiteral("SELECT COUNT(*) FROM Items WHERE Item_id = ?");
const QString ItemUnitCount =
    QStringLiteral("SELECT COUNT(*) FROM Items_units WHERE Item_id = ? AND Unit_id = ?");
// A NULL size becomes 0, which StockWork::unitSize turns down just as it does a missing row.
const QString ItemUnitSize =
    QStringLiteral("SELECT COALESCE(Qty, 0) FROM Items_units WHERE Item_id = ? AND Unit_id = ?");
const QString ItemFlags =
    QStringLiteral("SELECT Can_buy, Can_sell, Use_date FROM Items WHERE Item_id = ?");
const QString LineItemFacts = QStringLiteral(
    "SELECT Can_buy, Is_Asm, Has_VAT, Use_date, Default_Unit_id, Unit_id, Can_sell FROM Items"
    " WHERE Item_id = ?");
const QString BarcodeCount =
    QStringLiteral("SELECT COUNT(*) FROM Items_Barcode WHERE BarCode = ?");
// The one-row derived table o is what guarantees a result: if the item lacks the unit, the LEFT
// JOIN still returns a row, with the count at 0 and Qty, Cost and Price NULL. The highest price is
// NULL too when no line matches.
const QString LineUnitFacts = QStringLiteral(
    "SELECT (SELECT COUNT(*) FROM LUnit WHERE Item_id = ?),"
    " (SELECT COUNT(*) FROM Items_units WHERE Item_id = ? AND Unit_id = ?),"
    " u.Qty, u.Cost, u.Price,"
    " (SELECT MAX(Price) FROM Trans_b WHERE Item_id = ? AND Unit_id = ? AND Trans_type = 7)"
    " FROM (SELECT 1 AS One) o LEFT JOIN Items_units u ON u.Item_id = ? AND u.Unit_id = ?");

// The inner COALESCE keeps a row with one NULL side in the sum, so Qty_in 5 with Qty_out NULL
// counts as 5; the outer one gives 0 when no row matches. The table and column names go in as
// plain text and must therefore be identifiers chosen by the code.
QString storeItemBalance(bool batch, bool expiry, const QString &stock, const QString &item)
{
    QString sql = QStringLiteral("SELECT COALESCE(SUM(COALESCE(Qty_in, 0) - COALESCE(Qty_out, 0)),"
                                 " 0) FROM ")
                  + stock + QStringLiteral(" WHERE Store_id = ? AND ") + item
                  + QStringLiteral(" = ?");
    if (batch)
        sql += QStringLiteral(" AND Batch_id = ?");
    if (expiry)
        sql += QStringLiteral(" AND Exp_date = ?");
    return sql;
}

// Each line is converted before summing: 3 of a unit of 12 plus 5 of a unit of 1 give 41. A NULL
// size or quantity makes its line count as 0.
QString countedQuantity(const db::Dialect &sql, bool exact, const QString &sheetLines)
{
    QString text = QStringLiteral("SELECT ")
                   + sql.money(QStringLiteral("COALESCE(SUM(COALESCE(Unit_qty, 0) * COALESCE(Qty,"
                                              " 0)), 0)"))
                   + QStringLiteral(" FROM ") + sheetLines
                   + QStringLiteral(" WHERE Trans_id = ? AND Store_id = ? AND Item_id = ?");
    if (exact)
        text += QStringLiteral(" AND Batch_id = ? AND Exp_date = ?");
    return text;
}

// Sales of 10 with returns of 2 give 8. Both ends of the date range are included.
QString consumed(const QString &lineTable)
{
    return QStringLiteral("SELECT COALESCE(SUM(COALESCE(Qty_out, 0) - COALESCE(Qty_in, 0)), 0)"
                          " FROM ")
           + lineTable
           + QStringLiteral(" WHERE Store_id = ? AND Trans_type = 7 AND Item_id = ?"
                            " AND Trans_date >= ? AND Trans_date <= ? AND Deleted = 0");
}

// A type without matching lines has no row in the result, so a reader must take a missing type as
// zero.
const QString BonusByType = QStringLiteral(
    "SELECT Trans_type, COALESCE(SUM(Bonus_Qty), 0) FROM Trans_b WHERE Trans_type IN (5, 6, 7, 8)"
    " AND Deleted = 0 AND Item_id = ? AND Batch_id = ? AND Exp_date = ? GROUP BY Trans_type");
const QString UnitPrices =
    QStringLiteral("SELECT Cost, Price FROM Items_units WHERE Item_id = ? AND Unit_id = ?");
const QString BatchPrices = QStringLiteral(
    "SELECT Purch_Price, Sales_Price FROM Items_prices WHERE Item_id = ? AND Unit_id = ?"
    " AND Batch_ID = ? AND Exp_Date = ?");

// All six values are bound even when one price is named, because the insert needs them. With only
// Sales_Price in the list, an existing row gets the new sales price and keeps its Purch_Price. The
// list must not be empty, since SET would then have nothing after it, and the conflict clause
// needs a unique index over the four key columns.
QString savePrices(const QStringList &columns)
{
    QStringList set;
    for (const QString &c : columns)
        set << c + QStringLiteral(" = excluded.") + c;
    return QStringLiteral("INSERT INTO Items_prices (Item_id, Unit_id, Batch_ID, Exp_Date,"
                          " Purch_Price, Sales_Price) VALUES (?, ?, ?, ?, ?, ?)"
                          " ON CONFLICT (Item_id, Unit_id, Batch_ID, Exp_Date) DO UPDATE SET ")
           + set.join(QStringLiteral(", "));
}

QStringList unitSizeTables()
{
    // Keep the two tables that hold main-unit quantities in front, as the declaration identifies
    // them by position.
    return {QStringLiteral("Trans_b"),           QStringLiteral("Trans_POS_b"),
            QStringLiteral("Purchase_b"),        QStringLiteral("Purchase_b_REQ"),
            QStringLiteral("Purchase_Offers_b"), QStringLiteral("Offers_b"),
            QStringLiteral("Imported_Data_b")};
}

// When a unit grows from 12 to 24, a Qty_in of 36 becomes 36 * 24 / 12 = 72. The old size is a
// divisor and must not be zero.
QString rescaleLines(const db::Dialect &sql, const QString &table)
{
    // Multiplying first keeps the precision that dividing first would lose.
    return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET Qty_in = ")
           + sql.money(QStringLiteral("Qty_in * ? / ?")) + QStringLiteral(", Qty_out = ")
           + sql.money(QStringLiteral("Qty_out * ? / ?"))
           + QStringLiteral(", Unit_qty = ? WHERE Unit_id = ? AND Item_id = ?");
}

// Leaves the quantities as they are, unlike rescaleLines.
QString setUnitQty(const QString &table)
{
    return QStringLiteral("UPDATE ") + table
           + QStringLiteral(" SET Unit_qty = ? WHERE Unit_id = ? AND Item_id = ?");
}

} // namespace norvane::services::stock::sql
