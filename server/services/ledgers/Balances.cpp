#include "server/services/ledgers/Balances.h"

#include "common/settings/AppSettings.h"
#include "library/components/core/Convert.h"
#include "server/services/ledgers/LedgerSql.h"
#include "server/services/ledgers/LedgerTexts.h"
#include "server/services/ledgers/LedgerWork.h"

#include <mutex>
#include <shared_mutex>

namespace norvane::services {

using namespace ledgers;

namespace {

// Lookups answer 0 (false) on a failure and leave ErrorMsg as it was.
const QString LookupFailure;

// A stored Boolean: "True" or "False", or a number (0 is false).
bool settingIsTrue(const QString &text)
{
    const QString t = text.trimmed();
    bool number = false;
    const qint64 n = t.toLongLong(&number);
    return number ? n != 0 : n47::AsBoolean(t);
}

// The period rule of the three month balances.
Currency monthBalance(TCashLedger &self, const QString &tag, bool arabic, qint16 year,
                      qint16 month, const QString &latest, const QString &ofMonth,
                      const QVariantList &account)
{
    if ((year == 0) != (month == 0)) {
        self.ErrorMsg = periodText(arabic, tag);
        return {};
    }
    return ledgerCall(self, LookupFailure, Currency(), [&](db::Connection &conn) {
        if (year == 0)
            return moneyOf(conn.query(latest, account));
        return moneyOf(conn.query(ofMonth, QVariantList(account) << int(year) << int(month)));
    });
}

// Documents of two types and the vouchers of a party, before a date: the first document type
// and the voucher side `plus` add, the others subtract.
Currency partyBefore(TCashLedger &self, const QString &documents, const QString &vouchers,
                     const QVariant &party, qint32 date, bool creditsAdd)
{
    return ledgerCall(self, LookupFailure, Currency(), [&](db::Connection &conn) {
        const db::Result docs = conn.query(documents, {date, party});
        const db::Result vou = conn.query(vouchers, {party, date});
        const Currency debits = moneyOf(vou, 0);
        const Currency credits = moneyOf(vou, 1);
        const Currency plus = moneyOf(docs, 0) + (creditsAdd ? credits : debits);
        const Currency minus = moneyOf(docs, 1) + (creditsAdd ? debits : credits);
        return plus - minus;
    });
}

} // namespace

namespace ledgers {

bool cashHolds(const db::Result &closing, bool leaving, Currency credits, Currency debits,
               Currency cold, Currency dold, bool useOld)
{
    if (closing.isEmpty())
        return !leaving;
    Currency d = closing.money(0, 0) + credits;
    Currency c = closing.money(0, 1) + debits;
    if (useOld) {
        d -= cold;
        c -= dold;
    }
    if (d < Currency())
        return false;
    return d >= c;
}

bool purchaseAffectsCash()
{
    std::shared_lock lock(shared::SetupDataLock());
    return shared::SetupData().PurchaseAffectCashBox;
}

} // namespace ledgers

Currency VendorBalance(TCashLedger &self, qint16 Vendor_id, bool Isright, qint16 Year_id,
                       qint16 Month_id)
{
    return monthBalance(self, QStringLiteral("[VendorBalance]"), Isright, Year_id, Month_id,
                        sql::VendorLatest, sql::VendorMonth, {int(Vendor_id)});
}

Currency CustBalance(TCashLedger &self, Currency Cust_id, bool isright, qint16 Year_id,
                     qint16 Month_id)
{
    return monthBalance(self, QStringLiteral("[CustBalance]"), isright, Year_id, Month_id,
                        sql::CustLatest, sql::CustMonth, {QVariant::fromValue(Cust_id)});
}

Currency CashBalance(TCashLedger &self, bool IsRight, qint16 Year_id, qint16 Month_id)
{
    return monthBalance(self, QStringLiteral("[CashBalance]"), IsRight, Year_id, Month_id,
                        sql::CashLatest, sql::CashMonth, {});
}

Currency VendorBalanceBefore(TCashLedger &self, qint32 Vendor_id, qint32 ADate)
{
    // Purchases and vendor-side credits less returns and payments.
    return partyBefore(self, sql::VendorDocuments, sql::VendorVouchers, Vendor_id, ADate, true);
}

Currency CustBalanceBefore(TCashLedger &self, Currency Cust_id, qint32 ADate)
{
    // Sales and customer-side debits less returns and receipts.
    return partyBefore(self, sql::CustDocuments, sql::CustVouchers, QVariant::fromValue(Cust_id),
                       ADate, false);
}

Currency CashAmount(TCashLedger &self, qint32 ADate)
{
    n47::Tk47AdoConnection *ado = connectionOf(self);
    const QString table = ado ? ado->SettingsTableName() : QString();
    return ledgerCall(self, LookupFailure, Currency(), [&](db::Connection &conn) {
        // The one setting is read again from its row (missing: its default, on) and stored
        // in the shared record under the record's lock.
        const db::Result row =
            conn.query(sql::settingValue(db::Dialect(conn.engine()).quoteIdentifier(table)),
                       {QStringLiteral("PurchaseAffectCashBox")});
        const bool on = row.isEmpty() || settingIsTrue(row.text(0, 0));
        {
            std::unique_lock lock(shared::SetupDataLock());
            shared::SetupData().PurchaseAffectCashBox = on;
        }
        const db::Result sums = conn.query(sql::cashVouchers(on), {ADate, ADate});
        return moneyOf(sums, 0) - moneyOf(sums, 1);
    });
}

bool ValidateCashLedger(TCashLedger &self, Currency Credits, Currency Debits, Currency Cold,
                        Currency DOld, qint32 Trans_date, bool UseOld, qint32 Transtype)
{
    // An adjustment that pays out counts as an outlay.
    if (Transtype == 7 && Debits > Currency())
        Transtype = 6;
    if (Transtype == 2 && Debits > Currency())
        Transtype = 1;
    const bool leaving = Transtype == 1 || Transtype == 4 || Transtype == 6 || Transtype == 8;
    const Month m = postedMonthOf(self, Trans_date);
    return ledgerCall(self, LookupFailure, false, [&](db::Connection &conn) {
        // Held to the end of the caller's transaction: its posting follows this answer.
        engines::MonthlyLedger(conn, sql::cashLedger()).lock({});
        const db::Result closing = conn.query(sql::CashUpTo, {qint32(m.year) * 100 + m.month});
        return cashHolds(closing, leaving, Credits, Debits, Cold, DOld, UseOld);
    });
}

Currency CreditsAvail(TCashLedger &self, Currency Cust_id, bool IsRight)
{
    const Currency limit = ledgerCall(self, LookupFailure, Currency(), [&](db::Connection &conn) {
        return moneyOf(conn.query(sql::CreditLimit, {QVariant::fromValue(Cust_id)}));
    });
    if (limit.isZero())
        return Currency::fromUnits(-1);
    const Currency balance = CustBalance(self, Cust_id, IsRight, 0, 0);
    return limit > balance ? limit - balance : Currency();
}

} // namespace norvane::services
