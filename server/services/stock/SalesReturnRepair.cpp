/*
 * Repairs stored sales returns in five passes that share one stockCall, one connection and one
 * progress callback. The first two passes write the line table directly, the next two go through
 * the return's line calls, and the last saves the open returns' headers again. Each pass reads its
 * list from what the passes before it left, so their order matters. A refusal in one of the last
 * three stops the rest and makes the call answer false. A separate single statement brings the
 * invoice number on return lines in step with their headers.
 */
#include "server/services/stock/SalesReturnRepair.h"

#include "common/remote/SalesReturnRecords.h"
#include "server/services/stock/CallbackProgress.h"
#include "server/services/stock/SalesReturnLines.h"
#include "server/services/stock/SalesReturnPosting.h"
#include "server/services/stock/StockWork.h"

#include <QJsonArray>

namespace norvane::services {

using namespace stock;

namespace {

const QString FixReturnsTag = QStringLiteral("[FixSalesReturns]");
const QString NumberLinesTag = QStringLiteral("[NumberSalesReturnLines]");

namespace repairSql {
// Rows are removed outright, marked Deleted or not, and without the line deletion that the later
// passes use.
const QString DropUnnumberedLines =
    QStringLiteral("DELETE FROM Trans_b WHERE Trans_type = 8 AND Trans_id = 0");
// Invoice lines whose returned quantity is negative or above what they sold.
const QString FlaggedInvoiceLines = QStringLiteral(
    "SELECT Trans_id, Row_id, COALESCE(Qty_in, 0) FROM Trans_b WHERE Trans_type = 7 AND"
    " Deleted = 0 AND (((COALESCE(Qty_out, 0) > COALESCE(Qty_in, 0)) AND ((COALESCE(Qty_out, 0)"
    " < 0) OR (COALESCE(Qty_in, 0) < 0))) OR (COALESCE(Qty_out, 0) < COALESCE(Qty_in, 0)))"
    " ORDER BY Trans_id, Row_id, Item_id, Exp_date");
// Return_id on a return line is the Row_id of the invoice line it gives back, and Serial_id on the
// return's header is the invoice number, so both are needed to find one line's returns. No returns
// sum to 0.
const QString ReturnedOfInvoiceLine = QStringLiteral(
    "SELECT COALESCE(SUM(Qty_in), 0) FROM Trans_b WHERE Trans_type = 8 AND Deleted = 0 AND"
    " Return_id = ? AND Trans_id IN (SELECT a.Trans_id FROM Trans_a a WHERE a.Trans_type = 8 AND"
    " a.Serial_id = ? AND a.Deleted = 0)");
const QString SetInvoiceLineReturned = QStringLiteral(
    "UPDATE Trans_b SET Qty_in = ? WHERE Trans_type = 7 AND Trans_id = ? AND Row_id = ?");
const QString LiveReturnLines = QStringLiteral(
    "SELECT b.Trans_id, b.Row_id, COALESCE(b.Return_id, 0), b.Item_id, COALESCE(a.Serial_id, 0)"
    " FROM Trans_b b, Trans_a a WHERE b.Trans_type = 8 AND b.Deleted = 0 AND a.Trans_type = 8"
    " AND a.Trans_id = b.Trans_id AND a.Deleted = 0 ORDER BY b.Trans_id, b.Row_id");
const QString InvoiceLineOfItem = QStringLiteral(
    "SELECT COUNT(*) FROM Trans_b WHERE Trans_type = 7 AND Trans_id = ? AND Row_id = ? AND"
    " Item_id = ? AND Deleted = 0");
const QString OverReturnedLines = QStringLiteral(
    "SELECT Trans_id, Row_id, COALESCE(Qty_in, 0) - COALESCE(Qty_out, 0) FROM Trans_b WHERE"
    " Trans_type = 7 AND Deleted = 0 AND COALESCE(Qty_in, 0) > COALESCE(Qty_out, 0) ORDER BY"
    " Trans_id, Row_id");
// The live lines of an invoice line's live returns, latest first, with what a cut needs.
const QString ReturnsOfInvoiceLine = QStringLiteral(
    "SELECT b.Trans_id, b.Row_id, COALESCE(b.Unit_qty, 0), COALESCE(b.Qty_in, 0),"
    " COALESCE(b.Qty, 0), COALESCE(b.Bonus_Qty, 0), COALESCE(b.Return_id, 0), b.Item_id,"
    " COALESCE(b.Unit_id, 0), COALESCE(b.Price, 0), COALESCE(b.Disc_b, 0) FROM Trans_b b,"
    " Trans_a a WHERE b.Trans_type = 8 AND b.Deleted = 0 AND b.Return_id = ? AND"
    " a.Trans_type = 8 AND a.Trans_id = b.Trans_id AND a.Deleted = 0 AND a.Serial_id = ? ORDER"
    " BY b.Trans_id DESC, b.Row_id DESC");
// The live returns not posted, with their stored headers.
const QString OpenReturns = QStringLiteral(
    "SELECT Trans_id, COALESCE(Serial_id, 0), COALESCE(Trans_date, 0),"
    " COALESCE(Trans_dateH, 0), COALESCE(Extra_cost, 0), COALESCE(Remarks, '') FROM Trans_a"
    " WHERE Trans_type = 8 AND Deleted = 0 AND COALESCE(Posted, 0) = 0 ORDER BY Trans_id");
// The comparison reads null as -1, so a line and a header that are both null are left alone. Lines
// without a header are kept out by EXISTS; the subquery would set their number to null.
const QString NumberLines = QStringLiteral(
    "UPDATE Trans_b SET Serial_id = (SELECT a.Serial_id FROM Trans_a a WHERE a.Trans_type ="
    " Trans_b.Trans_type AND a.Trans_id = Trans_b.Trans_id) WHERE Trans_type = 8 AND EXISTS"
    " (SELECT a.Trans_id FROM Trans_a a WHERE a.Trans_type = Trans_b.Trans_type AND a.Trans_id"
    " = Trans_b.Trans_id AND COALESCE(a.Serial_id, -1) <> COALESCE(Trans_b.Serial_id, -1))");
} // namespace repairSql

// Lives inside one stockCall and borrows its work. The passes that answer bool hand on false at
// the first refused call.
struct Repair {
    TTStock &self;
    StockWork &w;
    CallbackProgress &progress;

