/*
 * Posts a parsed list of receipt lines one after the other, each into stock first and then into
 * the item ledger, and stops at the first line that is refused.
 */
#include "server/services/stock/LineReceipts.h"

#include "common/shared/StockLineReceipts.h"
#include "platform/rpc/Value.h"
#include "server/services/stock/ItemLedger.h"
#include "server/services/stock/StockPostings.h"
#include "server/services/stock/StockWork.h"

namespace norvane::services {

bool DoAddLinesToStock(TTStock &self, const QString &Store_id, const QString &Lines)
{
    // The store is checked before any line runs.
    stock::storeNumber(self, Store_id);
    const std::optional<QList<shared::StockLineReceipt>> lines =
        shared::ParseStockLineReceipts(Lines);
    if (!lines)
        throw rpc::Error(self.session().text(QStringLiteral("قائمة الأصناف غير صحيحة"),
                                             QStringLiteral("The list of lines is not valid")));
    for (const shared::StockLineReceipt &l : *lines) {
        if (!DoAddToStock(self, Store_id, l.item, l.batch, l.expDate, l.unit, l.unitQty, l.qty,
                          l.cost))
            return false;
        // The date is a yyyymmdd number: 20240315 / 10000 gives the year 2024, and 20240315 / 100
        // % 100 gives the month 3.
        DoUpdateItemLedger(self, Store_id, l.item, qint16(l.date / 10000),
                           qint16(l.date / 100 % 100), l.qty, Currency());
    }
    return true;
}

} // namespace norvane::services
