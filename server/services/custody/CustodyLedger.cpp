/*
 * Posts custody quantities into the monthly ledger and fills in a month's rows, both through the
 * shared MonthlyLedger engine. The two published update calls pass their arguments unchanged to
 * one helper, which turns the holder's text into numbers, checks the parts of the posting and then
 * writes. Both paths run inside ledgerCall, which takes the session's connection and turns a
 * database error into an rpc::Error, so a failure reaches the caller as an exception.
 */
#include "server/services/custody/CustodyLedger.h"

#include "platform/rpc/Value.h"
#include "server/services/custody/CustodyStockSql.h"
#include "server/services/custody/CustodyStockWork.h"
#include "server/services/engines/MonthlyLedger.h"
#include "server/services/engines/PostingChecks.h"

namespace norvane::services {

using namespace custodystock;

namespace {

// Runs ledger work on the session's connection; a failure fails the call.
template <class F>
void ledgerCall(TTCustody &self, const QString &what, F &&work)
{
    db::Connection *conn = openConnectionOf(self);
    if (!conn)
        throw rpc::Error(self.ErrorMsg);
    // Only db::Error is logged and rethrown as rpc::Error; another exception from the work leaves
    // this helper unchanged.
    try {
        engines::MonthlyLedger ledger(*conn, sql::custodyLedger());
        work(ledger);
    } catch (const db::Error &e) {
        logFailedStatement(e.message(), what);
        throw rpc::Error(e.message());
    }
}

void post(TTCustody &self, const QString &firm, const QString &emp, const QString &store,
          const QString &item, qint16 year, qint16 month, Currency in, Currency out)
{
    // The holder is read before ledgerCall, so text that is no number stops the posting before the
    // ledger is built.
    const CustodyHolder holder = holderOf(self, store, firm, emp);
    QVariantList key = holder.key();
    key << item;
    ledgerCall(self, QStringLiteral("DoUpdateCustodyLedger"), [&](engines::MonthlyLedger &l) {
        // Results of the checks are not looked at, so a check can stop the posting only by
        // throwing; they must therefore stay ahead of l.post.
        const engines::PostingChecks check(l.connection(), self.session().clientIsArabic());
        check.month(year, month);
        check.store(holder.store);
        check.custody(item);
        // Firm 0 and employee 0 name none.
        if (holder.firm > Currency())
            check.firm(holder.firm);
        if (holder.emp > Currency())
            check.employee(holder.emp);
        l.post(key, year, month, in, out);
    });
}

} // namespace

void DoUpdateCustodyLedger(TTCustody &self, const QString &Firm_id, const QString &Emp_id,
                           const QString &Store_id, const QString &Custody_ID, qint16 Year_id,
                           qint16 Month_id, Currency Qty_in, Currency Qty_out)
{
    post(self, Firm_id, Emp_id, Store_id, Custody_ID, Year_id, Month_id, Qty_in, Qty_out);
}

void DoUpdateCustodyLedger_(TTCustody &self, const QString &Firm_id, const QString &Emp_id,
                            const QString &Store_id, const QString &Custody_ID, qint16 Year_id,
                            qint16 Month_id, Currency Qty_in, Currency Qty_out)
{
    post(self, Firm_id, Emp_id, Store_id, Custody_ID, Year_id, Month_id, Qty_in, Qty_out);
}

void UpdateCustodyLedgerRep(TTCustody &self, Currency Firm_id, Currency Emp_id, qint16 Store_id,
                            qint16 Year_id, qint16 Month_id)
{
    const CustodyHolder holder{Store_id, Firm_id, Emp_id};
    // The key carries no item here, because the fill covers the holder's items together.
    ledgerCall(self, QStringLiteral("UpdateCustodyLedgerRep"),
               [&](engines::MonthlyLedger &l) { l.fillMonth(holder.key(), Year_id, Month_id); });
}

} // namespace norvane::services
