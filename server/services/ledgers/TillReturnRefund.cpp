/*
 * Reads a return and its live refund voucher, works out the difference between them and posts it
 * to the sale, the station's box and the voucher. SettlePOSReturn hands over to settleReturn,
 * whose Settlement helpers set the refusal text themselves and answer false, so a caller just
 * passes the false on. For a live return the sale is settled first, and the box is then checked
 * before its ledger or the voucher changes. The voucher's Debits is the record of what was settled
 * before, so it must change in the same call as the sale and the box, or the next save would move
 * the same money again.
 */
#include "server/services/ledgers/TillReturnRefund.h"

#include "platform/db/ClientRules.h"
#include "server/foundation/kit/SessionAccess.h"
#include "server/foundation/kit/TillStation.h"
#include "server/services/engines/MonthlyLedger.h"
#include "server/services/ledgers/LedgerSql.h"
#include "server/services/ledgers/LedgerTexts.h"
#include "server/services/ledgers/LedgerWork.h"
#include "server/services/ledgers/StationCash.h"

#include <algorithm>

namespace norvane::services {

using namespace ledgers;

// Named: the service's files are built together, and their own helpers share names.
namespace tillreturn {

const QString Tag = QStringLiteral("POS SettleReturn: ");
const qint32 RefundType = 1;
const qint16 BoxTooLow = 127; // the return screen's own message

namespace refundSql {
// The filter names no store or station and the caller reads row 0, so among several returns with
// one id the lowest store and station is taken. Columns are read by position: 2 is the net, 3 to 5
// the sale's key, 6 the station, 7 the store, 8 the date; changing their order breaks
// settleReturn.
const QString Return = QStringLiteral(
    "SELECT COALESCE(Deleted, 0), COALESCE(Posted, 0), COALESCE(Net_cost, 0),"
    " COALESCE(Rej_Store_id, 0), COALESCE(Rej_Cashier_id, 0), COALESCE(Rej_Trans_id, 0),"
    " COALESCE(Cashier_id, 0), COALESCE(Store_id, 0), COALESCE(Trans_date, 0) FROM Trans_pos_a"
    " WHERE Trans_type = 8 AND Trans_id = ? ORDER BY Store_id, Cashier_id");
// Deleted vouchers are left out, so a return that lost its refund and is live again finds none
// here and gets a new voucher with a new number.
const QString Refund = QStringLiteral(
    "SELECT POS_id, Trans_id, Trans_date, COALESCE(Debits, 0) FROM POS_Vouchers WHERE"
    " Source_type = 8 AND Source_id = ? AND Trans_type = 1 AND Deleted = 0 ORDER BY Trans_id");
const QString SaleKey =
    QStringLiteral(" WHERE Store_id = ? AND Trans_type = 7 AND Cashier_id = ? AND Trans_id = ?");
const QString Sale = QStringLiteral("SELECT COALESCE(Deleted, 0), COALESCE(Posted, 0),"
                                    " COALESCE(AmountRejected, 0) FROM Trans_pos_a")
                     + SaleKey;
// What the sale's live receipts took, cash and card.
const QString SaleReceipts = QStringLiteral(
    "SELECT COALESCE(SUM(COALESCE(Credits, 0)), 0) FROM POS_Vouchers WHERE POS_id = ? AND"
    " Trans_type = 0 AND Source_type = 7 AND Source_id = ? AND Deleted = 0");
// The same amount is bound twice: 20 lowers Amount_Cash by 20 and raises AmountRejected by 20, and
// -20 does the reverse, so the sum of the two stays as it was.
const QString Settle = QStringLiteral("UPDATE Trans_pos_a SET Amount_Cash = COALESCE(Amount_Cash,"
                                      " 0) - ?, AmountRejected = COALESCE(AmountRejected, 0) + ?")
                       + SaleKey;
// Deleted vouchers count in the MAX, so the number of a dropped refund is not given out again; a
// station without refunds starts at 1.
const QString NextRefund = QStringLiteral(
    "SELECT COALESCE(MAX(Trans_id), 0) + 1 FROM POS_Vouchers WHERE Trans_type = 1 AND"
    " POS_id = ?");
const QString InsertRefund = QStringLiteral(
    "INSERT INTO POS_Vouchers (POS_id, Trans_type, Trans_id, Trans_date, Source_type, Pay_mode,"
    " Source_id, Debits, Credits, User_id, Store_id, Cashier_id, Deleted, Out_Of_Box, Posted)"
    " VALUES (?, 1, ?, ?, 8, 0, ?, ?, 0, ?, ?, ?, 0, 0, 0)");
// Binds the voucher number first and the station second, the reverse of the order in InsertRefund.
const QString RefundKey = QStringLiteral(" WHERE Trans_type = 1 AND Trans_id = ? AND POS_id = ?");
const QString ReamountRefund = QStringLiteral("UPDATE POS_Vouchers SET Debits = ?") + RefundKey;
// Emptied: kept as deleted, so that its number still names a row.
const QString DropRefund =
    QStringLiteral("UPDATE POS_Vouchers SET Debits = 0, Deleted = 1") + RefundKey;
// Three nulls in place of the voucher's number, type and station clear the return's reference.
const QString NameRefund = QStringLiteral("UPDATE Trans_pos_a SET V_Cash_Id = ?, V_Cash_Type = ?,"
                                          " V_Cash_POS = ? WHERE Trans_type = 8 AND Trans_id = ?");
} // namespace refundSql

QString noReturnText(bool arabic)
{
    return rpc::Session::text(arabic, QStringLiteral("المرتجع غير موجود."),
                              QStringLiteral("The return was not found."));
}

QString postedText(bool arabic)
{
    return rpc::Session::text(
        arabic, QStringLiteral("المرتجع أو فاتورته مرحل إلى الحسابات فلا يتغير رده."),
        QStringLiteral("The return or its sale is posted: its refund cannot"
                       " change."));
}

QString noSaleText(bool arabic)
{
    return rpc::Session::text(arabic, QStringLiteral("فاتورة المرتجع غير موجودة أو محذوفة."),
                              QStringLiteral("The return's sale is not there or is deleted."));
}

// The first figure is the sale's whole returned amount with this save counted in, not this
// return's share of it.
QString aboveMoneyPaidText(bool arabic, Currency returned, Currency paid)
{
    return rpc::Session::text(
        arabic,
        QStringLiteral("المرتجع %1 أكبر من المسدد في الفاتورة %2.")
            .arg(returned.toString(), paid.toString()),
        QStringLiteral("The returned %1 is more than the sale's payment of %2.")
            .arg(returned.toString(), paid.toString()));
}

// The key of a sale; id 0 means that no sale is named. values() must keep the order store,
// station, id, because the placeholders of SaleKey are bound from it.
struct SaleKeyOf {
    qint16 store = 0;
    qint16 station = 0;
    qint32 id = 0;
    bool named() const { return id > 0; }
    bool operator==(const SaleKeyOf &) const = default;
    QVariantList values() const { return {store, station, id}; }
};

struct Settlement {
    TCashLedger &self;
    db::Connection &conn;
    qint16 &msgId;

