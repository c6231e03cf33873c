/*
 * Posts quantities into the monthly item ledger and fills a store's month with rows. Each public
 * call ends in ledgerCall, which opens a ledger on the session's connection for that call alone
 * and turns a database error into an rpc::Error. Postings also go through post, which runs the
 * checks first; the overloads that take document fields get year and month from the date in
 * postLine on the way.
 */
#include "server/services/stock/ItemLedger.h"

#include "platform/rpc/Value.h"
#include "server/foundation/kit/ServiceKit.h"
#include "server/services/engines/MonthlyLedger.h"
#include "server/services/engines/PostingChecks.h"
#include "server/services/stock/StockPostings.h"
#include "server/services/stock/StockSql.h"
#include "server/services/stock/StockWork.h"

namespace norvane::services {

using namespace stock;

namespace {

// Runs ledger work on the session's connection; a failure fails the call.
template <class F>
void ledgerCall(TTStock &self, const QString &what, F &&work)
{
    db::Connection *conn = stockConnection(self);
    if (!conn)
        throw rpc::Error(self.ErrorMsg);
    try {
        engines::MonthlyLedger ledger(*conn, sql::itemsLedger());
        work(ledger);
    } catch (const db::Error &e) {
        // Only a db::Error is logged and turned into an rpc::Error; an exception of another type
        // leaves the work unchanged.
        logFailedStatement(e.message(), what);
        throw rpc::Error(e.message());
    }
}

void post(TTStock &self, int store, const QString &item, qint16 year, qint16 month, Currency in,
          Currency out)
{
    ledgerCall(self, QStringLiteral("DoUpdateItemLedger"), [&](engines::MonthlyLedger &l) {
        // The results of the checks are not looked at, so a refusal stops the posting only by
        // throwing; they therefore have to stay ahead of l.post.
        const engines::PostingChecks check(l.connection(), self.session().clientIsArabic());
        check.month(year, month);
        check.store(store);
        check.item(item);
        l.post({store, item}, year, month, in, out);
    });
}

void postLine(TTStock &self, int store, const data::Field &item, const data::Field &date,
              Currency in, Currency out, bool old)
{
    // 20240315 / 10000 is year 2024; 20240315 / 100 is 202403, and % 100 leaves month 3. An empty
    // date reads as 0 and gives year 0, month 0.
    const int yyyymmdd = fieldValue(date, old).toInt();
    post(self, store, fieldValue(item, old).toString(), qint16(yyyymmdd / 10000),
         qint16(yyyymmdd / 100 % 100), in, out);
}

} // namespace

void DoUpdateItemLedger(TTStock &self, const QString &Store_id, const QString &Item_id,
                        qint16 Year_id, qint16 Month_id, Currency Qty_in, Currency Qty_out)
{
    post(self, storeNumber(self, Store_id), Item_id, Year_id, Month_id, Qty_in, Qty_out);
}

void DoUpdateItemLedger_(TTStock &self, const QString &Store_id, const QString &Item_id,
                         qint16 Year_id, qint16 Month_id, Currency Qty_in, Currency Qty_out)
{
    post(self, storeNumber(self, Store_id), Item_id, Year_id, Month_id, Qty_in, Qty_out);
}

void UpdateItemLedgerRep(TTStock &self, qint16 Store_id, qint16 Year_id, qint16 Month_id)
{
    ledgerCall(self, QStringLiteral("UpdateItemLedgerRep"), [&](engines::MonthlyLedger &l) {
        l.fillMonth({int(Store_id)}, Year_id, Month_id);
    });
}

void UpdateItemLedger(TTStock &self, const data::Field &Store_id, const data::Field &Item_id,
                      const data::Field &Trans_date, Currency Qty_in, Currency Qty_out,
                      bool UseOldValues)
{
    // The store follows UseOldValues too, so taking back an edited line reaches the store it was
    // loaded with, not the one now in the field.
    const int store = storeNumber(self, fieldValue(Store_id, UseOldValues).toString());
    postLine(self, store, Item_id, Trans_date, Qty_in, Qty_out, UseOldValues);
}

void UpdateItemLedger(TTStock &self, qint16 Store_id, const data::Field &Item_id,
                      const data::Field &Trans_date, Currency Qty_in, Currency Qty_out,
                      bool UseOldValues)
{
    postLine(self, Store_id, Item_id, Trans_date, Qty_in, Qty_out, UseOldValues);
}

} // namespace norvane::services
