/*
 * Posts debits and credits to the monthly ledgers of vendors, customers and cash. The vendor and
 * customer calls pick an account and a month and meet in postPartyMonth, which checks the party,
 * posts and may then refresh the master record. Cash takes a path of its own, because its posting
 * can be refused. The functions taking a TCashLedger report through its ErrorMsg, while those
 * taking a bare connection leave errors to the caller's transaction.
 */
#include "server/services/ledgers/AccountLedgers.h"

#include "platform/rpc/Value.h"
#include "server/services/ledgers/LedgerSql.h"
#include "server/services/ledgers/LedgerTexts.h"
#include "server/services/ledgers/LedgerWork.h"

#include <functional>

namespace norvane::services {

using namespace ledgers;

namespace {

// Shared by the vendor, customer and cash calls, so the name in the prefix does not tell which of
// them failed.
const QString AccFailure = QStringLiteral("UpdateAccLedger: ");

// A vendor number is whole; customers are numbered in money columns.
QVariant vendorKey(Currency id)
{
    // Dividing the scaled value by Scale leaves the whole units and drops any fraction, so
    // UpdateAccLedger checks that the number is whole first.
    return int(id.raw() / Currency::Scale);
}
QVariant customerKey(Currency id)
{
    return QVariant::fromValue(id);
}

// Checks that the posting's party exists (rpc::Error when not) before anything is written.
using PartyCheck = std::function<void(const engines::PostingChecks &)>;

PartyCheck customerCheck(Currency id)
{
    return [id](const engines::PostingChecks &check) { check.customer(id); };
}

PartyCheck vendorCheck(qint32 id)
{
    return [id](const engines::PostingChecks &check) { check.vendor(id); };
}

// The party checked, its month moved and, with a master table, its record following its latest
// month.
void postPartyMonth(db::Connection &conn, bool arabic, const engines::LedgerTable &table,
                    const QVariant &key, qint16 year, qint16 month, Currency debits,
                    Currency credits, const QString &master, const PartyCheck &party)
{
    // Has to come before the posting: an unknown party throws here, while the ledger is still
    // untouched.
    party(engines::PostingChecks(conn, arabic));
    engines::MonthlyLedger ledger(conn, table);
    ledger.post({key}, year, month, debits, credits);
    // Runs after the posting so that the master record receives the new totals. An empty name, as
    // UpdateAccLedger passes, leaves the master record alone.
    if (!master.isEmpty())
        ledger.copyLatestTo({key}, master, QStringLiteral("Debits"), QStringLiteral("Credits"));
}

// Wraps the shared posting in ledgerCall, with false as the answer when it fails; the callback's
// true is the answer for a completed posting.
bool postParty(TCashLedger &self, const engines::LedgerTable &table, const QVariant &key,
               qint16 year, qint16 month, Currency debits, Currency credits, const QString &master,
               const PartyCheck &party)
{
    return ledgerCall(self, AccFailure, false, [&](db::Connection &conn) {
        postPartyMonth(conn, self.session().clientIsArabic(), table, key, year, month, debits,
                       credits, master, party);
        return true;
    });
}

// The callers return nothing, so a failure cannot be answered with false and is thrown as
// rpc::Error carrying ErrorMsg.
void fill(TCashLedger &self, const engines::LedgerTable &table, qint16 year, qint16 month)
{
    db::Connection *conn = openConnectionOf(self);
    if (!conn)
        throw rpc::Error(self.ErrorMsg);
    try {
        engines::MonthlyLedger(*conn, table).fillMonth({}, year, month);
    } catch (const db::Error &e) {
        // Must run before the throw, which takes its text from ErrorMsg.
        failedStatement(self, AccFailure, e);
        throw rpc::Error(self.ErrorMsg);
    }
}

} // namespace

namespace ledgers {

// Opens no call of its own, so an exception reaches the caller, who must then give up the
// transaction.
void postCustomerMonth(db::Connection &conn, bool arabic, qint32 customer, qint32 date,
                       Currency debits, Currency credits)
{
    const Month m = postedMonthOf(arabic, date);
    // Customers are keyed by money values, so the whole number 12 becomes 12 units and not a raw
    // 12.
    const Currency id = Currency::fromUnits(customer);
    postPartyMonth(conn, arabic, sql::custLedger(), customerKey(id), m.year, m.month, debits,
                   credits, QStringLiteral("Customers"), customerCheck(id));
}

bool postCashMonth(db::Connection &conn, bool arabic, qint32 date, Currency debits,
                   Currency credits)
{
    const Month m = postedMonthOf(arabic, date);
    engines::MonthlyLedger ledger(conn, sql::cashLedger());
    // Set before post(), which decides whether the movement is refused.
    ledger.setRefusalText(negativeCashText(arabic));
    return ledger.post({}, m.year, m.month, debits, credits);
}

} // namespace ledgers

QString ErrorMessage(TCashLedger &self)
{
    return self.ErrorMsg;
}

qint32 ErrorMessageCode(TCashLedger &self)
{
    return self.ErrorCode;
}

// Takes the month directly instead of a date. An Acc_type other than 0 or 1 posts nothing, sets
// ErrorMsg and answers false.
bool UpdateAccLedger(TCashLedger &self, qint16 Acc_type, Currency Acc_id, qint16 Year_id,
                     qint16 Month_id, Currency Debits, Currency Credits)
{
    const bool arabic = self.session().clientIsArabic();
    engines::PostingChecks::month(arabic, Year_id, Month_id);
    if (Acc_type == 0) {
        // Without this check, account 12.5 would be cut by vendorKey and posted to vendor 12.
        engines::PostingChecks::whole(arabic, u"Acc_id", Acc_id);
        const QVariant vendor = vendorKey(Acc_id);
        return postParty(self, sql::vendorsLedger(), vendor, Year_id, Month_id, Debits, Credits,
                         {}, vendorCheck(vendor.toInt()));
    }
    if (Acc_type == 1)
        return postParty(self, sql::custLedger(), customerKey(Acc_id), Year_id, Month_id, Debits,
                         Credits, {}, customerCheck(Acc_id));
    self.ErrorMsg = AccFailure + accountTypeText(self.session().clientIsArabic(), Acc_type);
    return false;
}

// One call posts to one account. With UseOldValues, old vendor 3 and new vendor 5, only vendor 3
// is moved, in the month of the old date. The amounts go in as given, so a caller taking back an
// old movement must pass them with the sign turned.
bool UpdateVendorLedger(TCashLedger &self, qint32 Vendor_id, qint32 Vendor_idOldValue,
                        qint32 Trans_date, qint32 Trans_dateoldVale, Currency Debits,
                        Currency Credits, bool UseOldValues)
{
    const Month m = postedMonthOf(self, UseOldValues ? Trans_dateoldVale : Trans_date);
    const qint32 vendor = UseOldValues ? Vendor_idOldValue : Vendor_id;
    return postParty(self, sql::vendorsLedger(), vendor, m.year, m.month, Debits, Credits,
                     QStringLiteral("Vendors"), vendorCheck(vendor));
}

// Chooses between old and new as UpdateVendorLedger does, but the customer number stays a money
// value, so it needs no check for being whole.
bool UpdateCustLedger(TCashLedger &self, Currency Cust_id, Currency Cust_idoldvalue,
                      qint32 Trans_date, qint32 Trans_dateOldValue, Currency Debits,
                      Currency Credits, bool UseOldValues)
{
    const Month m = postedMonthOf(self, UseOldValues ? Trans_dateOldValue : Trans_date);
    const Currency customer = UseOldValues ? Cust_idoldvalue : Cust_id;
    return postParty(self, sql::custLedger(), customerKey(customer), m.year, m.month, Debits,
                     Credits, QStringLiteral("Customers"), customerCheck(customer));
}

// Two languages are in play: the first date check follows the session, while IsRight sets the
// language inside postCashMonth and of the refusal.
bool UpdateCashLedger(TCashLedger &self, qint32 Trans_date, qint32 Trans_dateOldValue,
                      Currency Debits, Currency Credits, bool IsRight, bool UseOldValues)
{
    const qint32 date = UseOldValues ? Trans_dateOldValue : Trans_date;
    postedMonthOf(self, date); // a date that is no day fails before the call runs
    return ledgerCall(self, AccFailure, false, [&](db::Connection &conn) {
        if (ledgers::postCashMonth(conn, IsRight, date, Debits, Credits))
            return true;
        // A refusal is an ordinary false from postCashMonth and not an exception, so its reason
        // has to be stored here, without the AccFailure prefix.
        self.ErrorMsg = negativeCashText(IsRight);
        return false;
    });
}

// Passes an empty account key to fillMonth, so the fill is not limited to one vendor. No master
// record is refreshed.
void UpdateVendorLedgerRep(TCashLedger &self, qint16 Year_id, qint16 Month_id)
{
    fill(self, sql::vendorsLedger(), Year_id, Month_id);
}

void UpdateCustLedgerRep(TCashLedger &self, qint16 Year_id, qint16 Month_id)
{
    fill(self, sql::custLedger(), Year_id, Month_id);
}

} // namespace norvane::services
