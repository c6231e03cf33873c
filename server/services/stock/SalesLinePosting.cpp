#include "server/services/stock/SalesLinePosting.h"

#include "common/remote/SalesRecords.h"
#include "common/remote/StockRecords.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/Totals.h"
#include "server/foundation/kit/ServiceKit.h"
#include "server/foundation/schema/LineAmounts.h"
#include "server/services/ledgers/AccountLedgers.h"
#include "server/services/stock/CashSaleTerms.h"
#include "server/services/stock/LineWork.h"
#include "server/services/stock/SalesInvoiceWork.h"
#include "server/services/stock/StockTexts.h"
#include "server/services/stock/StockWork.h"

#include <algorithm>
#include <optional>
#include <shared_mutex>

namespace norvane::services {

using namespace stock;

const SalesLineFamily stock::InvoiceLines{QStringLiteral("[SaveSalesLine]"),
                                          QStringLiteral("[DeleteSalesLine]"), false};

namespace {

// The statements of an invoice, keyed by (Store_id, Trans_type, Trans_id) and a line's Row_id
// after it.
namespace salesSql {
const QString &InvoiceKey = InvoiceKeyWhere;
const QString SoldLine =
    QStringLiteral("SELECT Item_id, COALESCE(Batch_id, 0), COALESCE(Exp_date, 0),"
                   " COALESCE(Qty_out, 0), COALESCE(Qty_in, 0), COALESCE(Trans_date, 0),"
                   " Unit_id, COALESCE(Unit_qty, 0), COALESCE(Price, 0), COALESCE(Disc_a, 0),"
                   " COALESCE(Qty, 0), COALESCE(TaxAmount, 0) FROM Trans_b")
    + InvoiceKey + QStringLiteral(" AND Row_id = ?");
const QString NextRow =
    QStringLiteral("SELECT COALESCE(MAX(Row_id), 0) + 1 FROM Trans_b") + InvoiceKey;
const QString InsertLine = QStringLiteral(
    "INSERT INTO Trans_b (Item_id, Batch_id, Exp_date, Unit_id, Unit_qty, Qty, Bonus_Qty,"
    " Qty_out, Price, Disc_a, Disc_b, Cost, TaxPercent, TaxAmount, Profit, SerialN0,"
    " Trans_date, Trans_dateH, Qty_in, Disc_a_2, Disc_b_2, ISWebSite, Deleted, Store_id,"
    " Trans_type, Trans_id, Row_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
    " ?, 0, 0, 0, 0, 0, ?, ?, ?, ?)");
const QString UpdateLine =
    QStringLiteral("UPDATE Trans_b SET Item_id = ?, Batch_id = ?, Exp_date = ?,"
                   " Unit_id = ?, Unit_qty = ?, Qty = ?, Bonus_Qty = ?, Qty_out = ?,"
                   " Price = ?, Disc_a = ?, Disc_b = ?, Cost = ?, TaxPercent = ?,"
                   " TaxAmount = ?, Profit = ?, SerialN0 = ?")
    + InvoiceKey + QStringLiteral(" AND Row_id = ?");
const QString DeleteLine =
    QStringLiteral("DELETE FROM Trans_b") + InvoiceKey + QStringLiteral(" AND Row_id = ?");
} // namespace salesSql

QString badQtyText(bool arabic)
{
    return saleText(arabic, u"الكمية غير صحيحة.", u"Invalid quantity.");
}
QString badTaxPercentText(bool arabic)
{
    return saleText(arabic, u"نسبة الضريبة غير صحيحة.", u"Invalid tax percent.");
}
QString paidAboveNetText(bool arabic)
{
    return saleText(arabic, u"القيمة المسددة ستصبح اكبر من قيمة الفاتورة .",
                    u"The amount will be greater than the net cost.");
}

QVariant money(Currency v)
{
    return QVariant::fromValue(v);
}

struct SoldLine {
    bool found = false;
    Position at;
    Currency qtyOut;
    Currency qtyIn;
    qint32 date = 0;
    qint16 unit = 0;
    Currency unitQty;
    Currency gross; // (Price - Disc_a + TaxAmount) x Qty
};

SoldLine soldLine(StockWork &w, const StoredInvoice &v, qint32 row)
{
    QVariantList key = v.key;
    key << row;
    const db::Result r = w.conn.query(salesSql::SoldLine, key);
    SoldLine s;
    if (r.isEmpty())
        return s;
    s.found = true;
    s.at = {v.key.at(0).toInt(), r.text(0, 0), qint32(r.integer(0, 1)), qint32(r.integer(0, 2))};
    s.qtyOut = r.money(0, 3);
    s.qtyIn = r.money(0, 4);
    s.date = qint32(r.integer(0, 5));
    s.unit = qint16(r.integer(0, 6));
    s.unitQty = r.money(0, 7);
    s.gross =
        shared::LineTotalsOf(r.money(0, 8), r.money(0, 9), r.money(0, 10), r.money(0, 11)).gross;
    return s;
}

bool issue(LineWork &work, const Position &at, qint16 unit, Currency unitQty, Currency qty,
           qint32 date)
{
    return qty.isZero() || work.issue(at.store, lineMovement(at, unit, unitQty, qty, date), qty);
}

// The line's own values within the screen's bounds; its unit one the item has, at the unit's
// stored size.
bool lineChecked(StockWork &w, remote::SalesLine &l, const QString &tag)
{
    const Currency hundred = Currency::fromUnits(100);
    const bool arabic = w.arabic();
    const std::optional<Currency> size = w.unitSize(l.item, l.unit);
    if (!size)
        return refuseSale(w, tag, w.unitText(l.item, l.unit));
    l.unitQty = *size;
    if (l.qty < Currency::fromUnits(1) || l.bonusQty < Currency())
        return refuseSale(w, tag, badQtyText(arabic));
    if (l.price < Currency() || l.cost < Currency())
        return refuseSale(w, tag, badPriceText(arabic));
    if (l.discA < Currency() || l.discA > l.price || l.discB < Currency() || l.discB > hundred)
        return refuseSale(w, tag, badDiscountText(arabic));
    if (l.taxPercent < Currency() || l.taxPercent > hundred)
        return refuseSale(w, tag, badTaxPercentText(arabic));
    return true;
}

QVariantList lineValues(const remote::SalesLine &l, Currency qtyOut, Currency profit)
{
    return {l.item,
            l.batch,
            l.expDate,
            l.unit,
            money(l.unitQty),
            money(l.qty),
            money(l.bonusQty),
            money(qtyOut),
            money(l.price),
            money(l.discA),
            money(l.discB),
            money(l.cost),
            l.taxPercent.toDouble(),
            l.taxAmount.toDouble(),
            money(profit),
            l.serials.isEmpty() ? QVariant() : QVariant(l.serials)};
}

// Stores a checked line of the open invoice v: its stock and item-ledger month moved by the
// difference against the line as stored, then the row written, a new one numbered after the
// invoice's stored lines. Answers the line's number, or 0 after a refusal.
qint32 storeLine(LineWork &work, const StoredInvoice &v, const remote::SalesLine &l,
                 const QString &tag)
{
    StockWork &w = work.stock;
    // The difference is taken against the line as stored, whatever the screen last read.
    SoldLine stored;
    if (l.row > 0) {
        stored = soldLine(w, v, l.row);
        const QString why = !stored.found               ? lineGoneText(w.arabic())
                            : stored.qtyIn > Currency() ? lineReturnedText(w.arabic())
                                                        : QString();
        if (!why.isEmpty()) {
            refuseSale(w, tag, why);
            return 0;
        }
    }
    const Currency qtyOut = (l.qty + l.bonusQty) * l.unitQty;
    const Currency profit = (l.price - l.cost - l.discA) * l.qty;
    // A new line goes out in the invoice's month; an edited one stays in its own.
    const qint32 date = stored.found ? stored.date : v.date;
    const Position at{l.store, l.item, l.batch, l.expDate};
    if (stored.found && stored.at.key() == at.key()) {
        if (!issue(work, at, l.unit, l.unitQty, qtyOut - stored.qtyOut, date))
            return 0;
    } else {
        // Another item, batch or expiry: the stored quantity comes back first, then the
        // new one goes out. A refusal of either leaves nothing of the call.
        if (stored.found
            && !issue(work, stored.at, stored.unit, stored.unitQty, -stored.qtyOut, stored.date))
            return 0;
        if (!issue(work, at, l.unit, l.unitQty, qtyOut, date))
            return 0;
    }
    QVariantList values = lineValues(l, qtyOut, profit);
    qint32 row = l.row;
    if (row > 0) {
        values.append(v.key);
        values << row;
        w.conn.exec(salesSql::UpdateLine, values);
    } else {
        row = qint32(w.conn.query(salesSql::NextRow, v.key).integer(0, 0));
        values << v.date << v.dateH;
        values.append(v.key);
        values << row;
        w.conn.exec(salesSql::InsertLine, values);
    }
    return row;
}

// The lines of a bulk sale: position, unit and quantity always; the line's number (0 adds a
// line), bonus, price, discounts, cost, tax and serials when sent, else none. The invoice's
// key comes from the call, whatever a line carries.
QList<remote::SalesLine> soldLines(TTStock &self, const QJsonValue &Lines)
{
    static const QStringList always = {QStringLiteral("Item_id"),  QStringLiteral("Batch_id"),
                                       QStringLiteral("Exp_date"), QStringLiteral("Unit_id"),
                                       QStringLiteral("Unit_qty"), QStringLiteral("Qty")};
    static const QStringList invoiceKey = {
        QStringLiteral("Store_id"), QStringLiteral("Trans_type"), QStringLiteral("Trans_id")};
    remote::RecordFields<remote::SalesLine> required, optional;
    for (const remote::RecordField<remote::SalesLine> &f : remote::SalesLine::fields()) {
        if (always.contains(f.name))
            required << f;
        else if (!invoiceKey.contains(f.name))
            optional << f;
    }
    const bool arabic = self.session().clientIsArabic();
    QList<remote::SalesLine> list =
        remote::ReadRecords<remote::SalesLine>(Lines, arabic, required);
    const QJsonArray rows = Lines.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonObject o = rows.at(i).toObject();
        for (const remote::RecordField<remote::SalesLine> &f : optional) {
            const auto at = o.constFind(f.name);
            if (at != o.constEnd() && !remote::detail::readField(*at, f, list[i]))
                remote::detail::wrongType(arabic, i + 1, f.name, f.type);
        }
    }
    return list;
}

// Whether the family serves the type and, for a stored invoice, the invoice (cust: the cash
// customer of a cash sale); refused as the screen refuses an invoice it does not show.
bool lineServed(StockWork &w, const SalesLineFamily &family, const QString &tag, qint32 cust,
                qint16 type, const StoredInvoice *v)
{
    if (family.cash)
        return cashInvoiceServed(w, tag, cust, type, v);
    return type == SalesInvoiceType || type == PostponedInvoiceType
           || refuseSale(w, tag, NotSupportedYet);
}

// The stored invoice v may take the family's line change: open, and for a cash sale not paid.
// A cash sale's totals are worked out without VAT.
bool lineInvoiceOpen(StockWork &w, const SalesLineFamily &family, const QString &tag, qint32 cust,
                     StoredInvoice &v, bool adding)
{
    if (!lineServed(w, family, tag, cust, qint16(v.key.at(1).toInt()), &v)
        || !invoiceOpen(w, v, tag, adding))
        return false;
    if (!family.cash)
        return true;
    if (v.amount > Currency())
        return refuseSale(w, tag, cashPaidText(w.arabic()));
    v.taxPercent = Currency();
    return true;
}

} // namespace