    bool arabic() const { return self.session().clientIsArabic(); }

    // Sets msgId on each refusal, to 0 unless an id is given, so that of these refusals just the
    // box's carries a number.
    bool refuse(const QString &text, qint16 id = 0)
    {
        self.ErrorMsg = text;
        msgId = id;
        return false;
    }

    // An empty text means the station is accepted; the agreement at commit is asked for only then.
    // It runs for the return's station, for a sale's station when its amounts move, and for the
    // voucher's when that is another one.
    bool ownStation(qint32 station)
    {
        const QString no = tillStationRefusal(self.session(), conn, station);
        if (!no.isEmpty())
            return refuse(no);
        tillBoxAgreesAtCommit(self.session(), conn, station);
        return true;
    }

    // The sale counts `amount` more as returned and as much less as paid in cash; a till's
    // return never counts more than the sale's receipts took.
    bool settle(const SaleKeyOf &sale, Currency amount)
    {
        // Leaves before the station and posted checks, so saving a return again with the same net
        // is not refused because its sale has been posted meanwhile.
        if (amount.isZero())
            return true;
        if (!ownStation(sale.station))
            return false;
        const db::Result row = conn.query(refundSql::Sale, sale.values());
        // A deleted sale may still get its money back (amount below zero) but cannot have more
        // returned; a sale that is not there is refused either way.
        if (row.isEmpty() || (row.integer(0, 0) != 0 && amount > Currency()))
            return refuse(noSaleText(arabic()));
        if (row.integer(0, 1) != 0)
            return refuse(postedText(arabic()));
        // The limit holds for all returns of the sale together: with receipts of 113.85 and 100
        // already returned, a further 20 makes 120 and is refused to a till. Administrators and
        // amounts given back skip the check.
        const Currency returned = row.money(0, 2) + amount;
        if (!isAdministrator(self.session()) && amount > Currency()) {
            const Currency paid =
                conn.query(refundSql::SaleReceipts, {sale.station, sale.id}).money(0, 0);
            if (returned > paid)
                return refuse(aboveMoneyPaidText(arabic(), returned, paid));
        }
        const db::ServerAuthorityScope own(conn);
        conn.exec(refundSql::Settle,
                  QVariantList{QVariant::fromValue(amount), QVariant::fromValue(amount)}
                      + sale.values());
        return true;
    }

