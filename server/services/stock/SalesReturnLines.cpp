/*
 * Saves and deletes single lines of a sales return, and deletes a return whole, keeping stock,
 * item-ledger months, the invoice line's returned quantity and the money totals in step. Each call
 * runs inside stockCall and first claims the return through openReturn, whose header figures then
 * serve as the "before" state. Saving goes through ReturnLineSave: checked fills the stored line,
 * place, unit size and quantity, posted moves the goods, and written stores the row. followLines
 * comes last, because it works the totals out from the rows as they then stand and posts only the
 * change in net.
 */
#include "server/services/stock/SalesReturnLines.h"

#include "common/remote/SalesReturnRecords.h"
#include "server/foundation/kit/ListReading.h"
#include "server/services/stock/LineWork.h"
#include "server/services/stock/SalesReturnWork.h"
#include "server/services/stock/StockDocuments.h"

namespace norvane::services {

using namespace stock;

namespace {

const QString SaveReturnLineTag = QStringLiteral("[SaveSalesReturnLine]");
const QString DeleteReturnLineTag = QStringLiteral("[DeleteSalesReturnLine]");
const QString DeleteWholeReturnTag = QStringLiteral("[DeleteSalesReturn]");

// A return's line by its return and number; an invoice line by its invoice's key and number.
namespace returnLineSql {
// Return_id here is the number of the invoice line given back. The columns are read by position in
// returnLineOf, so a new one belongs at the end.
const QString ReturnLine = QStringLiteral(
    "SELECT Item_id, COALESCE(Batch_id, 0), COALESCE(Exp_date, 0), Unit_id,"
    " COALESCE(Unit_qty, 0), COALESCE(Qty_in, 0), COALESCE(Trans_date, 0),"
    " COALESCE(Return_id, 0), Store_id FROM Trans_b WHERE Trans_type = 8 AND Trans_id = ? AND"
    " Row_id = ? AND Deleted = 0");
// Columns 3 to 6 (Qty, Bonus_Qty, Qty_out, Qty_in) are read by position: the first two limit the
// counts entered, the last two limit the quantity after the unit size is applied.
const QString InvoiceLine = QStringLiteral(
    "SELECT Item_id, COALESCE(Batch_id, 0), COALESCE(Exp_date, 0), COALESCE(Qty, 0),"
    " COALESCE(Bonus_Qty, 0), COALESCE(Qty_out, 0), COALESCE(Qty_in, 0) FROM Trans_b WHERE"
    " Store_id = ? AND Trans_type = 7 AND Trans_id = ? AND Row_id = ? AND Deleted = 0");
// A relative update, so a negative amount takes a return back and the row's present value is never
// overwritten by a figure read earlier.
const QString ReturnToInvoiceLine =
    QStringLiteral("UPDATE Trans_b SET Qty_in = COALESCE(Qty_in, 0) + ? WHERE Store_id = ? AND"
                   " Trans_type = 7 AND Trans_id = ? AND Row_id = ?");
// What the live lines of the invoice's live returns give back of one invoice line.
const QString ReturnedOfLine = QStringLiteral(
    "SELECT COALESCE(SUM(b.Qty_in), 0) FROM Trans_b b WHERE b.Trans_type = 8 AND b.Deleted = 0"
    " AND b.Return_id = ? AND b.Trans_id IN (SELECT a.Trans_id FROM Trans_a a WHERE"
    " a.Trans_type = 8 AND a.Serial_id = ? AND a.Deleted = 0)");
const QString ItemHasVat =
    QStringLiteral("SELECT COUNT(*) FROM Items WHERE Item_id = ? AND Has_VAT = 1");
// Rows marked deleted count too, so their numbers are not given out again. With rows 1, 2 and 5
// the next is 6; with no rows it is 1.
const QString NextRow = QStringLiteral(
    "SELECT COALESCE(MAX(Row_id), 0) + 1 FROM Trans_b WHERE Trans_type = 8 AND Trans_id = ?");
// The first thirteen placeholders stand in the same order as those of UpdateLine, because written
// binds one shared list to both. A column added to one must be added to the other at the same
// place.
const QString InsertLine = QStringLiteral(
    "INSERT INTO Trans_b (Item_id, Batch_id, Exp_date, Unit_id, Unit_qty, Qty, Bonus_Qty, Qty_in,"
    " Price, Disc_b, TaxPercent, TaxAmount, Serial_id, Store_id, Trans_date, Trans_dateH,"
    " Return_id, Qty_out, Cost, Disc_a, Profit, Deleted, Trans_type, Trans_id, Row_id) VALUES"
    " (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 8, ?, ?)");
// Store, date and Return_id are not updated: a stored line stays with its invoice line and keeps
// the date its ledger month was posted under.
const QString UpdateLine = QStringLiteral(
    "UPDATE Trans_b SET Item_id = ?, Batch_id = ?, Exp_date = ?, Unit_id = ?, Unit_qty = ?,"
    " Qty = ?, Bonus_Qty = ?, Qty_in = ?, Price = ?, Disc_b = ?, TaxPercent = ?, TaxAmount = ?,"
    " Serial_id = ? WHERE Trans_type = 8 AND Trans_id = ? AND Row_id = ?");
const QString DeleteLine =
    QStringLiteral("DELETE FROM Trans_b WHERE Trans_type = 8 AND Trans_id = ? AND Row_id = ?");
// Every invoice line gives up what the return's live lines took back of it.
const QString ReleaseInvoiceLines = QStringLiteral(
    "UPDATE Trans_b SET Qty_in = COALESCE(Qty_in, 0) - COALESCE((SELECT SUM(r.Qty_in) FROM"
    " Trans_b r WHERE r.Trans_type = 8 AND r.Trans_id = ? AND r.Deleted = 0 AND"
    " r.Return_id = Trans_b.Row_id), 0) WHERE Store_id = ? AND Trans_type = 7 AND"
    " Trans_id = ?");
const QString DeleteHeader =
    QStringLiteral("DELETE FROM Trans_a WHERE Trans_type = 8 AND Trans_id = ?");
} // namespace returnLineSql

// The return claimed and open, with its invoice.
struct OpenReturn {
    // The header as it stood when claimed. Its net is the "before" figure of every later posting,
    // so it must not be refreshed during a call.
    StoredInvoice v;
    qint32 invoiceId = 0;
    qint16 store() const { return qint16(v.key.at(0).toInt()); }
};

// An empty result means the call is refused; callers return false at once and add no text of their
// own.
std::optional<OpenReturn> openReturn(StockWork &w, qint32 transId)
{
    OpenReturn r{claimReturn(w.conn, transId)};
    if (!documentOpen(w, r.v, ReturnWords, closedReturnTexts(w.arabic())))
        return std::nullopt;
    r.invoiceId = invoiceOfReturn(w.conn, r.v);
    return r;
}

// A line of the return as stored.
struct StoredReturnLine {
    bool found = false;
    Position at;
    qint16 unit = 0;
    Currency unitQty;
    Currency qtyIn;
    qint32 date = 0;
    qint32 invoiceRow = 0;
};

// A row that is absent or marked deleted comes back with found false and zero quantities, so a new
// line can use the same difference arithmetic as a stored one.
StoredReturnLine returnLineOf(db::Connection &conn, qint32 transId, qint32 row)
{
    StoredReturnLine s;
    const db::Result r = conn.query(returnLineSql::ReturnLine, {transId, row});
    if (r.isEmpty())
        return s;
    s.found = true;
    s.at = {int(r.integer(0, 8)), r.text(0, 0), qint32(r.integer(0, 1)), qint32(r.integer(0, 2))};
    s.unit = qint16(r.integer(0, 3));
    s.unitQty = r.money(0, 4);
    s.qtyIn = r.money(0, 5);
    s.date = qint32(r.integer(0, 6));
    s.invoiceRow = qint32(r.integer(0, 7));
    return s;
}

// Goods back into stock (a negative quantity takes them out again) and the month's quantity in.
bool receiveBack(LineWork &work, const Position &at, qint16 unit, Currency unitQty, Currency qty,
                 qint32 date)
{
    // A zero quantity counts as success without touching stock or the ledger, as when a line is
    // saved again with only its price changed.
    return qty.isZero() || work.receive(at.store, lineMovement(at, unit, unitQty, qty, date), qty);
}

// The invoice line's returned quantity moves by qty.
void returnToInvoiceLine(StockWork &w, const OpenReturn &r, qint32 invoiceRow, Currency qty)
{
    if (!qty.isZero())
        w.conn.exec(returnLineSql::ReturnToInvoiceLine,
                    {QVariant::fromValue(qty), r.store(), r.invoiceId, invoiceRow});
}

// The return's totals from its stored lines, the customer's credit and the invoice's settled
// amount moved from the stored net to the new one.
ReturnTotals followLines(StockWork &w, const OpenReturn &r)
{
    // Must run after the row is written or removed, since the totals come from the stored lines.
    const ReturnTotals t =
        storeReturnTotals(w, r.v.key, r.v.key.at(2).toInt(), r.v.extra, r.v.taxPercent);
    // Only the difference is posted: a stored net of 100 that becomes 130 posts 30, and one that
    // becomes 70 posts -30.
    postReturnNet(w, r.v.customer, r.v.date, r.invoiceId, t.net - r.v.net);
    return t;
}

// The state of one line save. checked must succeed before posted or written is called, as it fills
// stored, unitQty, qtyIn and at, and corrects l.
struct ReturnLineSave {
    StockWork &w;
    const OpenReturn &r;
    remote::SalesReturnLine l;
    StoredReturnLine stored;
    Currency unitQty;
    Currency qtyIn;
    Position at;

