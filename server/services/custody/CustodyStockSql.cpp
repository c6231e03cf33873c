/*
 * Describes the custody tables to the shared engines and builds the SQL text the custody calls
 * run. The table descriptions fix the order of the key columns, and the key lists built by
 * CustodyHolder and Position follow that same order, so a column moved here must move there too.
 * Fixed statements are constants, while those that depend on the database dialect, the columns to
 * set or the expiry setting are built by functions. Department and employee may be null in
 * document lines, so the statements that compare lines with stock read null as 0.
 */
#include "server/services/custody/CustodyStockSql.h"

namespace norvane::services::custodystock::sql {

engines::PositionTable custodyStock()
{
    return {QStringLiteral("Custody_stock"),
            {QStringLiteral("Store_id"), QStringLiteral("Firm_id"), QStringLiteral("Emp_id"),
             QStringLiteral("Custody_id"), QStringLiteral("Batch_id"),
             QStringLiteral("Exp_date")}};
}

engines::LedgerTable custodyLedger()
{
    return {QStringLiteral("Custody_ledger"),
            {QStringLiteral("Store_id"), QStringLiteral("Firm_id"), QStringLiteral("Emp_id"),
             QStringLiteral("Custody_id")}};
}

// Ties headers, lines, stock and ledger together for DocumentWalker. A document is addressed by
// five values in this order: store, department, employee, type and number.
engines::DocumentTables custodyDocuments()
{
    engines::DocumentTables t;
    t.header = QStringLiteral("Custody_Trans_a");
    t.lines = QStringLiteral("Custody_Trans_b");
    t.document = {QStringLiteral("Store_id"), QStringLiteral("Firm_id"), QStringLiteral("Emp_id"),
                  QStringLiteral("Trans_type"), QStringLiteral("Trans_id")};
    t.position = custodyStock().keys;
    t.ledger = custodyLedger().keys;
    // The first three columns of both the position key and the ledger key are the holder. The
    // walker overwrites exactly these when a step posts to the other holder, so both keys must
    // keep starting with them.
    t.holderColumns = 3;
    t.stock = custodyStock();
    t.ledgerTable = custodyLedger();
    return t;
}

// The column order matters: CustodyWork::itemName reads column 0 for Arabic and column 1
// otherwise.
const QString CustodyNames =
    QStringLiteral("SELECT Name_a, Name_e FROM Custody_List WHERE Custody_id = ?");
const QString CustodyCount =
    QStringLiteral("SELECT COUNT(*) FROM Custody_List WHERE Custody_id = ?");
const QString CustodyUnitCount =
    QStringLiteral("SELECT COUNT(*) FROM Custody_List WHERE Custody_id = ? AND Unit_id = ?");
// Parameters follow Position::key(). A missing position gives no row, which a caller can tell from
// a row holding 0 and 0.
const QString PositionRow = QStringLiteral(
    "SELECT COALESCE(Qty_in, 0), COALESCE(Qty_out, 0) FROM Custody_stock WHERE Store_id = ?"
    " AND Firm_id = ? AND Emp_id = ? AND Custody_id = ? AND Batch_id = ? AND Exp_date = ?");

} // namespace norvane::services::custodystock::sql

