/*
 * Reverses a money voucher in the ledgers it was posted to, and adds received quantities to
 * purchase-order lines. DeleteVoucher marks the voucher, reads its row, posts its amounts negated
 * to the vendor or customer and to the box, then corrects and unlinks the invoice it paid. These
 * steps share one transaction that is committed at the very end, so a new step belongs before the
 * commit and must answer false on failure. UpdatePurchaseOrder stands apart and passes its work to
 * the order delivery engine.
 */
#include "server/services/ledgers/VoucherDeletion.h"

#include "server/services/engines/OrderDelivery.h"
#include "server/services/ledgers/AccountLedgers.h"
#include "server/services/ledgers/Balances.h"
#include "server/services/ledgers/LedgerSql.h"
#include "server/services/ledgers/LedgerTexts.h"
#include "server/services/ledgers/LedgerWork.h"

namespace norvane::services {

using namespace ledgers;

namespace {

// Voucher types (VoucherType).
enum : qint32 {
    // These numbers are matched against the voucher type callers pass in, so they must not be
    // renumbered. A type that is not listed passes no cash through the box.
    CustomerReceipt = 0,
    CustomerOutlay = 1,
    CashDeposit = 3,
    CashDraw = 4,
    VendorReceipt = 5,
    VendorOutlay = 6,
    InvoiceOutlay = 8,
};
// Document types the vouchers pay.
enum : qint32 { PurchaseInvoice = 5, SalesInvoice = 7 };

// Vendor vouchers move the box only when purchaseAffectsCash() says so at the time of the
// deletion; the other listed types do in any case.
bool passesThroughBox(qint32 type)
{
    switch (type) {
    case CustomerReceipt:
    case CustomerOutlay:
    case CashDeposit:
    case CashDraw:
    case InvoiceOutlay:
        return true;
    case VendorReceipt:
    case VendorOutlay:
        return purchaseAffectsCash();
    default:
        return false;
    }
}

// A voucher without a pay mode counts as cash, so its deletion also reverses the box.
bool isCash(const QVariant &payMode)
{
    return payMode.isNull() || payMode.toInt() == 0;
}

// Clears the link of the invoice a voucher paid, when that invoice names the voucher.
void unlinkInvoice(db::Connection &conn, const QVariant &sourceType, const QVariant &sourceId,
                   qint32 voucher, qint32 invoiceType)
{
    if (conn.query(sql::CountPaidBy, {sourceType, sourceId, voucher}).integer(0, 0) > 0)
        conn.exec(sql::UnlinkPaidBy, {invoiceType, sourceId, voucher});
}

} // namespace

bool DeleteVoucher(TCashLedger &self, qint32 Voucher_type, qint32 Trans_id, bool Isright)
{
    const QString tag = QStringLiteral("DeleteVoucher");
    return ledgerCall(self, tag + QStringLiteral(": "), false, [&](db::Connection &conn) {
        // One unit: a failing step or a refused cash reversal leaves everything as it was.
        db::Transaction unit(conn);
        // Marking first claims the voucher: a second deletion finds nothing to reverse.
        if (conn.exec(sql::MarkVoucherDeleted, {Voucher_type, Trans_id}) == 0) {
            self.ErrorMsg = voucherNotFoundText(Isright, tag);
            return false;
        }
        // Read after the mark, so the query has to find deleted vouchers too. Columns go by
        // position: 0 date, 1 customer, 2 vendor, 3 debits, 4 credits, 5 pay mode, 6 and 7 the
        // source.
        const db::Result v = conn.query(sql::VoucherRow, {Voucher_type, Trans_id});
        const qint32 date = v.value(0, 0).toInt();
        const QVariant cust = v.value(0, 1);
        const QVariant vendor = v.value(0, 2);
        const Currency d = v.money(0, 3);
        const Currency c = v.money(0, 4);
        const QVariant sourceType = v.value(0, 6);
        const QVariant sourceId = v.value(0, 7);
        // Without a source there is no invoice to correct.
        const bool hasInvoice = !sourceId.isNull() && !sourceId.toString().trimmed().isEmpty();

        // The vendor is tried first, and a voucher naming one leaves the customer's ledger alone.
        // A vendor id must be at least 1, while customer 0 is accepted below.
        if (!vendor.isNull() && vendor.toInt() >= 1) {
            if (!UpdateVendorLedger(self, vendor.toInt(), vendor.toInt(), date, date, -d, -c,
                                    false))
                return false;
            // Paid amounts move by the voucher's net: a vendor outlay with debits of 50 gives 0 -
            // 50, so the purchase invoice counts 50 less as paid. For a customer the sides are
            // swapped.
            if (hasInvoice)
                conn.exec(sql::AddToPaidAmount,
                          {QVariant::fromValue(c - d), PurchaseInvoice, sourceId});
        } else if (!cust.isNull() && v.money(0, 1) >= Currency()
                   && Voucher_type != InvoiceOutlay) {
            if (!UpdateCustLedger(self, v.money(0, 1), v.money(0, 1), date, date, -d, -c, false))
                return false;
            if (hasInvoice)
                conn.exec(sql::AddToPaidAmount,
                          {QVariant::fromValue(d - c), SalesInvoice, sourceId});
        }

        // The box posts from its own side: the voucher's credits were its debits.
        if (isCash(v.value(0, 5)) && passesThroughBox(Voucher_type)
            && !UpdateCashLedger(self, date, date, -c, -d, Isright, false))
            return false;

        // Just these two types have a link to clear: a customer receipt on a sales invoice and a
        // vendor outlay on a purchase invoice.
        if (hasInvoice && Voucher_type == CustomerReceipt)
            unlinkInvoice(conn, sourceType, sourceId, Trans_id, SalesInvoice);
        else if (hasInvoice && Voucher_type == VendorOutlay)
            unlinkInvoice(conn, sourceType, sourceId, Trans_id, PurchaseInvoice);
        unit.commit();
        return true;
    });
}

bool UpdatePurchaseOrder(TCashLedger &self, const data::Field &Store_id,
                         const data::Field &Trans_id, const data::Field &Item_id, Currency Qty,
                         bool Isright, bool UseOldValues)
{
    // One choice serves store, order and item alike, so the key never mixes loaded and edited
    // values. With UseOldValues the quantity goes to the line the record named when it was loaded.
    const auto valueOf = [UseOldValues](const data::Field &f) {
        return UseOldValues ? f.oldValue() : f.value();
    };
    const QString tag = QStringLiteral("[UpdatePurchaseOrder]\r\n");
    return ledgerCall(self, tag, false, [&](db::Connection &conn) {
        // A false answer is reported as a missing order line; the quantity is passed on as given,
        // with its sign.
        if (engines::addOrderDelivery(conn, valueOf(Store_id).toInt(), valueOf(Trans_id).toInt(),
                                      valueOf(Item_id).toString(), Qty))
            return true;
        self.ErrorMsg = tag + engines::orderLineMissingText(Isright);
        return false;
    });
}

} // namespace norvane::services