    bool refuse(int id) { return refuseSale(w, ReturnWords, returnText(w.arabic(), id)); }

    // The checks of the screen, in its order, against the invoice line and all its returns.
    bool checked()
    {
        // A row number above 0 changes a stored line; otherwise stored stays empty and the line is
        // added.
        if (l.row > 0) {
            stored = returnLineOf(w.conn, l.transId, l.row);
            if (!stored.found)
                return refuseSale(w, ReturnWords, lineGoneText(w.arabic()));
            // A stored line keeps the invoice line it gives back.
            l.returnId = stored.invoiceRow;
        }
        // The two counts together must reach 1 and neither may be negative, so a bonus of 1 with a
        // quantity of 0 passes.
        if (l.qty + l.bonusQty < Currency::fromUnits(1) || l.qty < Currency()
            || l.bonusQty < Currency())
            return refuse(8);
        if (l.price < Currency())
            return refuseSale(w, ReturnWords, badPriceText(w.arabic()));
        if (l.discB < Currency() || l.discB > Currency::fromUnits(100))
            return refuseSale(w, ReturnWords, badDiscountText(w.arabic()));
        const db::Result sold =
            w.conn.query(returnLineSql::InvoiceLine, {r.store(), r.invoiceId, l.returnId});
        if (sold.isEmpty())
            return refuse(9);
        if (sold.text(0, 0).compare(l.item, Qt::CaseInsensitive) != 0)
            return refuse(2);
        // The item was matched without regard to case; from here on the invoice's spelling is used
        // for the unit, stock, VAT and the row.
        l.item = sold.text(0, 0);
        at = {r.store(), l.item, qint32(sold.integer(0, 1)), qint32(sold.integer(0, 2))};
        const std::optional<Currency> size = w.unitSize(l.item, l.unit);
        if (!size)
            return refuseSale(w, ReturnWords, w.unitText(l.item, l.unit));
        unitQty = *size;
        // Both limits compare the counts as entered, before the unit size is applied. The limit on
        // the multiplied quantity is the later one against Qty_out.
        if (l.bonusQty > sold.money(0, 4))
            return refuse(120);
        if (l.qty > sold.money(0, 3))
            return refuse(121);
        // A quantity of 2 with a bonus of 1 in a unit of size 12 gives 36.
        qtyIn = (l.qty + l.bonusQty) * unitQty;
        // The invoice line's row is locked by the move, so that two returns of it at once are
        // counted together; then neither it nor the returns' sum may pass what was sold.
        returnToInvoiceLine(w, r, l.returnId, qtyIn - stored.qtyIn);
        const Currency soldQty = sold.money(0, 5);
        const Currency returned =
            w.conn.query(returnLineSql::ReturnedOfLine, {l.returnId, r.invoiceId}).money(0, 0);
        // sold was read before the move, so the difference is added here to get the new Qty_in.
        const Currency recorded = sold.money(0, 6) + qtyIn - stored.qtyIn;
        // The returns' sum still holds this line's old quantity, which is taken off before the new
        // one is added. With 20 sold, 14 returned in all and 6 of them by this line, a new
        // quantity of 12 gives 14 - 6 + 12 = 20 and passes, while 13 gives 21 and is refused.
        if ((!stored.found && returned == soldQty) || soldQty < Currency() || returned < Currency()
            || returned - stored.qtyIn + qtyIn > soldQty || recorded > soldQty
            || recorded < Currency())
            return refuse(9);
        return true;
    }