    void dropUnnumberedLines()
    {
        progress.reset(1);
        w.conn.exec(repairSql::DropUnnumberedLines);
        progress.update();
    }

    // Only the invoice line's own count is corrected here; no return is changed. For 10 sold, 14
    // recorded and live returns of 6, the count becomes 6. If the returns do add up to 14, the
    // line is left for cutExcessReturns, which lowers the returns instead.
    void fixReturnedQuantities()
    {
        const db::Result flagged = w.conn.query(repairSql::FlaggedInvoiceLines);
        progress.reset(flagged.rowCount());
        for (qsizetype i = 0; i < flagged.rowCount(); ++i) {
            progress.update();
            const qint32 invoice = qint32(flagged.integer(i, 0));
            const qint32 row = qint32(flagged.integer(i, 1));
            const Currency returned =
                w.conn.query(repairSql::ReturnedOfInvoiceLine, {row, invoice}).money(0, 0);
            const Currency recorded = flagged.money(i, 2);
            if (returned == (recorded < Currency() ? -recorded : recorded))
                continue;
            w.conn.exec(repairSql::SetInvoiceLineReturned,
                        {QVariant::fromValue(returned), invoice, row});
        }
    }

    bool deleteLine(qint32 transId, qint32 row)
    {
        rpc::Out<Currency> items, tax, net;
        return DeleteSalesReturnLine(self, transId, row, items, tax, net);
    }

    bool dropOrphanLines()
    {
        const db::Result lines = w.conn.query(repairSql::LiveReturnLines);
        progress.reset(lines.rowCount());
        for (qsizetype i = 0; i < lines.rowCount(); ++i) {
            progress.update();
            // Bound in the query's order (invoice number, row, item), which is not the column
            // order of LiveReturnLines. The item is compared too, so a row that holds another item
            // counts as no match.
            const QVariantList invoiceLine{lines.integer(i, 4), lines.integer(i, 2),
                                           lines.text(i, 3)};
            if (w.conn.query(repairSql::InvoiceLineOfItem, invoiceLine).integer(0, 0) > 0)
                continue;
            if (!deleteLine(qint32(lines.integer(i, 0)), qint32(lines.integer(i, 1))))
                return false;
        }
        return true;
    }