bool stock::saveSalesLine(TTStock &self, const SalesLineFamily &family, const QJsonValue &Line,
                          rpc::Out<qint32> &Row_id, InvoiceTotalsOut totals)
{
    const QList<remote::SalesLine> list = readList<remote::SalesLine>(self, Line);
    if (list.size() != 1)
        throw rpc::Error(self.session().text(QStringLiteral("يجب إرسال سطر واحد"),
                                             QStringLiteral("One line is expected")));
    remote::SalesLine l = list.first();
    const QString &tag = family.saveTag;
    return stockCall(self, tag, [&](StockWork &w) {
        const qint32 cust = family.cash ? cashCustomer(w) : 0;
        if (!lineServed(w, family, tag, cust, l.type, nullptr))
            return false;
        // The cash sale's lines carry no bonus and no VAT.
        if (family.cash)
            l.bonusQty = l.taxPercent = l.taxAmount = Currency();
        if (!lineChecked(w, l, tag))
            return false;
        StoredInvoice v = claimInvoice(w.conn, l.store, l.type, l.transId);
        if (!lineInvoiceOpen(w, family, tag, cust, v, l.row <= 0))
            return false;
        LineWork work(w);
        const qint32 row = storeLine(work, v, l, tag);
        if (row == 0)
            return false;
        const std::optional<InvoiceTotals> s = saveInvoiceTotals(w, v, tag, false, !family.cash);
        if (!s)
            return false;
        Row_id = row;
        totals = *s;
        return true;
    });
}

