#include "server/services/stock/SalesLinePosting.h"

#include "server/services/ledgers/AccountLedgers.h"
#include "server/services/stock/LinePostings.h"
#include "server/services/stock/StockTexts.h"
#include "server/services/stock/StockWork.h"

namespace norvane::services {

using namespace stock;

namespace {

bool postSale(TTStock &self, const QString &Store_id, const QJsonValue &Lines, qint32 Cust_id,
              qint32 Trans_date, Currency Debits)
{
    if (!DoRemoveLinesFromStock(self, Store_id, Lines))
        return false;
    if (Debits.isZero() || Cust_id < 0)
        return true;
    TCashLedger &cash = self.CashAdm;
    const Currency cust = Currency::fromUnits(Cust_id);
    if (UpdateCustLedger(cash, cust, cust, Trans_date, Trans_date, Debits, Currency(), false))
        return true;
    self.ErrorMsg = cash.ErrorMsg;
    return false;
}

} // namespace

qint32 DoSellLines(TTStock &self, const QString &Store_id, qint32 Trans_type, qint32 Trans_id,
                   const QJsonValue &Lines, qint32 Cust_id, qint32 Trans_date, Currency Debits)
{
    const int store = storeNumber(self, Store_id);
    qint32 next = 0;
    const bool ok =
        postSale(self, Store_id, Lines, Cust_id, Trans_date, Debits)
        && stockCall(self, tag::OutFromStockBalance, [&](StockWork &w) {
               next = qint32(w.conn
                                 .query(QStringLiteral("SELECT COALESCE(MAX(Row_id), 0) + 1"
                                                       " FROM Trans_b WHERE Store_id = ? AND"
                                                       " Trans_type = ? AND Trans_id = ?"),
                                        {store, Trans_type, Trans_id})
                                 .integer(0, 0));
               return true;
           });
    if (ok)
        return next;
    self.session().abortWrites();
    return 0;
}

} // namespace norvane::services