    // The latest returns of an invoice line give up what passes the sold quantity.
    bool cutExcessReturns()
    {
        const db::Result over = w.conn.query(repairSql::OverReturnedLines);
        progress.reset(over.rowCount());
        for (qsizetype i = 0; i < over.rowCount(); ++i) {
            progress.update();
            Currency excess = over.money(i, 2);
            const db::Result returns = w.conn.query(repairSql::ReturnsOfInvoiceLine,
                                                    {over.integer(i, 1), over.integer(i, 0)});
            for (qsizetype j = 0; j < returns.rowCount() && excess > Currency(); ++j) {
                const qint32 transId = qint32(returns.integer(j, 0));
                const qint32 row = qint32(returns.integer(j, 1));
                const Currency unitQty = returns.money(j, 2);
                const Currency qtyIn = returns.money(j, 3);
                // The excess and Qty_in count pieces while Qty counts units: with an excess of 6,
                // a unit of 12 and Qty 2, cut is 0.5 and keep is 1.5. A zero or missing unit size
                // leaves the excess undivided, which also avoids a division by zero.
                const Currency cut = unitQty > Currency() ? excess / unitQty : excess;
                const Currency keep = returns.money(j, 4) - cut;
                // With an excess of 6, a line holding 4 is deleted and 2 go on to the next line. A
                // line of a single unit of 12 would keep 0.5, so it is deleted too, and the excess
                // falls to -6, which ends the loop.
                if (qtyIn <= excess || keep + returns.money(j, 5) < Currency::fromUnits(1)) {
                    excess -= qtyIn;
                    if (!deleteLine(transId, row))
                        return false;
                    continue;
                }
                // The line goes back as stored, bonus, price and discount included; only its
                // quantity is lowered.
                remote::SalesReturnLine l;
                l.transId = transId;
                l.row = row;
                l.returnId = qint32(returns.integer(j, 6));
                l.item = returns.text(j, 7);
                l.unit = qint16(returns.integer(j, 8));
                l.qty = keep;
                l.bonusQty = returns.money(j, 5);
                l.price = returns.money(j, 9);
                l.discB = returns.money(j, 10);
                rpc::Out<qint32> savedRow;
                rpc::Out<Currency> size, in, percent, lineTax, items, tax, net;
                if (!SaveSalesReturnLine(
                        self, QJsonValue(remote::WriteRecords<remote::SalesReturnLine>({l})),
                        savedRow, size, in, percent, lineTax, items, tax, net))
                    return false;
                excess = Currency();
            }
        }
        return true;
    }

    // Each open return saved again as stored: its totals and postings follow its lines.
    bool recalcAllReturns()
    {
        // Posted returns are left out because the header save refuses them, and one refusal would
        // undo the whole repair.
        const db::Result returns = w.conn.query(repairSql::OpenReturns);
        progress.reset(returns.rowCount());
        for (qsizetype i = 0; i < returns.rowCount(); ++i) {
            progress.update();
            remote::SalesReturnHeader h;
            h.transId = qint32(returns.integer(i, 0));
            h.invoiceId = qint32(returns.integer(i, 1));
            h.date = qint32(returns.integer(i, 2));
            h.dateH = qint32(returns.integer(i, 3));
            h.extraCost = returns.money(i, 4);
            h.remarks = returns.text(i, 5);
            rpc::Out<qint32> number, customer;
            rpc::Out<qint16> store;
            rpc::Out<Currency> percent, items, tax, net;
            if (!SaveSalesReturnHeader(
                    self, QJsonValue(remote::WriteRecords<remote::SalesReturnHeader>({h})), number,
                    store, customer, percent, items, tax, net))
                return false;
        }
        return true;
    }
};

} // namespace

bool FixSalesReturns(TTStock &self, const rpc::Callback &pCallBack)
{
    CallbackProgress progress(pCallBack);
    return stockCall(self, FixReturnsTag, [&](StockWork &w) {
        Repair repair{self, w, progress};
        repair.dropUnnumberedLines();
        repair.fixReturnedQuantities();
        // Recorded quantities must be corrected before the excess is measured, and headers come
        // last because their totals are summed from the lines that are left. The first false skips
        // the passes after it.
        return repair.dropOrphanLines() && repair.cutExcessReturns() && repair.recalcAllReturns();
    });
}

// Deleted lines and lines of posted returns are numbered as well, since the statement looks at
// neither mark.
bool NumberSalesReturnLines(TTStock &self)
{
    return stockCall(self, NumberLinesTag, [&](StockWork &w) {
        w.conn.exec(repairSql::NumberLines);
        return true;
    });
}

} // namespace norvane::services