namespace norvane::services::custodystock::sql {

namespace {

// The holder position columns shared by the stock and the lines.
const QStringList PositionKeys = {QStringLiteral("Store_id"), QStringLiteral("Firm_id"),
                                  QStringLiteral("Emp_id"),   QStringLiteral("Custody_id"),
                                  QStringLiteral("Batch_id"), QStringLiteral("Exp_date")};

// Builds the join condition of two aliases over the six position columns, treating null and 0 as
// the same value.
QString joined(const QString &left, const QString &right)
{
    QStringList parts;
    for (const QString &k : PositionKeys)
        parts << QStringLiteral("COALESCE(%1.%3, 0) = COALESCE(%2.%3, 0)").arg(left, right, k);
    // Index 3 is Custody_id in PositionKeys. Its condition is replaced by a plain comparison
    // because the item is text and does not fit the numeric default 0; reordering the list would
    // replace the wrong column.
    parts[3] = QStringLiteral("%1.Custody_id = %2.Custody_id").arg(left, right);
    return parts.join(QStringLiteral(" AND "));
}

} // namespace

// Covers the whole store, whoever the holder is, and includes both end dates. With 20 issued and 3
// received the answer is 17; with no lines it is 0.
const QString Consumed = QStringLiteral(
    "SELECT COALESCE(SUM(COALESCE(Qty_out, 0) - COALESCE(Qty_in, 0)), 0) FROM Custody_Trans_b"
    " WHERE Store_id = ? AND Trans_type = 7 AND Custody_id = ? AND Trans_date >= ?"
    " AND Trans_date <= ? AND Deleted = 0");
const QString BatchPrices = QStringLiteral(
    "SELECT Purch_Price, Sales_Price FROM Custodys_prices WHERE Custody_ID = ? AND Unit_Id = ?"
    " AND Batch_Id = ? AND Exp_date = ?");
const QString UnitPrices =
    QStringLiteral("SELECT Cost, Price FROM Custodys_units WHERE Custody_ID = ? AND Unit_id = ?");

// The six values are always bound, but `columns` decides what an existing row takes over. With
// only Purch_Price, an existing row keeps its Sales_Price, while a new row gets both prices. The
// list must not be empty, since SET needs at least one assignment, and ON CONFLICT needs a unique
// key on the four named columns.
QString savePrices(const QStringList &columns)
{
    QStringList set;
    for (const QString &c : columns)
        set << c + QStringLiteral(" = excluded.") + c;
    return QStringLiteral("INSERT INTO Custodys_prices (Custody_ID, Unit_Id, Batch_Id, Exp_date,"
                          " Purch_Price, Sales_Price) VALUES (?, ?, ?, ?, ?, ?)"
                          " ON CONFLICT (Custody_ID, Unit_Id, Batch_Id, Exp_date) DO UPDATE SET ")
           + set.join(QStringLiteral(", "));
}

// A line of 10 with old size 4 and new size 6 becomes 10 * 6 / 4 = 15. Deleted lines are rescaled
// too, as the condition looks only at unit and item.
QString rescaleLines(const db::Dialect &sql)
{
    // Multiplying first keeps the precision that dividing first would lose.
    return QStringLiteral("UPDATE Custody_Trans_b SET Qty_in = ")
           + sql.money(QStringLiteral("Qty_in * ? / ?")) + QStringLiteral(", Qty_out = ")
           + sql.money(QStringLiteral("Qty_out * ? / ?"))
           + QStringLiteral(", Unit_qty = ? WHERE Unit_id = ? AND Custody_id = ?");
}

QString stockProblems(const db::Dialect &sql)
{
    // Received: additions, adjustments, transfers, hand-overs (1, 3, 4, 5) and returns (8);
    // issued: outlays, adjustments, transfers (2, 3, 4), 7 and returns to the source (6).
    const QString totals = QStringLiteral(
        "SELECT Store_id, COALESCE(Firm_id, 0) AS Firm_id, COALESCE(Emp_id, 0) AS Emp_id,"
        " Custody_id, Batch_id, Exp_date,"
        " SUM(CASE WHEN Trans_type IN (1, 3, 4, 5, 8) THEN COALESCE(Qty_in, 0) ELSE 0 END)"
        " AS Lines_in,"
        " SUM(CASE WHEN Trans_type IN (2, 3, 4, 6, 7) THEN COALESCE(Qty_out, 0) ELSE 0 END)"
        " AS Lines_out"
        " FROM Custody_Trans_b WHERE Deleted = 0"
        " GROUP BY Store_id, COALESCE(Firm_id, 0), COALESCE(Emp_id, 0), Custody_id, Batch_id,"
        " Exp_date");
    // The left join keeps stock rows that have no lines and compares them with 0. Lines without a
    // stock row are not found here; MissingPositions creates those rows. With 15 in and 4 out on
    // the lines against 15 and 3 in stock, the item is listed because 4 differs from 3.
    return QStringLiteral("SELECT DISTINCT s.Custody_id FROM Custody_stock s LEFT JOIN (") + totals
           + QStringLiteral(") t ON ") + joined(QStringLiteral("s"), QStringLiteral("t"))
           + QStringLiteral(" WHERE ") + sql.money(QStringLiteral("COALESCE(t.Lines_in, 0)"))
           + QStringLiteral(" <> ") + sql.money(QStringLiteral("COALESCE(s.Qty_in, 0)"))
           + QStringLiteral(" OR ") + sql.money(QStringLiteral("COALESCE(t.Lines_out, 0)"))
           + QStringLiteral(" <> ") + sql.money(QStringLiteral("COALESCE(s.Qty_out, 0)"))
           + QStringLiteral(" ORDER BY s.Custody_id");
}

// DISTINCT works on the values after COALESCE, so lines with a null and a 0 department share one
// new row. Deleted lines also count as using a position.
const QString MissingPositions = QStringLiteral(
    "INSERT INTO Custody_stock (Store_id, Firm_id, Emp_id, Custody_id, Batch_id, Exp_date,"
    " Qty_in, Qty_out, Qty_book)"
    " SELECT DISTINCT b.Store_id, COALESCE(b.Firm_id, 0), COALESCE(b.Emp_id, 0), b.Custody_id,"
    " b.Batch_id, b.Exp_date, 0, 0, 0 FROM Custody_Trans_b b WHERE NOT EXISTS (SELECT 1 FROM"
    " Custody_stock s WHERE s.Store_id = b.Store_id AND COALESCE(s.Firm_id, 0) ="
    " COALESCE(b.Firm_id, 0) AND COALESCE(s.Emp_id, 0) = COALESCE(b.Emp_id, 0) AND"
    " s.Custody_id = b.Custody_id AND s.Batch_id = b.Batch_id AND s.Exp_date = b.Exp_date)");

} // namespace norvane::services::custodystock::sql

namespace norvane::services::custodystock::sql {

QString sheetBalance(bool exact)
{
    QString text = QStringLiteral(
        "SELECT COALESCE(SUM(COALESCE(s.Qty_in, 0) - COALESCE(s.Qty_out, 0)), 0)"
        " FROM CustodyStock_a a JOIN Custody_stock s ON s.Store_id = a.Store_id"
        " AND s.Firm_id = COALESCE(a.Firm_id, 0) AND s.Emp_id = COALESCE(a.Emp_id, 0)"
        " WHERE a.Store_id = ? AND a.Trans_id = ? AND s.Custody_id = ?");
    // The two conditions go last so that batch and expiry can simply be appended to the
    // parameters. Without them the balance adds up all batches: 12 - 2 and 5 - 0 give 15.
    if (exact)
        text += QStringLiteral(" AND s.Batch_id = ? AND s.Exp_date = ?");
    return text;
}

} // namespace norvane::services::custodystock::sql
