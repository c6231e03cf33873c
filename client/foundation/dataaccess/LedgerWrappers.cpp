/*
 * Posts to the ledgers, deletes vouchers and stock documents, and reads balances on behalf of
 * screens, holding no state between calls. Posting and deleting convert the passed fields with
 * FieldAsCurr or FieldAsInt and forward them to the cash ledger or stock client, handing its bool
 * back. Balances come from RemoteDLookup or RemoteDSum with a filter built from the ids. The
 * functions that return balance text first obtain the amount and then pass it to BalanceText,
 * which turns its sign into a word.
 */
#include "client/foundation/dataaccess/LedgerWrappers.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "common/shared/FieldConvert.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/Prompt.h"

namespace norvane::dataaccess {

namespace {

using shared::FieldAsCurr;
using shared::FieldAsInt;

bool isRight()
{
    return n47::IsRightToLeft();
}

// The platform's text-to-amount conversion: a text that is not a number raises.
Currency toCurrency(const QString &text)
{
    // Spaces around the number are dropped before parsing, while the error quotes the text as it
    // came.
    const std::optional<Currency> value = Currency::parse(text.trimmed());
    if (!value)
        throw n47::Exception(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return *value;
}

} // namespace

bool PostCustLedger(const Field *custField, const Field *dateField, bool useOldValues,
                    Currency debits, Currency credits)
{
    // Each field is read twice, the second time with true for its old value, and the pairs go out
    // as current, then old. useOldValues travels last here although it is the third parameter of
    // the wrapper.
    return access::CashLedgerClient().UpdateCustLedger(
        FieldAsCurr(custField), FieldAsCurr(custField, true), FieldAsInt(dateField),
        FieldAsInt(dateField, true), debits, credits, useOldValues);
}

bool PostCustLedgerEntry(qint32 transDate, bool useOldValues, Currency custId, Currency debits,
                         Currency credits)
{
    const Currency cust = shared::VarAsCurr(custId.toString());
    return access::CashLedgerClient().UpdateCustLedger(cust, Currency(), transDate, 0, debits,
                                                       credits, useOldValues);
}

bool PostVendorLedger(const Field *vendorField, const Field *dateField, bool useOldValues,
                      Currency debits, Currency credits)
{
    // Vendor numbers are read as integers, unlike customer numbers, which go through FieldAsCurr.
    return access::CashLedgerClient().UpdateVendorLedger(
        FieldAsInt(vendorField), FieldAsInt(vendorField, true), FieldAsInt(dateField),
        FieldAsInt(dateField, true), debits, credits, useOldValues);
}

bool PostCashLedger(const Field *dateField, bool useOldValues, Currency debits, Currency credits)
{
    return access::CashLedgerClient().UpdateCashLedger(FieldAsInt(dateField),
                                                       FieldAsInt(dateField, true), debits,
                                                       credits, isRight(), useOldValues);
}

Currency CashAmountAt(const Field *dateField)
{
    return access::CashLedgerClient().CashAmount(FieldAsInt(dateField));
}

bool DeleteCashVoucher(const Field *typeField, const Field *idField)
{
    // The reference is kept so that ErrorMessage is asked of the same client that refused the
    // deletion.
    access::TCashLedgerClient &ledger = access::CashLedgerClient();
    const bool ok = ledger.DeleteVoucher(FieldAsInt(typeField), FieldAsInt(idField), isRight());
    if (!ok)
        n47::PromptError(ledger.ErrorMessage());
    return ok;
}

Currency CustCreditsAvail(const Field *custField)
{
    return access::CashLedgerClient().CreditsAvail(FieldAsCurr(custField), isRight());
}

bool DeleteStockTrans(const Field *storeField, const Field *typeField, const Field *idField)
{
    // A false result comes back without any message, unlike DeleteCashVoucher, so telling the user
    // is left to the caller.
    return access::StockClient().DelTransaction(FieldAsInt(storeField), FieldAsInt(typeField),
                                                FieldAsInt(idField));
}

bool DeleteTransferTrans(const Field *storeField, const Field *toStoreField,
                         const Field *typeField, const Field *idField)
{
    return access::StockClient().DelTransaction4(FieldAsInt(storeField), FieldAsInt(toStoreField),
                                                 FieldAsInt(typeField), FieldAsInt(idField));
}

Currency CustBalance(qint16 yearId, qint16 monthId, Currency custId)
{
    // True when exactly one of the two is 0: year 2024 with month 0 compares false with true and
    // is refused. The zero returned then equals that of a settled account, and the error box is
    // what tells them apart.
    if ((yearId == 0) != (monthId == 0)) {
        n47::PromptError(QStringLiteral("[CustBalance]\n")
                         + n47::BiStr(QStringLiteral("يجب إهمال إدخال رقم العام والشهر أو "
                                                     "إدخالهما معاً."),
                                      QStringLiteral("You can ignore both year and month or "
                                                     "specify both of them.")));
        return Currency();
    }
    const QString id = custId.toString();
    if (yearId == 0)
        return toCurrency(RemoteDLookup(QStringLiteral("Customers"),
                                        QStringLiteral("Debits - Credits"),
                                        QStringLiteral("Cust_id=") + id));
    // Each arg call fills the lowest marker left, so the order must stay customer, year, month.
    return toCurrency(
        RemoteDLookup(QStringLiteral("Cust_ledger"), QStringLiteral("End_debits - End_credits"),
                      QStringLiteral("(Cust_id=%1) And (Year_id=%2) And (Month_id=%3)")
                          .arg(id)
                          .arg(yearId)
                          .arg(monthId)));
}

QString BalanceText(Currency balance)
{
    // Zero has no side and gives an empty text. Otherwise the sign becomes the word and the number
    // is shown positive: -20 turns into "20 Creditor".
    if (balance.isZero())
        return QString();
    if (balance > Currency())
        return balance.toString() + u' '
               + n47::BiStr(QStringLiteral("مدين"), QStringLiteral("Debitor"));
    return (-balance).toString() + u' '
           + n47::BiStr(QStringLiteral("دائن"), QStringLiteral("Creditor"));
}

QString CustBalanceText(qint16 yearId, qint16 monthId, Currency custId)
{
    return BalanceText(CustBalance(yearId, monthId, custId));
}

Currency EmpCustodyBalance(Currency empId)
{
    // Employee 0 is answered here without a query.
    if (empId.isZero())
        return Currency();
    // A deleted voucher no longer counts, as in the box sums.
    return RemoteDSum(QStringLiteral("cVouchers"), QStringLiteral("Credits-Debits"),
                      QStringLiteral("(Cust_id=") + empId.toString()
                          + QStringLiteral(") And (COALESCE(Deleted, 0) = 0)"));
}

QString EmpCustodyBalanceText(Currency empId)
{
    // This balance is credits less debits, the reverse of CustBalance, so the words follow that:
    // credits of 500 and debits of 350 give 150, shown as the debtor side.
    return BalanceText(EmpCustodyBalance(empId));
}

} // namespace norvane::dataaccess
