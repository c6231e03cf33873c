#include "server/services/stock/SalesInvoiceWork.h"

#include "common/settings/SetupRecord.h"
#include "common/shared/Totals.h"
#include "server/foundation/schema/LineAmounts.h"
#include "server/services/ledgers/AccountLedgers.h"
#include "server/services/stock/StockTexts.h"

#include <functional>
#include <shared_mutex>

namespace norvane::services::stock {

namespace {

// The statements of an invoice, keyed by (Store_id, Trans_type, Trans_id).
namespace invoiceSql {
const QString &InvoiceKey = InvoiceKeyWhere;
// The invoice as stored, read by a write that changes nothing: it takes the invoice's row lock,
// so that two screens of one invoice number and total its lines one after the other.
const QString ClaimInvoice =
    QStringLiteral("UPDATE Trans_a SET Deleted = Deleted") + InvoiceKey
    + QStringLiteral(" RETURNING COALESCE(Deleted, 0), COALESCE(Posted, 0), COALESCE(Cust_id, -1),"
                     " COALESCE(Trans_date, 0), Trans_dateH, COALESCE(TaxPercent, 0),"
                     " COALESCE(Disc_a, 0), COALESCE(Disc_b, 0), COALESCE(Extra_cost, 0),"
                     " COALESCE(Amount, 0), COALESCE(Net_cost, 0), COALESCE(Voucher_Id, 0)");
// What locks the invoice: vouchers other than its own receipt that refer to it, and (for a
// new line) a line of it with a returned quantity.
const QString InvoiceLocks = QStringLiteral(
    "SELECT (SELECT COUNT(*) FROM Vouchers WHERE Source_type IN (7, ?) AND Source_id = ? AND"
    " Deleted = 0 AND Trans_type IN (0, 1, 2) AND NOT (Trans_type = 0 AND Trans_id = ?)),"
    " CASE WHEN EXISTS (SELECT 1 FROM Trans_b WHERE Store_id = ? AND Trans_type = ? AND"
    " Trans_id = ? AND COALESCE(Qty_in, 0) > 0) THEN 1 ELSE 0 END");
// The items total of the live lines, each line's amount as the index Trans_b_Key_8 keeps it,
// summed by the engine from that index.
const QString ItemsCost =
    QStringLiteral("SELECT COALESCE(SUM(") + QLatin1String(schema::SalesLineAmount)
    + QStringLiteral("), 0) FROM Trans_b") + InvoiceKey + QStringLiteral(" AND Deleted = 0");
const QString SaveTotals =
    QStringLiteral("UPDATE Trans_a SET Items_cost = ?, Disc_a = ?, Disc_b = ?, TaxAmount = ?,"
                   " Net_cost = ?, User_id = ?")
    + InvoiceKey;
} // namespace invoiceSql

} // namespace

QString saleText(bool arabic, const char16_t *ar, const char16_t *en)
{
    return rpc::Session::text(arabic, QString::fromUtf16(ar), QString::fromUtf16(en));
}

QString noInvoiceText(bool arabic)
{
    return saleText(arabic, u"لم يتم العثور على الفاتورة.", u"The invoice was not found.");
}
QString invoiceDeletedText(bool arabic)
{
    return saleText(arabic, u"هذا السند ملغي. لايمكن التعديل أو الإلغاء.",
                    u"This transaction already deleted. Can't edit or delete.");
}
QString otherVoucherText(bool arabic)
{
    return saleText(arabic, u"تم سداد أو إرجاع أصناف لهذا السند ولايمكن الإلغاء او التعديل.",
                    u"Some payments or some items has been rejected. Can't delete or edit .");
}
QString lineReturnedText(bool arabic)
{
    return saleText(arabic, u"تم إرجاع كمية من الصنف. لايمكن التعديل أو الإلغاء.",
                    u"Some quantity has been rejected. Can't edit or delete record.");
}
QString lineGoneText(bool arabic)
{
    return saleText(arabic, u"السطر غير موجود، تم حذفه أو تغييره.", u"The line no longer exists.");
}
QString badPriceText(bool arabic)
{
    return saleText(arabic, u"السعر غير صحيح.", u"Invalid price.");
}
QString badDiscountText(bool arabic)
{
    return saleText(arabic, u"نسبة الخصم أو مبلغ الخصم غير صحيح.",
                    u"Invalid discount percentage or amount.");
}
QString amountAboveNetText(bool arabic)
{
    return saleText(arabic, u"قيمة المسدد أكبر من قيمة الفاتورة.",
                    u"The amount greater than bill net cost.");
}

bool refuseSale(StockWork &w, const QString &tag, const QString &why)
{
    w.self.ErrorMsg = tag.isEmpty() ? why : refusal(tag, why);
    return false;
}

StoredInvoice claimInvoice(db::Connection &conn, qint16 store, qint16 type, qint32 id)
{
    StoredInvoice v;
    v.key = {store, type, id};
    const db::Result r = conn.query(invoiceSql::ClaimInvoice, v.key);
    v.found = !r.isEmpty();
    if (!v.found)
        return v;
    v.deleted = r.integer(0, 0) != 0;
    v.posted = r.integer(0, 1) != 0;
    // Customers are numbered in a money column; a customer is a whole number.
    v.customer = qint32(r.money(0, 2).raw() / Currency::Scale);
    v.date = qint32(r.integer(0, 3));
    v.dateH = r.value(0, 4);
    v.taxPercent = r.money(0, 5);
    v.discA = r.money(0, 6);
    v.discB = r.money(0, 7);
    v.extra = r.money(0, 8);
    v.amount = r.money(0, 9);
    v.net = r.money(0, 10);
    v.voucher = qint32(r.integer(0, 11));
    return v;
}

bool documentOpen(StockWork &w, const StoredInvoice &v, const QString &tag,
                  const ClosedTexts &texts)
{
    if (!v.found)
        return refuseSale(w, tag, texts.notFound);
    if (v.deleted)
        return refuseSale(w, tag, texts.deleted);
    if (v.posted)
        return refuseSale(w, tag, texts.posted);
    return true;
}

// Whether the invoice's lines may change: a found, live invoice, not posted, with no voucher
// but its own receipt referring to it; a line is added only while no line of it was returned.
// The screen asks nothing of its own before a line's save: this answer is its lock.
bool invoiceOpen(StockWork &w, const StoredInvoice &v, const QString &tag, bool adding)
{
    const bool arabic = w.arabic();
    if (!documentOpen(
            w, v, tag,
            {noInvoiceText(arabic), invoiceDeletedText(arabic), postedDocumentText(arabic)}))
        return false;
    QVariantList params{v.key.at(1), v.key.at(2), v.voucher};
    params.append(v.key);
    const db::Result locks = w.conn.query(invoiceSql::InvoiceLocks, params);
    if (locks.integer(0, 0) > 0)
        return refuseSale(w, tag, otherVoucherText(w.arabic()));
    if (adding && locks.integer(0, 1) != 0)
        return refuseSale(w, tag, lineReturnedText(w.arabic()));
    return true;
}

Currency invoiceItemsCost(db::Connection &conn, const StoredInvoice &v)
{
    return conn.query(invoiceSql::ItemsCost, v.key).money(0, 0);
}

std::optional<InvoiceTotals> saveInvoiceTotals(StockWork &w, const StoredInvoice &v,
                                               const QString &tag, bool amountTyped, bool rounded)
{
    std::function<Currency(Currency)> asWorkedOut;
    if (!rounded)
        asWorkedOut = [](Currency total) { return total; };
    InvoiceTotals s;
    s.items = invoiceItemsCost(w.conn, v);
    const shared::HeaderDiscount disc =
        shared::headerDiscount(s.items, {v.discA, v.discB}, amountTyped);
    s.discA = disc.Disc_a;
    s.discB = disc.Disc_b;
    shared::DocumentTotals t;
    {
        std::shared_lock lock(shared::SetupDataLock());
        t = shared::documentTotals(s.items, s.discA, v.extra, v.taxPercent, v.amount, asWorkedOut);
        // A total below nothing takes no discount: the totals are worked out without it, and
        // the paid amount is held against nothing.
        Currency held = t.Net_cost;
        if (t.Net_cost < Currency()) {
            s.discA = s.discB = held = Currency();
            t = shared::documentTotals(s.items, s.discA, v.extra, v.taxPercent, v.amount,
                                       asWorkedOut);
        }
        QString why;
        if (s.discB < Currency() || s.discB > Currency::fromUnits(100))
            why = badDiscountText(w.arabic());
        else if (held < v.amount)
            why = amountAboveNetText(w.arabic());
        if (!why.isEmpty()) {
            refuseSale(w, tag, why);
            return std::nullopt;
        }
    }
    s.tax = t.TaxAmount;
    s.net = t.Net_cost;
    const auto money = [](Currency v) { return QVariant::fromValue(v); };
    QVariantList params{money(s.items),   money(s.discA), money(s.discB),
                        s.tax.toDouble(), money(s.net),   w.self.session().userId()};
    params.append(v.key);
    w.conn.exec(invoiceSql::SaveTotals, params);
    if (v.customer >= 0 && s.net != v.net)
        ledgers::postCustomerMonth(w.conn, w.arabic(), v.customer, v.date, s.net - v.net,
                                   Currency());
    return s;
}

} // namespace norvane::services::stock
