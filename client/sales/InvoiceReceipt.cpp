/*
 * Takes a voucher number, inserts the receipt row under it, then posts the same amount to the
 * ledgers, in that order. A failure at any step leaves as an exception, so the caller's open save
 * has to be the one that undoes the earlier steps.
 */
#include "client/sales/InvoiceReceipt.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/stations/DocumentNumbers.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/vouchers/VoucherMoney.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"

namespace norvane::sales {

using frames::vouchers::Party;
using frames::vouchers::VoucherMoney;

namespace {

QString receiptText(const ReceiptInvoice &inv, const QString &name,
                    const clientui::SqlValues &values)
{
    return clientui::ScreenTexts::of(inv.texts).sql(name, values);
}

// Turns a false result into an exception that carries the returned error text, so nothing after
// the failed statement runs.
void execReceipt(const QString &script)
{
    QString error;
    if (!dataaccess::RemoteExecGetError(script, error))
        throw n47::Exception(error);
}

// The receipt's money: the customer's credits and the box's debits of its date.
VoucherMoney receiptMoney(const ReceiptInvoice &inv, Currency credits)
{
    return {Party::Customer,
            Currency::fromUnits(inv.custId),
            inv.date,
            inv.date,
            Currency(),
            credits,
            true};
}

} // namespace

int writeInvoiceReceipt(const ReceiptInvoice &inv, Currency amount)
{
    // Taken before the insert because the row is written under this number and the caller gets it
    // back for its header.
    const int number = access::NextTransId(0, QStringLiteral("Vouchers"));
    execReceipt(receiptText(inv, QStringLiteral("InsertReceipt"),
                            {{QStringLiteral("voucherId"), number},
                             {QStringLiteral("date"), inv.date},
                             {QStringLiteral("custId"), inv.custId},
                             {QStringLiteral("type"), inv.type},
                             {QStringLiteral("transId"), inv.transId},
                             {QStringLiteral("amount"), QVariant::fromValue(amount)},
                             {QStringLiteral("userId"), access::CurrentUser().User_ID}}));
    // Reached only once the row is in, since execReceipt throws otherwise; a refused insert
    // therefore posts no money.
    frames::vouchers::postVoucherMoney(receiptMoney(inv, amount));
    return number;
}

} // namespace norvane::sales