    // Stock and the month by the difference against the stored line: the new quantity comes in
    // first, then the stored one leaves where it was.
    bool posted(LineWork &work)
    {
        // The date chooses the ledger month. A stored line is corrected in the month it was posted
        // to, and a new one goes into the return's.
        const qint32 date = stored.found ? stored.date : r.v.date;
        // In the same place one movement of the difference is enough: from 10 to 4 takes out 6.
        if (stored.found && stored.at.key() == at.key())
            return receiveBack(work, at, l.unit, unitQty, qtyIn - stored.qtyIn, date);
        // The place differs only when the invoice line no longer matches what this row was stored
        // with. The old quantity then leaves with its own unit, size and date, and is not tried if
        // the receipt is refused.
        return receiveBack(work, at, l.unit, unitQty, qtyIn, date)
               && (!stored.found
                   || receiveBack(work, stored.at, stored.unit, stored.unitQty, -stored.qtyIn,
                                  stored.date));
    }

    // The return's percent applies only to an item with Has_VAT = 1; others get 0. It reads
    // l.item, so it belongs after checked.
    Currency taxPercent()
    {
        return w.conn.query(returnLineSql::ItemHasVat, {l.item}).integer(0, 0) > 0 ? r.v.taxPercent
                                                                                   : Currency();
    }

