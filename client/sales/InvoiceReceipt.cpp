#include "client/sales/InvoiceReceipt.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/stations/DocumentNumbers.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/vouchers/VoucherMoney.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "platform/data/DataSet.h"

namespace norvane::sales {

using frames::vouchers::Party;
using frames::vouchers::VoucherMoney;

namespace {

QString receiptText(const ReceiptInvoice &inv, const QString &name,
                    const clientui::SqlValues &values)
{
    return clientui::ScreenTexts::of(inv.texts).sql(name, values);
}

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

clientui::SqlValues receiptKey(const ReceiptInvoice &inv, int voucherId)
{
    return {{QStringLiteral("type"), inv.type},
            {QStringLiteral("transId"), inv.transId},
            {QStringLiteral("voucherId"), voucherId}};
}

} // namespace

bool receiptCashAllowed(Currency amount, Currency storedCredits, int date)
{
    return access::CashLedgerClient().ValidateCashLedger(amount, Currency(), storedCredits,
                                                         Currency(), date, true, 0);
}

int writeInvoiceReceipt(const ReceiptInvoice &inv, Currency amount)
{
    const int number = access::NextTransId(0, QStringLiteral("Vouchers"));
    execReceipt(receiptText(inv, QStringLiteral("InsertReceipt"),
                            {{QStringLiteral("voucherId"), number},
                             {QStringLiteral("date"), inv.date},
                             {QStringLiteral("custId"), inv.custId},
                             {QStringLiteral("type"), inv.type},
                             {QStringLiteral("transId"), inv.transId},
                             {QStringLiteral("amount"), QVariant::fromValue(amount)},
                             {QStringLiteral("userId"), access::CurrentUser().User_ID}}));
    frames::vouchers::postVoucherMoney(receiptMoney(inv, amount));
    return number;
}

StoredReceipt storedReceipt(const ReceiptInvoice &inv, int voucherId)
{
    data::DataSet receipt;
    StoredReceipt stored{Currency(), inv.custId, inv.date};
    if (!dataaccess::OpenQuery(
            receipt, QStringLiteral("UpdatePayValue"),
            receiptText(inv, QStringLiteral("StoredReceipt"), receiptKey(inv, voucherId)))
        || receipt.isEmpty())
        return stored;
    stored.credits = receipt.fieldByName(fld::Credits)->asCurrency();
    stored.custId = receipt.fieldByName(fld::Cust_id)->asInteger();
    stored.date = receipt.fieldByName(fld::Trans_date)->asInteger();
    return stored;
}

void changeInvoiceReceipt(const ReceiptInvoice &inv, int voucherId, const StoredReceipt &stored,
                          Currency amount)
{
    const ReceiptInvoice posted{inv.type, inv.transId, stored.custId, stored.date};
    frames::vouchers::reverseVoucherMoney(receiptMoney(posted, stored.credits));
    if (amount.isZero()) {
        execReceipt(receiptText(inv, QStringLiteral("DropReceipt"), receiptKey(inv, voucherId)));
        return;
    }
    clientui::SqlValues values = receiptKey(inv, voucherId);
    values.append({QStringLiteral("amount"), QVariant::fromValue(amount)});
    execReceipt(receiptText(inv, QStringLiteral("UpdateReceipt"), values));
    frames::vouchers::postVoucherMoney(receiptMoney(posted, amount));
}

} // namespace norvane::sales