bool stock::deleteSalesLine(TTStock &self, const SalesLineFamily &family, qint16 Store_id,
                            qint16 Trans_type, qint32 Trans_id, qint32 Row_id,
                            InvoiceTotalsOut totals)
{
    const QString &tag = family.deleteTag;
    return stockCall(self, tag, [&](StockWork &w) {
        const qint32 cust = family.cash ? cashCustomer(w) : 0;
        if (!lineServed(w, family, tag, cust, Trans_type, nullptr))
            return false;
        StoredInvoice v = claimInvoice(w.conn, Store_id, Trans_type, Trans_id);
        if (!lineInvoiceOpen(w, family, tag, cust, v, false))
            return false;
        const SoldLine stored = soldLine(w, v, Row_id);
        if (!stored.found)
            return refuseSale(w, tag, lineGoneText(w.arabic()));
        if (stored.qtyIn > Currency())
            return refuseSale(w, tag, lineReturnedText(w.arabic()));
        if (v.amount > Currency() && v.amount > v.net - stored.gross)
            return refuseSale(w, tag, paidAboveNetText(w.arabic()));
        LineWork work(w);
        if (!issue(work, stored.at, stored.unit, stored.unitQty, -stored.qtyOut, stored.date))
            return false;
        QVariantList key = v.key;
        key << Row_id;
        w.conn.exec(salesSql::DeleteLine, key);
        const std::optional<InvoiceTotals> s = saveInvoiceTotals(w, v, tag, false, !family.cash);
        if (!s)
            return false;
        totals = *s;
        return true;
    });
}

