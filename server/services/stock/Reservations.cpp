/*
 * Turns stock reservations and purchase-order deliveries into calls on the shared stock helpers.
 * The reserving functions differ in how they take their arguments and in the IssueKind they hand
 * to issueCall, and ReserveStock goes through DoReserveStock. The delivery function runs its own
 * step inside stockCall and sets the refusal text itself.
 */
#include "server/services/stock/Reservations.h"

#include "server/services/engines/OrderDelivery.h"

#include "server/services/stock/StockPostings.h"
#include "server/services/stock/StockSql.h"
#include "server/services/stock/StockTexts.h"
#include "server/services/stock/StockWork.h"

namespace norvane::services {

using namespace stock;

bool DoReserveStock(TTStock &self, const QString &Store_id, const QString &Item_id,
                    qint32 Batch_id, qint32 Exp_date, qint16 Unit_id, Currency Unit_qty,
                    Currency Qty)
{
    // Unit_qty goes no further than this check; the amount and its sign travel in Qty, so a
    // release passes a negative Qty.
    engines::PostingChecks::notNegative(self.session().clientIsArabic(), u"Unit_qty", Unit_qty);
    return issueCall(self, tag::ReserveStock, Store_id, Item_id, Batch_id, Exp_date, Qty,
                     IssueKind::Reserve);
}

bool DoReserveStock_(TTStock &self, const QString &Store_id, const QString &Item_id,
                     qint32 Batch_id, qint32 Exp_date, Currency Qty)
{
    return issueCall(self, tag::ReserveStock, Store_id, Item_id, Batch_id, Exp_date, Qty,
                     IssueKind::ReserveBase);
}

bool ReserveStock(TTStock &self, const data::Field &Store_id, const data::Field &Item_id,
                  const data::Field &Batch_id, const data::Field &Exp_date,
                  const data::Field &Unit_id, Currency Unit_qty, Currency Qty, bool UseOldValues)
{
    // UseOldValues picks the version of the fields only, store included; both quantities are used
    // exactly as the caller gives them.
    const Line l(Item_id, Batch_id, Exp_date, Unit_id, UseOldValues);
    return DoReserveStock(self, fieldValue(Store_id, UseOldValues).toString(), l.item, l.batch,
                          l.expiry, l.unit, Unit_qty, Qty);
}

bool DoUpdatePurchaseOrder(TTStock &self, qint32 Store_id, qint32 Trans_id, const QString &Item_id,
                           Currency Qty)
{
    return stockCall(self, tag::UpdatePurchaseOrder, [&](StockWork &w) {
        if (engines::addOrderDelivery(w.conn, Store_id, Trans_id, Item_id, Qty))
            return true;
        // A false answer from addOrderDelivery becomes a refusal, so ErrorMsg is filled before
        // returning false.
        self.ErrorMsg =
            refusal(tag::UpdatePurchaseOrder, engines::orderLineMissingText(w.arabic()));
        return false;
    });
}

} // namespace norvane::services