    qint32 written(Currency percent, Currency tax)
    {
        QVariantList values{l.item,
                            at.batch,
                            at.expiry,
                            l.unit,
                            QVariant::fromValue(unitQty),
                            QVariant::fromValue(l.qty),
                            QVariant::fromValue(l.bonusQty),
                            QVariant::fromValue(qtyIn),
                            QVariant::fromValue(l.price),
                            QVariant::fromValue(l.discB),
                            percent.toDouble(),
                            tax.toDouble(),
                            r.invoiceId};
        // The update appends only the row's key, while the insert appends store, dates and invoice
        // line before it, in the placeholders' order.
        if (stored.found) {
            w.conn.exec(returnLineSql::UpdateLine, values + QVariantList{l.transId, l.row});
            return l.row;
        }
        const qint32 row = qint32(w.conn.query(returnLineSql::NextRow, {l.transId}).integer(0, 0));
        values << r.store() << r.v.date << r.v.dateH << l.returnId << l.transId << row;
        w.conn.exec(returnLineSql::InsertLine, values);
        return row;
    }
};

} // namespace

bool SaveSalesReturnLine(TTStock &self, const QJsonValue &Line, rpc::Out<qint32> &Row_id,
                         rpc::Out<Currency> &Unit_qty, rpc::Out<Currency> &Qty_in,
                         rpc::Out<Currency> &LineTaxPercent, rpc::Out<Currency> &LineTaxAmount,
                         rpc::Out<Currency> &Items_cost, rpc::Out<Currency> &TaxAmount,
                         rpc::Out<Currency> &Net_cost)
{
    const QList<remote::SalesReturnLine> list = readList<remote::SalesReturnLine>(self, Line);
    // An empty list or several lines raise an error before stockCall begins, so nothing has been
    // claimed or changed.
    if (list.size() != 1)
        throw rpc::Error(self.session().text(QStringLiteral("يجب إرسال سطر واحد"),
                                             QStringLiteral("One line is expected")));
    return stockCall(self, SaveReturnLineTag, [&](StockWork &w) {
        const std::optional<OpenReturn> r = openReturn(w, list.first().transId);
        if (!r)
            return false;
        ReturnLineSave save{w, *r, list.first(), {}, {}, {}, {}};
        LineWork work(w);
        // The goods are moved before the row is written, so a refusal by stock ends the call with
        // the row unwritten.
        if (!save.checked() || !save.posted(work))
            return false;
        const Currency percent = save.taxPercent();
        const Currency tax = save.l.price * percent / 100;
        Row_id = save.written(percent, tax);
        const ReturnTotals t = followLines(w, *r);
        Unit_qty = save.unitQty;
        Qty_in = save.qtyIn;
        LineTaxPercent = percent;
        LineTaxAmount = tax;
        Items_cost = t.items;
        TaxAmount = t.tax;
        Net_cost = t.net;
        return true;
    });
}

bool DeleteSalesReturnLine(TTStock &self, qint32 Trans_id, qint32 Row_id,
                           rpc::Out<Currency> &Items_cost, rpc::Out<Currency> &TaxAmount,
                           rpc::Out<Currency> &Net_cost)
{
    return stockCall(self, DeleteReturnLineTag, [&](StockWork &w) {
        const std::optional<OpenReturn> r = openReturn(w, Trans_id);
        if (!r)
            return false;
        const StoredReturnLine stored = returnLineOf(w.conn, Trans_id, Row_id);
        if (!stored.found)
            return refuseSale(w, ReturnWords, lineGoneText(w.arabic()));
        LineWork work(w);
        // Every figure comes from the stored row, so the goods leave the place and month they were
        // received into.
        if (!receiveBack(work, stored.at, stored.unit, stored.unitQty, -stored.qtyIn, stored.date))
            return false;
        // The invoice line never gives back more than it recorded as returned.
        returnToInvoiceLine(w, *r, stored.invoiceRow, -stored.qtyIn);
        // Read again after the move, so column 6 is the new Qty_in: 5 recorded less a line of 8
        // gives -3 and is refused. An invoice line that is no longer there does not stop the
        // deletion.
        const db::Result sold = w.conn.query(returnLineSql::InvoiceLine,
                                             {r->store(), r->invoiceId, stored.invoiceRow});
        if (!sold.isEmpty() && sold.money(0, 6) < Currency())
            return refuseSale(w, ReturnWords, returnText(w.arabic(), 9));
        w.conn.exec(returnLineSql::DeleteLine, {Trans_id, Row_id});
        const ReturnTotals t = followLines(w, *r);
        Items_cost = t.items;
        TaxAmount = t.tax;
        Net_cost = t.net;
        return true;
    });
}

bool DeleteSalesReturn(TTStock &self, qint32 Trans_id)
{
    return stockCall(self, DeleteWholeReturnTag, [&](StockWork &w) {
        const std::optional<OpenReturn> r = openReturn(w, Trans_id);
        if (!r)
            return false;
        // With no live lines there are no goods to move, so the net is taken back from the
        // customer and the invoice and the header row is removed.
        if (!returnHasLines(w.conn, Trans_id)) {
            postReturnNet(w, r->v.customer, r->v.date, r->invoiceId, -r->v.net);
            w.conn.exec(returnLineSql::DeleteHeader, {Trans_id});
            return true;
        }
        // Must come before DelTransaction: the statement sums only lines with Deleted = 0, and
        // that deletion marks them deleted, after which nothing would be given back.
        w.conn.exec(returnLineSql::ReleaseInvoiceLines, {Trans_id, r->store(), r->invoiceId});
        // The stock service's deletion takes the stock, the months and the customer's credit
        // back; the invoice's settled amount gives the net up here (no customer posting twice).
        if (!DelTransaction(self, r->store(), SalesReturnType, Trans_id))
            return false;
        postReturnNet(w, -1, r->v.date, r->invoiceId, -r->v.net);
        return true;
    });
}

} // namespace norvane::services
