/*
 * Works out, checks and changes the cash held by point-of-sale stations. Balances are summed from
 * vouchers, while postings go to a monthly ledger, so deleting a cash voucher may have to change
 * both in one transaction. The methods that write settle the station first, from the criteria or
 * the fallback number, then ask whether the session's till may act on it, and post through
 * postStation. Refusals are left in the shared ErrorMsg, and database failures pass through
 * ledgerCall.
 */
#include "server/services/ledgers/StationCash.h"

#include "server/foundation/container/UserRights.h"
#include "server/foundation/kit/SessionAccess.h"
#include "server/foundation/kit/TillStation.h"
#include "server/services/ledgers/Balances.h"
#include "server/services/ledgers/LedgerSql.h"
#include "server/services/ledgers/LedgerTexts.h"
#include "server/services/ledgers/LedgerWork.h"

namespace norvane::services {

using namespace ledgers;

namespace {

// Station voucher types (POSVoucherType).
enum : qint32 { Receipt = 0, Refund = 1, Adjustment = 2, Deposit = 3, Draw = 4 };

qint16 stationFor(const TCashLedger &self, const QString &criteria, qint16 fallback)
{
    // A criteria that names a station wins over the number: "(POS_ID=4)" with fallback 7 gives 4,
    // a blank one gives 7.
    return stationOf(self, criteria).value_or(fallback);
}

// Whether the session's till may act on the station; the refusal in ErrorMsg.
bool ownStation(TCashLedger &self, db::Connection &conn, qint32 station)
{
    // Overwrites any earlier message, so a permitted station leaves ErrorMsg empty.
    self.ErrorMsg = tillStationRefusal(self.session(), conn, station);
    return self.ErrorMsg.isEmpty();
}

// Why a station voucher may not be deleted by the caller; empty when it may. Handed-over
// vouchers and deposits and draws (the check-out's draw among them) stay with the screens that
// own them; a receipt stays while a live ticket counts it as paid.
QString keptVoucher(TCashLedger &self, db::Connection &conn, const db::Result &v, qint32 type,
                    qint32 id, qint32 station, bool arabic, const QString &tag)
{
    // The ticket test comes before the administrator's exemption, so a receipt that a live ticket
    // counts as paid is kept for an administrator too.
    rpc::Session &session = self.session();
    if (type == Receipt
        && conn.query(sql::CountTicketsPaidBy,
                      {v.value(0, 4), v.value(0, 5), id, station, id, station})
                   .integer(0, 0)
               > 0)
        return voucherPaysTicketText(arabic, tag);
    if (isAdministrator(session))
        return {};
    if (v.integer(0, 6) != 0)
        return voucherHandedOverText(arabic, tag);
    if (type == Deposit || type == Draw) {
        const QString screen =
            type == Deposit ? QStringLiteral("POS_Cash_Deposit") : QStringLiteral("POS_Cash_Draw");
        if (!liveScreenRights(session).holds(screen, remote::RightDelete))
            return voucherKindRightText(arabic, tag);
    }
    return {};
}

bool postStation(TCashLedger &self, db::Connection &conn, qint16 station, qint16 year,
                 qint16 month, Currency debits, Currency credits, bool arabic)
{
    engines::MonthlyLedger ledger(conn, sql::posCashLedger());
    ledger.setRefusalText(negativeCashText(arabic));
    if (ledger.post({int(station)}, year, month, debits, credits))
        return true;
    // The ledger's refusal becomes a false answer with this message; a caller with an open
    // transaction must then leave it uncommitted.
    self.ErrorMsg = negativeCashText(arabic);
    return false;
}

} // namespace

Currency POSCashAmount(TCashLedger &self, qint32 ADate, const QString &POS_Cri)
{
    // Parsed outside ledgerCall: a malformed criteria throws instead of answering 0 like a failed
    // lookup.
    const std::optional<qint16> station = stationOf(self, POS_Cri);
    return ledgerCall(self, QString(), Currency(), [&](db::Connection &conn) {
        // The parameters must match the statement's shape: the date twice, each followed by the
        // station when there is one.
        QVariantList params{ADate, ADate};
        if (station)
            params = {ADate, int(*station), ADate, int(*station)};
        const db::Result sums = conn.query(sql::stationVouchers(station.has_value()), params);
        return moneyOf(sums, 0) - moneyOf(sums, 1);
    });
}

bool POSValidateCashLedger(TCashLedger &self, Currency Credits, Currency Debits, Currency Cold,
                           Currency DOld, qint32 Trans_date, bool UseOld, qint32 Transtype,
                           const QString &POS_Cri)
{
    const std::optional<qint16> station = stationOf(self, POS_Cri);
    // An adjustment with debits takes cash out, so it is judged like a refund; one without debits
    // is not counted as leaving.
    if (Transtype == Adjustment && Debits > Currency())
        Transtype = Refund;
    const bool leaving = Transtype == Refund || Transtype == Draw;
    const Month m = postedMonthOf(self, Trans_date);
    // Year and month as one ordered number, 202403 for March 2024, so that "up to this month" also
    // works across a year's end.
    const qint32 key = qint32(m.year) * 100 + m.month;
    return ledgerCall(self, QString(), false, [&](db::Connection &conn) {
        // Held to the end of the caller's transaction: its posting follows this answer.
        if (station)
            engines::MonthlyLedger(conn, sql::posCashLedger()).lock({int(*station)});
        const db::Result closing = station ? conn.query(sql::StationUpTo, {int(*station), key})
                                           : conn.query(sql::StationsUpTo, {key});
        return cashHolds(closing, leaving, Credits, Debits, Cold, DOld, UseOld);
    });
}

bool POSDoUpdateCashLedger(TCashLedger &self, qint16 Year_id, qint16 Month_id, Currency Debits,
                           Currency Credits, bool Isright, const QString &POS_Cri, qint16 gPOS_id)
{
    engines::PostingChecks::month(self.session().clientIsArabic(), Year_id, Month_id);
    const qint16 station = stationFor(self, POS_Cri, gPOS_id);
    return ledgerCall(
        self, QStringLiteral("POS UpdateAccLedger: "), false, [&](db::Connection &conn) {
            if (!ownStation(self, conn, station))
                return false;
            // Registered before the posting but judged at commit, so the box and its vouchers may
            // differ while the save is still under way.
            tillBoxAgreesAtCommit(self.session(), conn, station);
            return postStation(self, conn, station, Year_id, Month_id, Debits, Credits, Isright);
        });
}

bool POSUpdateCashLedgerByDate(TCashLedger &self, const data::Field &DateField, bool IsRight,
                               Currency Debits, Currency Credits, qint16 gPOS_id,
                               const QString &POS_Cri, bool UseOldValues)
{
    // The old value reaches the month first posted to: for a date changed from 20240331 to
    // 20240402 it gives March, the new value April. An empty date converts to 0, which is no real
    // day and is refused.
    const Month m =
        postedMonthOf(self, (UseOldValues ? DateField.oldValue() : DateField.value()).toInt());
    return POSDoUpdateCashLedger(self, m.year, m.month, Debits, Credits, IsRight, POS_Cri,
                                 gPOS_id);
}

bool POSDeleteVoucher(TCashLedger &self, qint32 Voucher_type, qint32 Trans_id, bool IsRight,
                      const QString &POS_CRi, qint16 gPOS_id)
{
    const QString tag = QStringLiteral("POS DeleteVoucher");
    // Numbers run per station: the voucher is the one of the caller's station.
    const int station = stationFor(self, POS_CRi, gPOS_id);
    return ledgerCall(self, tag + QStringLiteral(": "), false, [&](db::Connection &conn) {
        if (!ownStation(self, conn, station))
            return false;
        db::Transaction unit(conn);
        // Marking first makes the changed-row count the test for existence. The returns before
        // commit leave the transaction uncommitted, so a refusal also takes the mark back.
        if (conn.exec(sql::MarkStationVoucherDeleted, {station, Voucher_type, Trans_id}) == 0) {
            self.ErrorMsg = voucherNotFoundText(IsRight, tag);
            return false;
        }
        // Columns by position: 0 date, 1 debits, 2 credits, 3 pay mode, 4 source type, 5 source
        // number, 6 handed over. keptVoucher reads the last three from this same row, so the order
        // must stay.
        const db::Result v = conn.query(sql::StationVoucherRow, {station, Voucher_type, Trans_id});
        self.ErrorMsg = keptVoucher(self, conn, v, Voucher_type, Trans_id, station, IsRight, tag);
        if (!self.ErrorMsg.isEmpty())
            return false;
        const Month m = monthOf(v.value(0, 0).toInt());
        const Currency d = v.money(0, 1);
        const Currency c = v.money(0, 2);
        const QVariant payMode = v.value(0, 3);
        const QVariant sourceType = v.value(0, 4);
        const QVariant sourceId = v.value(0, 5);
        // A voucher without a pay mode counts as cash. Other modes, such as the 2 of a ticket's
        // card receipt, never went into the box and are deleted without a posting.
        const bool cash = payMode.isNull() || payMode.toInt() == 0;
        const bool throughBox = Voucher_type == Receipt || Voucher_type == Refund
                                || Voucher_type == Deposit || Voucher_type == Draw;
        // The voucher's credits come out of the station's debits and the other way round.
        if (cash && throughBox
            && !postStation(self, conn, qint16(station), m.year, m.month, -c, -d, IsRight))
            return false;
        // A null or blank source number means that the receipt names no invoice, so there is no
        // link to clear.
        const bool hasInvoice = !sourceId.isNull() && !sourceId.toString().trimmed().isEmpty();
        if (Voucher_type == Receipt && hasInvoice
            && conn.query(sql::CountStationPaidBy, {sourceType, sourceId, Trans_id, station})
                       .integer(0, 0)
                   > 0)
            conn.exec(sql::UnlinkStationPaidBy, {sourceId, Trans_id, station});
        // The deletion mark, the posting and the cleared link take effect together here.
        unit.commit();
        return true;
    });
}

} // namespace norvane::services