qint32 DoSellLines(TTStock &self, const QString &Store_id, qint32 Trans_type, qint32 Trans_id,
                   const QJsonValue &Lines, qint32 Cust_id, qint32, Currency)
{
    const QString &tag = tag::OutFromStockBalance;
    const int store = storeNumber(self, Store_id);
    const QList<remote::SalesLine> list = soldLines(self, Lines);
    qint32 next = 0;
    const bool ok = stockCall(self, tag, [&](StockWork &w) {
        // What the lines and the customer name exists before the invoice is looked at.
        const engines::PostingChecks checks(w.conn, w.arabic());
        LineWork work(w);
        checks.store(store);
        work.stores.insert(store);
        for (const remote::SalesLine &l : list) {
            if (!work.items.contains(l.item)) {
                if (!w.itemExists(l.item))
                    checks.item(l.item); // throws the refusal
                work.items.insert(l.item);
            }
        }
        if (Cust_id >= 0)
            checks.customer(Currency::fromUnits(Cust_id));
        // Goods leave stock only with a line of a stored, open sales invoice.
        if (Trans_type != SalesInvoiceType && Trans_type != PostponedInvoiceType)
            return refuseSale(w, tag, noInvoiceText(w.arabic()));
        const StoredInvoice v = claimInvoice(w.conn, qint16(store), qint16(Trans_type), Trans_id);
        const bool adding = std::any_of(list.cbegin(), list.cend(),
                                        [](const remote::SalesLine &l) { return l.row <= 0; });
        if (!invoiceOpen(w, v, tag, adding))
            return false;
        if (Cust_id >= 0 && Cust_id != v.customer)
            return refuseSale(w, tag,
                              saleText(w.arabic(), u"العميل ليس عميل الفاتورة.",
                                       u"The customer is not the invoice's customer."));
        for (remote::SalesLine l : list) {
            l.store = qint16(store);
            l.type = qint16(Trans_type);
            l.transId = Trans_id;
            if (!lineChecked(w, l, tag) || storeLine(work, v, l, tag) == 0)
                return false;
        }
        // The totals and the customer's month once, from the lines as now stored; a call with
        // no line stores nothing.
        if (!list.isEmpty() && !saveInvoiceTotals(w, v, tag))
            return false;
        next = qint32(w.conn.query(salesSql::NextRow, v.key).integer(0, 0));
        return true;
    });
    if (ok)
        return next;
    self.session().abortWrites();
    return 0;
}

} // namespace norvane::services
