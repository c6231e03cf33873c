#include "server/services/stock/TillReturnDeletion.h"

#include "server/foundation/kit/TillStation.h"
#include "server/services/ledgers/TillReturnRefund.h"
#include "server/services/stock/PosLines.h"
#include "server/services/stock/StockWork.h"

namespace norvane::services {

using namespace stock;

namespace {

const QString DeletePOSReturnTag = QStringLiteral("[DeletePOSReturn]");
constexpr qint16 ReturnType = 8;

namespace tillReturnSql {
const QString Return = QStringLiteral(
    "SELECT Store_id, Cashier_id, COALESCE(Deleted, 0), COALESCE(Posted, 0),"
    " COALESCE(Rej_Store_id, 0), COALESCE(Rej_Cashier_id, 0), COALESCE(Rej_Trans_id, 0) FROM"
    " Trans_pos_a WHERE Trans_type = 8 AND Trans_id = ? ORDER BY Store_id, Cashier_id");
const QString HasLines = QStringLiteral(
    "SELECT COUNT(*) FROM Trans_pos_b WHERE Trans_type = 8 AND Trans_id = ? AND Deleted = 0");
// Every line of the sale gives up what the return's live lines took back of it.
const QString ReleaseSaleLines = QStringLiteral(
    "UPDATE Trans_pos_b SET Qty_in = COALESCE(Qty_in, 0) - COALESCE((SELECT SUM(r.Qty_in) FROM"
    " Trans_pos_b r WHERE r.Trans_type = 8 AND r.Trans_id = ? AND r.Deleted = 0 AND"
    " r.Return_id = Trans_pos_b.Row_id), 0) WHERE Store_id = ? AND Trans_type = 7 AND"
    " Cashier_id = ? AND Trans_id = ?");
const QString DeleteHeader =
    QStringLiteral("DELETE FROM Trans_pos_a WHERE Trans_type = 8 AND Trans_id = ?");
} // namespace tillReturnSql

bool refuse(StockWork &w, const QString &text)
{
    w.self.ErrorMsg = text;
    return false;
}

// The return's refund given back through the cash-ledger service's own settling, on the
// session's connection and in this call's transaction.
bool refundGivenBack(StockWork &w, qint32 transId, bool dropping)
{
    TCashLedger &cash = w.self.CashAdm;
    cash.ErrorMsg.clear();
    rpc::Out<qint32> voucher;
    rpc::Out<qint16> station;
    rpc::Out<qint16> msgId;
    if (SettlePOSReturn(cash, transId, 0, 0, 0, dropping, voucher, station, msgId))
        return true;
    return refuse(w, cash.ErrorMsg);
}

} // namespace

bool DeletePOSReturn(TTStock &self, qint32 Trans_id)
{
    return stockCall(self, DeletePOSReturnTag, [&](StockWork &w) {
        const db::Result r = w.conn.query(tillReturnSql::Return, {Trans_id});
        if (r.isEmpty())
            return refuse(w, tillreturn::noReturnText(w.arabic()));
        if (r.integer(0, 2) != 0)
            return true;
        if (r.integer(0, 3) != 0)
            return refuse(w, tillreturn::postedText(w.arabic()));
        const qint16 store = qint16(r.integer(0, 0));
        const qint16 station = qint16(r.integer(0, 1));
        const QString notOurs = tillStationRefusal(self.session(), w.conn, station);
        if (!notOurs.isEmpty())
            return refuse(w, notOurs);
        if (w.conn.query(tillReturnSql::HasLines, {Trans_id}).integer(0, 0) == 0) {
            if (!refundGivenBack(w, Trans_id, true))
                return false;
            w.conn.exec(tillReturnSql::DeleteHeader, {Trans_id});
            return true;
        }
        // The returned quantities go back to the sale lines, so they can be returned again;
        // the stock service takes the goods back out and marks the return deleted, which the
        // refund's settling then gives back whole.
        w.conn.exec(tillReturnSql::ReleaseSaleLines,
                    {Trans_id, r.integer(0, 4), r.integer(0, 5), r.integer(0, 6)});
        return DelPOSTransaction(self, store, ReturnType, station, Trans_id)
               && refundGivenBack(w, Trans_id, false);
    });
}

} // namespace norvane::services