    // Credits are money leaving the box: 20 lowers it, -20 puts 20 back. The day picks the ledger
    // month that is changed.
    bool toBox(qint16 station, qint32 day, Currency credits)
    {
        const Month m = postedMonthOf(self, day);
        return POSDoUpdateCashLedger(self, m.year, m.month, Currency(), credits, arabic(),
                                     QString(), station);
    }

    // Asks whether the box can carry credits of `paid` in place of `old`; useOld is false for a
    // new refund, which has no earlier amount to set against it.
    bool boxPays(qint16 station, qint32 day, Currency paid, Currency old, bool useOld)
    {
        if (POSValidateCashLedger(self, Currency(), paid, Currency(), old, day, useOld, RefundType,
                                  QStringLiteral("(POS_ID=%1)").arg(station)))
            return true;
        return refuse(negativeCashText(arabic()), BoxTooLow);
    }
};

bool settleReturn(TCashLedger &self, qint32 Trans_id, const SaleKeyOf &earlier, bool Dropping,
                  qint32 &voucherOut, qint16 &stationOut, qint16 &msgId)
{
    return ledgerCall(self, Tag, false, [&](db::Connection &conn) {
        Settlement s{self, conn, msgId};
        const db::Result r = conn.query(refundSql::Return, {Trans_id});
        const db::Result v = conn.query(refundSql::Refund, {Trans_id});
        // A return row that is gone does not end the call while its voucher is still live: that
        // refund has to be given back.
        if (r.isEmpty() && v.isEmpty())
            return s.refuse(noReturnText(s.arabic()));
        if (!r.isEmpty() && r.integer(0, 1) != 0)
            return s.refuse(postedText(s.arabic()));
        // A missing, deleted or dropping return counts as net 0, so the same arithmetic takes back
        // whatever was settled.
        const bool live = !r.isEmpty() && r.integer(0, 0) == 0 && !Dropping;
        const Currency net = live ? r.money(0, 2) : Currency();
        const Currency paid = std::max(net, Currency());
        const Currency old = v.isEmpty() ? Currency() : v.money(0, 3);
        // Without a return row no sale is named here; the earlier sale passed by the caller is
        // then the one that gets its money back.
        const SaleKeyOf sale = r.isEmpty()
                                   ? SaleKeyOf{}
                                   : SaleKeyOf{qint16(r.integer(0, 3)), qint16(r.integer(0, 4)),
                                               qint32(r.integer(0, 5))};
        const qint16 station = r.isEmpty() ? qint16(v.integer(0, 0)) : qint16(r.integer(0, 6));
        if (!s.ownStation(station))
            return false;
        // What the sale holds of the return goes back to the sale it was taken from; the
        // return's net is then taken from the sale it names.
        if (earlier.named() && !(earlier == sale)) {
            // Moving a return of 20 from sale 10 to sale 11 settles -20 on sale 10 and 20 on sale
            // 11. When the sale is unchanged, one step of net - old does it: 25 after 20 settles
            // 5.
            if (!s.settle(earlier, -old) || (sale.named() && !s.settle(sale, net)))
                return false;
        } else if (sale.named() && !s.settle(sale, net - old)) {
            return false;
        }
        if (v.isEmpty()) {
            if (paid <= Currency())
                return true;
            // A return refunds only what it takes back from its sale.
            if (!sale.named())
                return s.refuse(noSaleText(s.arabic()));
            // A new refund, in the return's month, on the return's station.
            const qint32 day = qint32(r.integer(0, 8));
            if (!s.boxPays(station, day, paid, Currency(), false))
                return false;
            // The lock comes before the number is read, so that two refunds at one station do not
            // read the same MAX and take the same number.
            engines::MonthlyLedger(conn, sql::posCashLedger()).lock({int(station)});
            const qint32 number =
                qint32(conn.query(refundSql::NextRefund, {station}).integer(0, 0));
            const db::ServerAuthorityScope own(conn);
            conn.exec(refundSql::InsertRefund,
                      {station, number, day, Trans_id, QVariant::fromValue(paid),
                       self.session().userId(), r.integer(0, 7), station});
            if (!s.toBox(station, day, paid))
                return false;
            conn.exec(refundSql::NameRefund, {number, RefundType, station, Trans_id});
            voucherOut = number;
            stationOut = station;
            return true;
        }
        // The voucher's own station pays the change, in the voucher's month.
        const qint16 voucherStation = qint16(v.integer(0, 0));
        const qint32 voucher = qint32(v.integer(0, 1));
        // The voucher's own date, not the return's: a correction must reach the month in which the
        // refund was first posted, even when the return's date has changed.
        const qint32 day = qint32(v.integer(0, 2));
        if (voucherStation != station && !s.ownStation(voucherStation))
            return false;
        // The box movement is left to POSDeleteVoucher, and the answered voucher and station stay
        // 0.
        if (!live)
            return POSDeleteVoucher(self, RefundType, voucher, s.arabic(),
                                    QStringLiteral("(POS_ID=%1)").arg(voucherStation),
                                    voucherStation);
        const db::ServerAuthorityScope own(conn);
        if (paid > Currency()) {
            // Written even when the amount is unchanged, so a return whose header save lost the
            // reference names its voucher again.
            conn.exec(refundSql::NameRefund, {voucher, RefundType, voucherStation, Trans_id});
            voucherOut = voucher;
            stationOut = voucherStation;
        }
        if (paid == old)
            return true;
        // The check takes both full amounts, the posting just their difference: from 20 to 25 the
        // box pays 5 more, from 20 to 15 it gets 5 back.
        if (!s.boxPays(voucherStation, day, paid, old, true)
            || !s.toBox(voucherStation, day, paid - old))
            return false;
        if (paid > Currency()) {
            conn.exec(refundSql::ReamountRefund,
                      {QVariant::fromValue(paid), voucher, voucherStation});
            return true;
        }
        // Reached when the net fell to 0 from a refund above it; the box already has the old
        // amount back from toBox.
        conn.exec(refundSql::DropRefund, {voucher, voucherStation});
        conn.exec(refundSql::NameRefund, {QVariant(), QVariant(), QVariant(), Trans_id});
        return true;
    });
}

} // namespace tillreturn

bool SettlePOSReturn(TCashLedger &self, qint32 Trans_id, qint16 Earlier_store,
                     qint16 Earlier_cashier, qint32 Earlier_sale, bool Dropping,
                     rpc::Out<qint32> &V_Cash_Id, rpc::Out<qint16> &V_Cash_POS,
                     rpc::Out<qint16> &Msg_id)
{
    // The answers are gathered in locals and handed out after a refusal too, since the caller
    // needs Msg_id then.
    qint16 msgId = 0;
    qint32 voucherOut = 0;
    qint16 stationOut = 0;
    const bool settled =
        tillreturn::settleReturn(self, Trans_id, {Earlier_store, Earlier_cashier, Earlier_sale},
                                 Dropping, voucherOut, stationOut, msgId);
    V_Cash_Id = voucherOut;
    V_Cash_POS = stationOut;
    Msg_id = msgId;
    return settled;
}

} // namespace norvane::services
