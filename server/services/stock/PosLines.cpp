/*
 * Saves, deletes and returns lines of point-of-sale tickets, keeping ticket, lines, stock
 * positions and the monthly item ledger in step. Saving or deleting a line checks the till's
 * station, claims the ticket's row, tests that the ticket is still open, moves stock and ledger
 * through LineStock, writes the row and last reworks the totals. The claim must precede the reads
 * that decide the move, and the totals must follow the write because they sum the stored lines.
 * Whole tickets are undone through a DocumentWalker, while returns rely on one conditional update
 * of the sale line. A refusal sets ErrorMsg and answers false.
 */
#include "server/services/stock/PosLines.h"

#include "common/remote/PosRecords.h"
#include "common/shared/Totals.h"
#include "server/foundation/schema/LineAmounts.h"
#include "server/services/engines/DocumentWalker.h"
#include "server/services/engines/MonthlyLedger.h"
#include "server/foundation/kit/ServiceKit.h"
#include "server/services/stock/StockPostings.h"
#include "server/services/stock/StockSql.h"
#include "server/services/stock/StockTexts.h"
#include "server/services/stock/StockWork.h"

namespace norvane::services {

using namespace stock;

namespace {

// The values are those stored in Trans_type. ReturnToSaleLine, PaidSale and SaleLinePosition spell
// the 7 out in their SQL, so a change here has to be made there too.
enum : qint16 { Sale = 7, Return = 8 };

const QString SavePOSLineTag = QStringLiteral("[SavePOSLine]");
const QString DeletePOSLineTag = QStringLiteral("[DeletePOSLine]");
const QString DelPOSTransactionTag = QStringLiteral("[DelPOSTransaction]");
const QString ReturnPOSLineTag = QStringLiteral("[ReturnPOSLine]");

// The statements of a ticket, keyed by (Store_id, Trans_type, Cashier_id, Trans_id) and a
// line's Row_id after it.
namespace posSql {
// The placeholders take Ticket::key in its own order. Statements append this after their SET
// values, and a Row_id condition after it, so parameter lists are built as values, key, row.
const QString TicketKey =
    QStringLiteral(" WHERE Store_id = ? AND Trans_type = ? AND Cashier_id = ? AND Trans_id = ?");
// A write that changes nothing: it takes the ticket's row lock, so that two screens of one
// ticket number and total their lines one after the other.
const QString ClaimTicket = QStringLiteral("UPDATE Trans_pos_a SET Deleted = Deleted") + TicketKey;
// claimTicket reads these columns by index, so their order is part of its code. Cash and credit
// arrive as one sum, the paid amount.
const QString Ticket =
    QStringLiteral("SELECT Deleted, COALESCE(Amount_Cash, 0) + COALESCE(Amount_Credit, 0),"
                   " COALESCE(AmountRejected, 0), COALESCE(Trans_date, 0),"
                   " COALESCE(TaxPercent, 0), COALESCE(Disc_a, 0), COALESCE(Disc_b, 0),"
                   " COALESCE(Extra_cost, 0), COALESCE(Posted, 0) FROM Trans_pos_a")
    + TicketKey;
// Live returns naming the ticket.
const QString Returns = QStringLiteral(
    "SELECT COUNT(*) FROM Trans_pos_a WHERE Rej_Store_id = ? AND Rej_Trans_type = ? AND"
    " Rej_Cashier_id = ? AND Rej_Trans_id = ? AND Deleted = 0");
// The live receipts that pay the ticket, whatever its header says.
const QString LiveReceipts = QStringLiteral(
    "SELECT COUNT(*) FROM POS_Vouchers WHERE POS_id = ? AND Trans_type = 0 AND Source_type = ?"
    " AND Source_id = ? AND Deleted = 0");
const QString ReturnedLines = QStringLiteral("SELECT COUNT(*) FROM Trans_pos_b") + TicketKey
                              + QStringLiteral(" AND Deleted = 0 AND COALESCE(Qty_in, 0) > 0");
const QString StoredLine =
    QStringLiteral("SELECT Item_id, Batch_id, Exp_date, COALESCE(Qty_out, 0),"
                   " COALESCE(Qty_in, 0), Trans_date FROM Trans_pos_b")
    + TicketKey + QStringLiteral(" AND Row_id = ? AND Deleted = 0");
// Lines marked Deleted count as well, so their numbers are not given out again. A ticket without
// lines starts at 1, and one with rows 1, 2 and 5 gets 6. Two calls cannot draw the same number
// because the ticket's row is claimed before this runs.
const QString NextRow =
    QStringLiteral("SELECT COALESCE(MAX(Row_id), 0) + 1 FROM Trans_pos_b") + TicketKey;
// The first fifteen placeholders follow lineValues, then come the ticket key and the row. Qty_in
// and Deleted are literals, so a new line starts live and with nothing returned.
const QString InsertLine = QStringLiteral(
    "INSERT INTO Trans_pos_b (Item_id, Batch_id, Exp_date, Unit_id, Unit_qty, Qty, Qty_out,"
    " Price, Disc_a, Disc_b, Cost, TaxPercent, TaxAmount, Profit, Trans_date, Qty_in, Deleted,"
    " Store_id, Trans_type, Cashier_id, Trans_id, Row_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
    " ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?)");
// The SET columns keep the order of InsertLine, so one value list serves both statements. Qty_in
// is left out: returns alone move it.
const QString UpdateLine =
    QStringLiteral("UPDATE Trans_pos_b SET Item_id = ?, Batch_id = ?, Exp_date = ?, Unit_id = ?,"
                   " Unit_qty = ?, Qty = ?, Qty_out = ?, Price = ?, Disc_a = ?, Disc_b = ?,"
                   " Cost = ?, TaxPercent = ?, TaxAmount = ?, Profit = ?, Trans_date = ?")
    + TicketKey + QStringLiteral(" AND Row_id = ?");
// Removes the row itself, unlike the deletion of a whole ticket, which keeps its lines and marks
// them.
const QString DeleteLine =
    QStringLiteral("DELETE FROM Trans_pos_b") + TicketKey + QStringLiteral(" AND Row_id = ?");
// SUM over no rows is null, so COALESCE lets a ticket whose last line was removed total 0.
const QString ItemsCost =
    QStringLiteral("SELECT COALESCE(SUM(") + QLatin1String(schema::TicketLineAmount)
    + QStringLiteral("), 0) FROM Trans_pos_b") + TicketKey + QStringLiteral(" AND Deleted = 0");
// The returned quantity of a live sale line moves, within what was sold and not below 0.
const QString ReturnToSaleLine = QStringLiteral(
    "UPDATE Trans_pos_b SET Qty_in = COALESCE(Qty_in, 0) + ? WHERE Store_id = ? AND"
    " Trans_type = 7 AND Cashier_id = ? AND Trans_id = ? AND Row_id = ? AND Deleted = 0 AND"
    " COALESCE(Qty_in, 0) + ? <= COALESCE(Qty_out, 0) AND COALESCE(Qty_in, 0) + ? >= 0");
// A live sale that was paid (what its returns took from it counts as paid).
const QString PaidSale = QStringLiteral(
    "SELECT COUNT(*) FROM Trans_pos_a WHERE Store_id = ? AND Trans_type = 7 AND Cashier_id = ?"
    " AND Trans_id = ? AND Deleted = 0 AND COALESCE(Amount_Cash, 0) + COALESCE(Amount_Credit, 0)"
    " + COALESCE(AmountRejected, 0) > 0");
// The position of a sale line: its item, batch and expiry.
const QString SaleLinePosition = QStringLiteral(
    "SELECT Item_id, COALESCE(Batch_id, 0), COALESCE(Exp_date, 0) FROM Trans_pos_b WHERE"
    " Store_id = ? AND Trans_type = 7 AND Cashier_id = ? AND Trans_id = ? AND Row_id = ?");
const QString SaveTotals =
    QStringLiteral("UPDATE Trans_pos_a SET Items_cost = ?, Disc_a = ?, Disc_b = ?,"
                   " TaxAmount = ?, Net_cost = ?")
    + TicketKey;

// Tickets: headers Trans_pos_a, lines Trans_pos_b by store, type, station and number, posted to
// Items_stock and Items_ledger.
engines::DocumentTables posDocuments()
{
    // Starts from the table description of the other stock documents and replaces the two tables
    // and the key columns; the remaining settings stay as transDocuments gives them.
    engines::DocumentTables t = stock::sql::transDocuments();
    t.header = QStringLiteral("Trans_pos_a");
    t.lines = QStringLiteral("Trans_pos_b");
    // Same order as Ticket::key, which is passed to the walker as the values for these columns.
    t.document = {QStringLiteral("Store_id"), QStringLiteral("Trans_type"),
                  QStringLiteral("Cashier_id"), QStringLiteral("Trans_id")};
    return t;
}
} // namespace posSql

// ticketOpen also gives this text for a deleted ticket, not just for a paid or returned one.
QString paidText(bool arabic)
{
    return rpc::Session::text(
        arabic, QStringLiteral("تم سداد أو إرجاع أصناف لهذا السند ولايمكن الإلغاء او التعديل."),
        QStringLiteral("Some payments or some items has been rejected. Can't delete or edit ."));
}

QString returnedLineText(bool arabic)
{
    return rpc::Session::text(
        arabic, QStringLiteral("تم إرجاع كمية من الصنف. لايمكن التعديل أو الإلغاء."),
        QStringLiteral("Some quantity has been rejected. Can't edit or delete record."));
}

QString aboveSoldText(bool arabic)
{
    return rpc::Session::text(arabic, QStringLiteral("الكمية المرتجعة أكبر من الكمية المباعة."),
                              QStringLiteral("Returned quantity greater than selled quantity."));
}
QString badQuantityText(bool arabic)
{
    return rpc::Session::text(arabic, QStringLiteral("الكمية غير صحيحة."),
                              QStringLiteral("Invalid quantity."));
}

QString discountText(bool arabic)
{
    return rpc::Session::text(arabic, QStringLiteral("نسبة الخصم أو مبلغ الخصم غير صحيح."),
                              QStringLiteral("Invalid discount percentage or amount."));
}

QString taxPercentText(bool arabic)
{
    return rpc::Session::text(arabic, QStringLiteral("نسبة الضريبة غير صحيحة."),
                              QStringLiteral("Invalid tax percent."));
}

QString unpaidSaleText(bool arabic)
{
    return rpc::Session::text(
        arabic, QStringLiteral("الفاتورة غير مسددة، لايمكن إرجاع أصناف منها."),
        QStringLiteral("The sale is not paid: nothing of it can be returned."));
}

QString noTicketText(bool arabic)
{
    return rpc::Session::text(arabic, QStringLiteral("لم يتم العثور على الفاتورة."),
                              QStringLiteral("The ticket was not found."));
}

QString noLineText(bool arabic)
{
    return rpc::Session::text(arabic, QStringLiteral("السطر غير موجود، تم حذفه أو تغييره."),
                              QStringLiteral("The line no longer exists."));
}

// The ticket as stored, its row locked for the rest of the call.
struct Ticket {
    // Store, type, station and number, in the order TicketKey binds them. It is filled even when
    // the ticket is not found.
    QVariantList key;
    bool found = false;
    bool deleted = false;
    bool posted = false;
    // Cash plus credit from the header. Receipts are not counted in it; DelPOSTransaction looks
    // those up separately.
    Currency paid;
    Currency rejected;
    qint32 date = 0;
    Currency taxPercent;
    Currency discA;
    Currency discB;
    Currency extra;
};

// Locks first and reads second. With the read first, another call could pay, delete or change the
// ticket between the two steps, and the checks would run on old values.
Ticket claimTicket(db::Connection &conn, qint16 store, qint16 type, qint16 cashier, qint32 id)
{
    Ticket t;
    t.key = {store, type, cashier, id};
    // The update's row count shows whether the ticket exists. At 0 there is nothing to lock, and
    // the answer keeps found at false with its other fields at their defaults.
    if (conn.exec(posSql::ClaimTicket, t.key) == 0)
        return t;
    const db::Result r = conn.query(posSql::Ticket, t.key);
    t.found = !r.isEmpty();
    if (!t.found)
        return t;
    t.deleted = r.integer(0, 0) != 0;
    t.paid = r.money(0, 1);
    t.rejected = r.money(0, 2);
    t.date = qint32(r.integer(0, 3));
    t.taxPercent = r.money(0, 4);
    t.discA = r.money(0, 5);
    t.discB = r.money(0, 6);
    t.extra = r.money(0, 7);
    t.posted = r.integer(0, 8) != 0;
    return t;
}

// Whether lines of the ticket may change: a found, live ticket without payments or returns.
bool ticketOpen(StockWork &w, const Ticket &t, const QString &tag)
{
    // The tests run in order of need: a ticket that was not found has only default fields, so that
    // case comes first. The query for returns comes last and is skipped when the header alone
    // already refuses.
    QString text;
    if (!t.found)
        text = noTicketText(w.arabic());
    else if (t.posted && !t.deleted)
        text = postedDocumentText(w.arabic());
    else if (t.deleted || t.paid > Currency() || t.rejected > Currency()
             || w.conn.query(posSql::Returns, t.key).integer(0, 0) > 0)
        text = paidText(w.arabic());
    if (text.isEmpty())
        return true;
    w.self.ErrorMsg = refusal(tag, text);
    return false;
}

// The line as the database holds it, in main units. The defaults stand for a line being added: not
// found and with zero quantities.
struct StoredLine {
    bool found = false;
    Position at;
    Currency qtyOut;
    Currency qtyIn;
    qint32 date = 0;
};

// A row that is missing or marked Deleted comes back with found false. The caller must hold the
// ticket's claim, or the quantities could change before they are used.
StoredLine storedLine(StockWork &w, const Ticket &t, qint16 row)
{
    QVariantList key = t.key;
    key << row;
    const db::Result r = w.conn.query(posSql::StoredLine, key);
    StoredLine s;
    if (r.isEmpty())
        return s;
    s.found = true;
    // The query does not select the store; it is the first value of the ticket key.
    s.at = {t.key.at(0).toInt(), r.text(0, 0), qint32(r.integer(0, 1)), qint32(r.integer(0, 2))};
    s.qtyOut = r.money(0, 3);
    s.qtyIn = r.money(0, 4);
    s.date = qint32(r.integer(0, 5));
    return s;
}

// Moves a quantity out of a position (a negative one back in) and into the month's issued
// quantity.
struct LineStock {
    explicit LineStock(StockWork &w) : work(w), ledger(w.conn, sql::itemsLedger()) {}
    StockWork &work;
    engines::MonthlyLedger ledger;

