/*
 * Holds the steps that the sales return's calls share: a return is claimed by its number, its
 * invoice and lines are looked up, its totals are summed from its live lines and stored, and its
 * net is posted. Storing the totals does not post them, so a caller that changes the net has to
 * call postReturnNet itself. Everything runs on the connection the caller hands in.
 */
#include "server/services/stock/SalesReturnWork.h"

#include "common/settings/SetupRecord.h"
#include "common/shared/Totals.h"
#include "server/services/ledgers/AccountLedgers.h"
#include "server/services/stock/StockTexts.h"

#include <shared_mutex>

namespace norvane::services::stock {

namespace {

namespace returnSql {
// Deleted returns are found too, so that a caller can refuse them as deleted rather than as not
// found.
const QString StoreOfReturn =
    QStringLiteral("SELECT Store_id FROM Trans_a WHERE Trans_type = 8 AND Trans_ID = ?");
const QString InvoiceOfReturn =
    QStringLiteral("SELECT COALESCE(Serial_id, 0) FROM Trans_a") + InvoiceKeyWhere;
const QString HasLines = QStringLiteral(
    "SELECT COUNT(*) FROM Trans_b WHERE Trans_type = 8 AND Trans_id = ? AND Deleted = 0");
const QString ItemsCost =
    QStringLiteral("SELECT COALESCE(SUM(Qty * Price), 0) FROM Trans_b WHERE Trans_type = 8 AND"
                   " Trans_id = ? AND Deleted = 0");
const QString SaveTotals =
    QStringLiteral("UPDATE Trans_a SET Items_cost = ?, TaxAmount = ?, Net_cost = ?")
    + InvoiceKeyWhere;
const QString SettleInvoice = QStringLiteral(
    "UPDATE Trans_a SET Amount = COALESCE(Amount, 0) + ? WHERE Trans_type = 7 AND Trans_ID = ?");
} // namespace returnSql

} // namespace

// An id without a case falls through to the last text, the refused drop of a return that has
// lines.
QString returnText(bool arabic, int id)
{
    switch (id) {
    case 1:
        return saleText(arabic, u"رقم السند المحدد غير موجود.", u"Specified voucher not found.");
    case 2:
        return saleText(arabic, u"لم يمكن استعادة بيانات الصنف من فاتورة المبيعات!.",
                        u"Failed to retreive item information from sales invoice.");
    case 5:
        return saleText(arabic, u"رقم فاتورة المبيعات غير صحيح.",
                        u"Incorrect sales invoice number.");
    case 6:
        return saleText(arabic, u"تاريخ السند غير صحيح.", u"Incorrect voucher date.");
    case 7:
        return saleText(arabic, u"التكلفة الإضافية غير صحيحة.", u"Invalid extra cost value.");
    case 8:
        return saleText(arabic, u"الكمية غير صحيحة.", u"Invalid quantity value.");
    case 9:
        return saleText(arabic, u"الكمية المرتجعة أكبر من الكمية المباعة.",
                        u"Returned quantity greater than selled quantity.");
    case 12:
        return saleText(arabic, u"لايمكن إلغاء أو تعديل سند ملغي.",
                        u"Editing or deleteing is not allowed because this transaction is already"
                        u" deleted.");
    case 19:
        return saleText(arabic, u"من فضلك أدخل رقم المستودع.", u"Please, Enter the Store No.");
    case 120:
        return saleText(arabic, u"كمية البونص المرتجعة اكبر من كمية البونص بالفاتورة ",
                        u"The Bonus Quantity greater than Bill bonus quantity");
    case 121:
        return saleText(arabic, u"كمية الصنف اكبر من الكمية بالفاتورة ",
                        u"The Quantity Is greater than Bil bill quantity ");
    }
    return saleText(arabic, u"هذا المرتجع به أصناف: يحذف بحذف السند.",
                    u"This return has items: it is removed by deleting it.");
}

ClosedTexts closedReturnTexts(bool arabic)
{
    return {returnText(arabic, 1), returnText(arabic, 12), postedDocumentText(arabic)};
}

// claimInvoice takes the store as well as the number, so the store is looked up first. With no
// such return an empty StoredInvoice is answered and nothing is claimed.
StoredInvoice claimReturn(db::Connection &conn, qint32 transId)
{
    const db::Result at = conn.query(returnSql::StoreOfReturn, {transId});
    if (at.isEmpty())
        return {};
    return claimInvoice(conn, qint16(at.integer(0, 0)), SalesReturnType, transId);
}

qint32 invoiceOfReturn(db::Connection &conn, const StoredInvoice &v)
{
    return qint32(conn.query(returnSql::InvoiceOfReturn, v.key).integer(0, 0));
}

bool returnHasLines(db::Connection &conn, qint32 transId)
{
    return conn.query(returnSql::HasLines, {transId}).integer(0, 0) > 0;
}

// A changed net takes two calls: from 115 to 100, -115 goes to the old customer, month and invoice
// and 100 to the new ones. A negative customer number skips the customer's ledger, but the invoice
// is still settled.
void postReturnNet(StockWork &w, qint32 customer, qint32 date, qint32 invoiceId, Currency amount)
{
    if (amount.isZero())
        return;
    if (customer >= 0)
        ledgers::postCustomerMonth(w.conn, w.arabic(), customer, date, Currency(), amount);
    w.conn.exec(returnSql::SettleInvoice, {QVariant::fromValue(amount), invoiceId});
}

ReturnTotals storeReturnTotals(StockWork &w, const QVariantList &key, qint32 transId,
                               Currency extraCost, Currency taxPercent)
{
    ReturnTotals t;
    t.items = w.conn.query(returnSql::ItemsCost, {transId}).money(0, 0);
    // Items of 200 with an extra cost of 10 at 15 percent give a tax of 31.50, and 241.50 goes to
    // the rounding. The extra cost is taxed but is not part of items.
    t.tax = (t.items + extraCost) * taxPercent / 100;
    {
        // The rounding is worked out under the shared setup lock, which the inner block releases
        // before the database write.
        std::shared_lock lock(shared::SetupDataLock());
        t.net = shared::RoundTotal(t.items + extraCost + t.tax);
    }
    w.conn.exec(returnSql::SaveTotals, QVariantList{QVariant::fromValue(t.items), t.tax.toDouble(),
                                                    QVariant::fromValue(t.net)}
                                           + key);
    return t;
}

} // namespace norvane::services::stock
