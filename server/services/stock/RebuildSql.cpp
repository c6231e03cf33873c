/*
 * Supplies the item stock's rebuild with its table data, and the repair work around it with SQL
 * text; nothing here runs a statement. itemRebuild() tells the passes which document types of
 * which table move stock, and in which direction. The other functions return statements that find
 * stock rows differing from their lines, widen them to a scope, refresh unit sizes, and clear
 * orphans and NULLs.
 */
#include "server/services/stock/RebuildSql.h"

#include "server/services/stock/StockSql.h"

namespace norvane::services::stock::sql {

namespace {

MovementSource source(Flow flow, const QString &lines, const QList<int> &types,
                      const QString &quantity)
{
    MovementSource s;
    s.flow = flow;
    s.lines = lines;
    s.types = types;
    s.quantity = quantity;
    return s;
}

} // namespace

RebuildTables itemRebuild()
{
    RebuildTables t;
    t.stock = itemsStock();
    t.ledger = itemsLedger();
    const QString transB = QStringLiteral("Trans_b");
    const QString posB = QStringLiteral("Trans_POS_b");
    const QString in = QStringLiteral("Qty_in");
    const QString out = QStringLiteral("Qty_out");
    // A transfer works twice from the same Qty_out: 5 sent from store 1 to store 3 are received by
    // store 3 through this source and issued by store 1 through type 4 in the issue list below.
    MovementSource transfer = source(Flow::TransferIn, transB, {4}, out);
    transfer.header = QStringLiteral("Trans_a");
    transfer.join = {QStringLiteral("Store_id"), QStringLiteral("Trans_type"),
                     QStringLiteral("Trans_id")};
    transfer.fromHeader = {{QStringLiteral("Store_id"), QStringLiteral("TStore_id")}};
    // A source's place in this list settles the order of groups alike in flow, date and position:
    // an issue from Trans_b is posted before one from Trans_POS_b.
    t.sources = {transfer,
                 source(Flow::Receipt, transB, {1, 3, 5, 8}, in),
                 source(Flow::Receipt, posB, {8}, in),
                 source(Flow::Issue, transB, {2, 3, 4, 6, 7}, out),
                 source(Flow::Issue, posB, {7}, out),
                 source(Flow::Booking, transB, {9}, out)};
    return t;
}

const QString FixMissedItems = QStringLiteral(
    "INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date, Qty_in, Qty_out, Qty_book)"
    " SELECT DISTINCT u.Store_id, u.Item_id, u.Batch_id, u.Exp_date, 0, 0, 0 FROM"
    " (SELECT Store_id, Item_id, Batch_id, Exp_date FROM Trans_POS_b UNION"
    " SELECT Store_id, Item_id, Batch_id, Exp_date FROM Trans_b) u WHERE NOT EXISTS"
    " (SELECT 1 FROM Items_stock s WHERE s.Store_id = u.Store_id AND s.Item_id = u.Item_id"
    " AND s.Batch_id = u.Batch_id AND s.Exp_date = u.Exp_date) ON CONFLICT DO NOTHING");

namespace {

// Each line's received and issued quantity as the stock row counts it.
const QString LineSums = QStringLiteral(
    "SELECT Store_id, Item_id, Batch_id, Exp_date,"
    " CASE WHEN Trans_type IN (1, 3, 4, 5, 8) THEN COALESCE(Qty_in, 0) ELSE 0 END AS i,"
    " CASE WHEN Trans_type IN (2, 3, 4, 6, 7, 9) THEN COALESCE(Qty_out, 0) ELSE 0 END AS o"
    " FROM Trans_b WHERE Deleted = 0 UNION ALL"
    " SELECT Store_id, Item_id, Batch_id, Exp_date,"
    " CASE WHEN Trans_type = 8 THEN COALESCE(Qty_in, 0) ELSE 0 END,"
    " CASE WHEN Trans_type = 7 THEN COALESCE(Qty_out, 0) ELSE 0 END"
    " FROM Trans_POS_b WHERE Deleted = 0");

// The text ends in an open OR, so callers may add ORDER BY or UNION, but a further AND would bind
// only to the last comparison. A stock row without lines is compared with 0.
QString problemRows(const db::Dialect &sql)
{
    return QStringLiteral("FROM Items_stock s LEFT JOIN (SELECT Store_id, Item_id, Batch_id,"
                          " Exp_date, SUM(i) AS i, SUM(o) AS o FROM (")
           + LineSums
           + QStringLiteral(") l GROUP BY Store_id, Item_id, Batch_id, Exp_date) m ON"
                            " s.Store_id = m.Store_id AND s.Item_id = m.Item_id AND"
                            " s.Batch_id = m.Batch_id AND s.Exp_date = m.Exp_date WHERE ")
           + sql.money(QStringLiteral("COALESCE(s.Qty_in, 0)")) + QStringLiteral(" <> ")
           + sql.money(QStringLiteral("COALESCE(m.i, 0)")) + QStringLiteral(" OR ")
           + sql.money(QStringLiteral("COALESCE(s.Qty_out, 0)")) + QStringLiteral(" <> ")
           + sql.money(QStringLiteral("COALESCE(m.o, 0)"));
}

} // namespace

QString problemItems(const db::Dialect &sql)
{
    return QStringLiteral("SELECT DISTINCT s.Item_id ") + problemRows(sql)
           + QStringLiteral(" ORDER BY s.Item_id");
}

// Follows the components table both ways: when P is wrong and K is made of P and Q, the scope is
// P, K and Q. A rebuild needs that, since movements of K also move P and Q, and a component left
// out would not be zeroed before they are added. UNION drops items already found, which ends the
// recursion even on a cycle.
QString problemScope(const db::Dialect &sql, const QString &table)
{
    return QStringLiteral("CREATE TEMP TABLE ") + table
           + QStringLiteral(" AS WITH RECURSIVE x (item) AS (SELECT s.Item_id ") + problemRows(sql)
           + QStringLiteral(" UNION SELECT e.b FROM x JOIN (SELECT Item_id AS a, Asm_id AS b FROM"
                            " Items_asm UNION ALL SELECT Asm_id, Item_id FROM Items_asm) e ON"
                            " e.a = x.item) SELECT item AS Item_id FROM x");
}

// Rows already at the unit's size are not touched, so a second run does not scale twice. With
// rescale, 24 stored under size 12 become 24 * 6 / 12 = 12 under size 6; an old size of 0 divides
// by 1.
QString unitRefresh(const db::Dialect &sql, const QString &table, bool rescale)
{
    QString set = QStringLiteral("Unit_qty = u.Qty");
    if (rescale) {
        // new / old: the stored quantities are in main units of the old size.
        for (const QString &c : {QStringLiteral("Qty_in"), QStringLiteral("Qty_out")}) {
            set += QStringLiteral(", ") + c + QStringLiteral(" = ")
                   + sql.money(table + u'.' + c + QStringLiteral(" * u.Qty / COALESCE(NULLIF(")
                               + table + QStringLiteral(".Unit_qty, 0), 1)"));
        }
    }
    return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + set
           + QStringLiteral(" FROM Items_units u WHERE ") + table
           + QStringLiteral(".Unit_id = u.Unit_id AND ") + table
           + QStringLiteral(".Item_id = u.Item_id AND ") + table
           + QStringLiteral(".Unit_qty <> u.Qty");
}

namespace {

// The lines whose number and type no header has; one pass over the headers, not one per line.
QString orphans(const QString &header)
{
    // Number and type are tested as a pair, without the store. NULLs in them can leave the test
    // unknown, and such a line is neither counted nor deleted.
    return QStringLiteral(
               " WHERE (Trans_id, Trans_type) NOT IN (SELECT Trans_id, Trans_type FROM ")
           + header + u')';
}

} // namespace

QString orphanCount(const QString &lines, const QString &header)
{
    return QStringLiteral("SELECT COUNT(*) FROM ") + lines + orphans(header);
}

QString orphanDelete(const QString &lines, const QString &header)
{
    return QStringLiteral("DELETE FROM ") + lines + orphans(header);
}

QStringList nullFixes()
{
    // A missing batch or expiry resets both: batch 7 without an expiry becomes batch 0, expiry 0.
    // Joins that compare these keys with = do not match a NULL, but do match 0.
    return {QStringLiteral("UPDATE Trans_b SET Qty_in = 0 WHERE Qty_in IS NULL"),
            QStringLiteral("UPDATE Trans_POS_b SET Qty_in = 0 WHERE Qty_in IS NULL"),
            QStringLiteral("UPDATE Trans_POS_b SET Qty_in = 0 WHERE Qty_in IS NULL"),
            QStringLiteral("UPDATE Trans_b SET Qty_out = 0 WHERE Qty_out IS NULL"),
            QStringLiteral("UPDATE Trans_POS_b SET Qty_out = 0 WHERE Qty_out IS NULL"),
            QStringLiteral("UPDATE Trans_POS_b SET Exp_date = 0, Batch_id = 0"
                           " WHERE Batch_id IS NULL OR Exp_date IS NULL"),
            QStringLiteral("UPDATE Trans_b SET Exp_date = 0, Batch_id = 0"
                           " WHERE Batch_id IS NULL OR Exp_date IS NULL")};
}

} // namespace norvane::services::stock::sql