    bool issue(const Position &at, qint32 date, Currency qty)
    {
        // An edit that leaves the quantity alone, such as a new price, moves no goods and writes
        // no ledger entry.
        if (qty.isZero())
            return true;
        // Stock goes first because it can refuse; the ledger is then not touched for this
        // movement.
        if (!issueAt(work, at, qty, IssueKind::Remove))
            return false;
        // A negative quantity lowers the month's quantity out instead of raising its quantity in.
        // A line cut from 12 to 5 posts -7 out, so the month shows 5 sold. The date 20240315 gives
        // year 2024 and month 3.
        ledger.post({at.store, at.item}, qint16(date / 10000), qint16(date / 100 % 100),
                    Currency(), qty);
        return true;
    }
};

struct Totals {
    Currency items, discA, discB, tax, net;
};

// The ticket's totals from its live lines, as the till works them out (shared::ticketTotals):
// the header's discount percent holds against the new items total (an amount with no percent
// stays), VAT at the ticket's rate on the discounted items and the extra cost, and a discount
// that would leave less than nothing due is cleared.
Totals saveTotals(db::Connection &conn, const Ticket &t)
{
    const Currency hundred = Currency::fromUnits(100);
    Totals s;
    // Summed from the stored lines, so the inserted, updated or removed row must already be
    // written when this runs.
    s.items = conn.query(posSql::ItemsCost, t.key).money(0, 0);
    // With 10 percent on the header and items of 200, the amount becomes 20, and it follows the
    // items when they change. With no percent, a fixed amount of 15 is passed on as 15.
    const Currency discA = t.discB > Currency() ? s.items * t.discB / hundred : t.discA;
    const shared::TicketTotals worked =
        shared::ticketTotals(s.items, {discA, t.discB}, t.extra, t.taxPercent);
    // The discount is taken from the worked result, not from the values passed in, because
    // ticketTotals may have cleared it. The header then stores the discount that the net was
    // worked out with.
    s.discA = worked.discount.Disc_a;
    s.discB = worked.discount.Disc_b;
    s.tax = worked.TaxAmount;
    s.net = worked.Net_cost;
    // Same order as the SET list of SaveTotals, with the ticket key appended for its WHERE.
    QVariantList params{QVariant::fromValue(s.items), QVariant::fromValue(s.discA),
                        QVariant::fromValue(s.discB), QVariant::fromValue(s.tax),
                        QVariant::fromValue(s.net)};
    params.append(t.key);
    conn.exec(posSql::SaveTotals, params);
    return s;
}

// Binds the five out parameters of a call, so that assigning a Totals fills them together. The
// members are initialised by position: items, discA, discB, tax, net. The callers assign after
// their last possible refusal.
struct TotalsOut {
    rpc::Out<Currency> &items, &discA, &discB, &tax, &net;
    void operator=(const Totals &s)
    {
        items = s.items;
        discA = s.discA;
        discB = s.discB;
        tax = s.tax;
        net = s.net;
    }
};

// Values in the placeholder order shared by InsertLine and UpdateLine; a column added to one place
// has to be added to all three. The main-unit quantity and the date are separate arguments because
// the caller derives them from the stored unit size and the ticket, not from the line sent.
QVariantList lineValues(const remote::PosLine &l, Currency qtyOut, qint32 date)
{
    const auto m = [](Currency v) { return QVariant::fromValue(v); };
    return {l.item,
            l.batch,
            l.expDate,
            l.unit,
            m(l.unitQty),
            m(l.qty),
            m(qtyOut),
            m(l.price),
            m(l.discA),
            m(l.discB),
            m(l.cost),
            l.taxPercent.toDouble(),
            l.taxAmount.toDouble(),
            m(l.profit),
            date};
}

// Answers false in every case, so a caller can set the text and leave in one return statement.
bool refuse(StockWork &w, const QString &tag, const QString &text)
{
    w.self.ErrorMsg = refusal(tag, text);
    return false;
}

// Whether the session's till may act on the station's tickets.
bool ownStation(StockWork &w, qint32 station, const QString &tag)
{
    // An empty text means the station is allowed. Otherwise refuse supplies both the message and
    // the false answer.
    const QString text = tillStationRefusal(w.self.session(), w.conn, station);
    return text.isEmpty() || refuse(w, tag, text);
}

} // namespace

bool SavePOSLine(TTStock &self, const QJsonValue &Line, rpc::Out<qint16> &Row_id,
                 rpc::Out<Currency> &Items_cost, rpc::Out<Currency> &Disc_a,
                 rpc::Out<Currency> &Disc_b, rpc::Out<Currency> &TaxAmount,
                 rpc::Out<Currency> &Net_cost, rpc::Out<Currency> &StockLeft)
{
    const QList<remote::PosLine> list = readList<remote::PosLine>(self, Line);
    // An empty list or several lines throws before any transaction work begins; there is one
    // Row_id and one set of totals to answer with.
    if (list.size() != 1)
        throw rpc::Error(self.session().text(QStringLiteral("يجب إرسال سطر واحد"),
                                             QStringLiteral("One line is expected")));
    // A copy, because the unit size in it is overwritten below.
    remote::PosLine l = list.first();
    TotalsOut totals{Items_cost, Disc_a, Disc_b, TaxAmount, Net_cost};
    return stockCall(self, SavePOSLineTag, [&](StockWork &w) {
        if (l.type != Sale)
            return refuse(w, SavePOSLineTag, NotSupportedYet);
        if (!ownStation(w, l.cashier, SavePOSLineTag))
            return false;
        const engines::PostingChecks check = checkLine(w, l.store, l.item);
        // The unit is one the item has, at its stored size.
        const std::optional<Currency> size = w.unitSize(l.item, l.unit);
        if (!size)
            return refuse(w, SavePOSLineTag, w.unitText(l.item, l.unit));
        // Everything after this uses the stored size, both for the quantity moved and for the
        // Unit_qty written to the row.
        l.unitQty = *size;
        // No result is tested here: a negative value leaves the call by rpc::Error, as with the
        // same checks in LineWork::check.
        check.notNegative(u"Price", l.price);
        check.notNegative(u"Cost", l.cost);
        check.notNegative(u"Disc_a", l.discA);
        check.notNegative(u"Disc_b", l.discB);
        // A line cannot be emptied by saving it with quantity 0; DeletePOSLine is the way to
        // remove it.
        if (l.qty <= Currency() || l.unitQty <= Currency())
            return refuse(w, SavePOSLineTag, badQuantityText(w.arabic()));
        // A line never sells below nothing: its discount stays within its price.
        const Currency hundred = Currency::fromUnits(100);
        // The limits themselves are allowed: at a price of 10, a discount of 10 passes and 10.01
        // is refused, and 100 percent passes.
        if (l.discA > l.price || l.discB > hundred)
            return refuse(w, SavePOSLineTag, discountText(w.arabic()));
        if (l.taxPercent < Currency() || l.taxPercent > hundred)
            return refuse(w, SavePOSLineTag, taxPercentText(w.arabic()));
        // Claimed after the checks on the line's own values, so bad input is refused without
        // holding the ticket's row, but before the stored line is read.
        const Ticket t = claimTicket(w.conn, l.store, l.type, l.cashier, l.transId);
        if (!ticketOpen(w, t, SavePOSLineTag))
            return false;
        // The difference is taken against the line as stored, whatever the screen last read.
        StoredLine stored;
        // A row of 0 or less means a new line; stored then stays at its defaults.
        if (l.row > 0) {
            stored = storedLine(w, t, l.row);
            if (!stored.found)
                return refuse(w, SavePOSLineTag, noLineText(w.arabic()));
            // A line with returns keeps its quantity and position, because Qty_in is measured
            // against what was sold on it and the returned goods went back to that position.
            if (stored.qtyIn > Currency())
                return refuse(w, SavePOSLineTag, returnedLineText(w.arabic()));
        }
        // From the line's unit to main units: 3 boxes of 12 take 36 out of stock.
        const Currency qtyOut = l.qty * l.unitQty;
        const Position at{l.store, l.item, l.batch, l.expDate};
        LineStock stock(w);
        // With position and date unchanged, just the difference moves: 36 stored and 40 now takes
        // out 4, and 30 now puts 6 back. Taking the full 40 first could be refused with 5 left in
        // stock, although the change needs no more than 4. A different date goes the other way,
        // since it may belong to another ledger month.
        if (stored.found && stored.at.key() == at.key() && stored.date == t.date) {
            if (!stock.issue(at, t.date, qtyOut - stored.qtyOut))
                return false;
        } else {
            // The new position first: only a take-out can be refused.
            if (!stock.issue(at, t.date, qtyOut))
                return false;
            // The old quantity goes back under the stored date, so the month that was charged for
            // it is the one relieved.
            if (stored.found && !stock.issue(stored.at, stored.date, -stored.qtyOut))
                return false;
        }
        // The row is stored with the ticket's date, the same one the movement was posted under.
        // The next edit compares against it and gives the goods back in that month.
        QVariantList values = lineValues(l, qtyOut, t.date);
        values.append(t.key);
        qint16 row = l.row;
        if (row > 0) {
            values << row;
            w.conn.exec(posSql::UpdateLine, values);
        } else {
            row = qint16(w.conn.query(posSql::NextRow, t.key).integer(0, 0));
            values << row;
            w.conn.exec(posSql::InsertLine, values);
        }
        Row_id = row;
        // Comes after the insert or update, since the items total is read from Trans_pos_b.
        totals = saveTotals(w.conn, t);
        // Read after the movements and for the new position. If the edit changed the item, batch
        // or expiry, the balance of the old position is not reported.
        StockLeft = w.available(at);
        return true;
    });
}

bool DeletePOSLine(TTStock &self, qint16 Store_id, qint16 Trans_type, qint16 Cashier_id,
                   qint32 Trans_id, qint16 Row_id, rpc::Out<Currency> &Items_cost,
                   rpc::Out<Currency> &Disc_a, rpc::Out<Currency> &Disc_b,
                   rpc::Out<Currency> &TaxAmount, rpc::Out<Currency> &Net_cost,
                   rpc::Out<Currency> &StockLeft)
{
    TotalsOut totals{Items_cost, Disc_a, Disc_b, TaxAmount, Net_cost};
    return stockCall(self, DeletePOSLineTag, [&](StockWork &w) {
        if (!ownStation(w, Cashier_id, DeletePOSLineTag))
            return false;
        const Ticket t = claimTicket(w.conn, Store_id, Trans_type, Cashier_id, Trans_id);
        if (!ticketOpen(w, t, DeletePOSLineTag))
            return false;
        // Position, date and quantity come from the row, as the caller sends just its number. A
        // repeated delete of the same row finds nothing and is refused, so the goods come back
        // once.
        const StoredLine stored = storedLine(w, t, Row_id);
        if (!stored.found)
            return refuse(w, DeletePOSLineTag, noLineText(w.arabic()));
        if (stored.qtyIn > Currency())
            return refuse(w, DeletePOSLineTag, returnedLineText(w.arabic()));
        LineStock stock(w);
        // The minus sign turns the issue into a give-back: a line that took 36 puts 36 into its
        // position and takes 36 off the month's quantity out.
        if (!stock.issue(stored.at, stored.date, -stored.qtyOut))
            return false;
        // A copy takes the row number, because saveTotals still needs the four-value key.
        QVariantList key = t.key;
        key << Row_id;
        w.conn.exec(posSql::DeleteLine, key);
        totals = saveTotals(w.conn, t);
        StockLeft = w.available(stored.at);
        return true;
    });
}

bool DelPOSTransaction(TTStock &self, qint16 Store_id, qint16 Trans_type, qint16 Cashier_id,
                       qint32 Trans_id)
{
    return stockCall(self, DelPOSTransactionTag, [&](StockWork &w) {
        if (Trans_type != Sale && Trans_type != Return)
            return refuse(w, DelPOSTransactionTag, NotSupportedYet);
        if (!ownStation(w, Cashier_id, DelPOSTransactionTag))
            return false;
        const Ticket t = claimTicket(w.conn, Store_id, Trans_type, Cashier_id, Trans_id);
        // Checked before anything moves, so a repeated request cannot move the goods twice. A call
        // that waited for the row lock sees the mark left by the one before it.
        if (t.found && t.deleted)
            return true;
        // This branch does not go through ticketOpen, so amounts on the return's header do not
        // stop it. It has to test for a missing and for a posted ticket itself.
        if (Trans_type == Return) {
            // A return's goods leave the stock again; its sale and refund are the screen's.
            if (!t.found)
                return refuse(w, DelPOSTransactionTag, noTicketText(w.arabic()));
            StockPoster poster(w);
            engines::DocumentWalker walker(w.conn, posSql::posDocuments(), poster);
            if (walker.claimHeaders(walker.tables().document, t.key)
                == engines::DocumentWalker::Claim::Posted)
                return refuse(w, DelPOSTransactionTag, postedDocumentText(w.arabic()));
            // The pair names the movement the return made, and the walk undoes it. That takes
            // goods out of stock, so it can be refused.
            if (!walker.walk(t.key, {{engines::Move::Receive, engines::Quantity::Received}}))
                return false;
            // Reached once the walk has succeeded, so a refused walk marks no line.
            walker.markLines(t.key);
            return true;
        }
        // Covers the header's state and the returns that name the ticket. The two counts that
        // follow look at the lines and the receipts themselves, where a return or payment may
        // exist that the header's amounts do not show.
        if (!ticketOpen(w, t, DelPOSTransactionTag))
            return false;
        // A paid ticket is taken back through a return, never deleted.
        if (w.conn.query(posSql::ReturnedLines, t.key).integer(0, 0) > 0
            || w.conn.query(posSql::LiveReceipts, {Cashier_id, Trans_type, Trans_id}).integer(0, 0)
                   > 0)
            return refuse(w, DelPOSTransactionTag, paidText(w.arabic()));
        StockPoster poster(w);
        engines::DocumentWalker walker(w.conn, posSql::posDocuments(), poster);
        // The answer is not needed here: ticketOpen has already refused a posted ticket, and its
        // row has been locked since claimTicket.
        walker.claimHeaders(walker.tables().document, t.key);
        // Undoes the issue of the sale's lines: their quantities go back into stock and off the
        // month's quantity out.
        if (!walker.walk(t.key, {{engines::Move::Issue, engines::Quantity::Issued}}))
            return false;
        walker.markLines(t.key);
        return true;
    });
}

} // namespace norvane::services

namespace norvane::services {

namespace {

// The sale line's Qty_in moves by qty, within what was sold, on a sale of the session's station
// that was paid.
bool returnToSaleLine(StockWork &w, qint16 store, qint16 cashier, qint32 sale, qint16 row,
                      Currency qty)
{
    // Applies to both public return calls, as each of them comes through here before anything
    // moves.
    if (!ownStation(w, cashier, ReturnPOSLineTag))
        return false;
    // Goods come back from a paid sale only; giving a returned quantity back always may.
    if (qty > Currency()
        && w.conn.query(posSql::PaidSale, {store, cashier, sale}).integer(0, 0) == 0)
        return refuse(w, ReturnPOSLineTag, unpaidSaleText(w.arabic()));
    // Bound three times: once to add and once for each limit. With 10 sold and 4 returned, 6
    // passes and 7 is refused; -4 passes and -5 is refused.
    const QVariant q = QVariant::fromValue(qty);
    // One conditional update: two returns of one line at once cannot pass what was sold.
    if (w.conn.exec(posSql::ReturnToSaleLine, {q, store, cashier, sale, row, q, q}) == 1)
        return true;
    // No row changed. That can also mean the line is gone or deleted; the count does not tell the
    // cases apart, so they share this text.
    return refuse(w, ReturnPOSLineTag, aboveSoldText(w.arabic()));
}

} // namespace

bool ReturnPOSLine(TTStock &self, qint16 Store_id, qint16 Cashier_id, qint32 Trans_id,
                   qint16 Row_id, Currency Qty)
{
    // Moves the returned quantity on the sale line and nothing else; stock and ledger are left to
    // the caller.
    return stockCall(self, ReturnPOSLineTag, [&](StockWork &w) {
        return returnToSaleLine(w, Store_id, Cashier_id, Trans_id, Row_id, Qty);
    });
}

bool ReturnPOSLineToStock(TTStock &self, qint16 Store_id, qint16 Cashier_id, qint32 Trans_id,
                          qint16 Row_id, Currency Qty, qint32 Trans_date)
{
    return stockCall(self, ReturnPOSLineTag, [&](StockWork &w) {
        // Tested before the sale line changes, because the ledger entry at the end needs a valid
        // year and month. For 20240315 these are 2024 and 3; the day is not looked at.
        engines::PostingChecks::month(w.arabic(), qint16(Trans_date / 10000),
                                      qint16(Trans_date / 100 % 100));
        if (!returnToSaleLine(w, Store_id, Cashier_id, Trans_id, Row_id, Qty))
            return false;
        // The goods come back where the sale line took them from, in the return's month.
        const db::Result r =
            w.conn.query(posSql::SaleLinePosition, {Store_id, Cashier_id, Trans_id, Row_id});
        // The row is there to read: returnToSaleLine has just updated exactly one line with this
        // key in the same call.
        const Position at{Store_id, r.text(0, 0), qint32(r.integer(0, 1)),
                          qint32(r.integer(0, 2))};
        // The position comes from the sale line, so a return cannot name another batch or expiry
        // than the one sold.
        if (!receiveAt(w, at, Qty))
            return false;
        // A return counts as quantity in for its own month and leaves the sale month's quantity
        // out as it was. With -2 the month's quantity in falls by 2.
        engines::MonthlyLedger(w.conn, sql::itemsLedger())
            .post({at.store, at.item}, qint16(Trans_date / 10000), qint16(Trans_date / 100 % 100),
                  Qty, Currency());
        return true;
    });
}

} // namespace norvane::services
