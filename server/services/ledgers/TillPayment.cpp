#include "server/services/ledgers/TillPayment.h"

#include "platform/db/ClientRules.h"
#include "server/foundation/kit/SessionAccess.h"
#include "server/foundation/kit/TillStation.h"
#include "server/services/ledgers/LedgerSql.h"
#include "server/services/ledgers/LedgerTexts.h"
#include "server/services/ledgers/LedgerWork.h"
#include "server/services/ledgers/StationCash.h"

#include <algorithm>

namespace norvane::services {

using namespace ledgers;
using remote::NegativeCash;
using remote::PaidAboveNet;
using remote::TicketNotTaken;

namespace {

const QString Tag = QStringLiteral("POS PayTicket: ");
const qint16 Sale = 7; // the tills' sales; their returns refund through their own screen

// The statements of a payment. A ticket is keyed by (Store_id, Trans_type, Cashier_id,
// Trans_id); a receipt by (POS_id, Trans_type 0, Trans_id) and the ticket it pays.
namespace paySql {
const QString TicketKey =
    QStringLiteral(" WHERE Store_id = ? AND Trans_type = ? AND Cashier_id = ? AND Trans_id = ?");
// A write that changes nothing: the ticket's row stays locked to the end of the save.
const QString ClaimTicket = QStringLiteral("UPDATE Trans_pos_a SET Deleted = Deleted") + TicketKey;
const QString Ticket = QStringLiteral("SELECT COALESCE(Deleted, 0), COALESCE(Posted, 0),"
                                      " COALESCE(Amount_Cash, 0) + COALESCE(Amount_Credit, 0),"
                                      " COALESCE(Net_cost, 0), COALESCE(AmountRejected, 0),"
                                      " COALESCE(Trans_date, 0), COALESCE(V_Cash_Id, 0),"
                                      " COALESCE(V_Cash_POS, 0), COALESCE(V_Credit_ID, 0),"
                                      " COALESCE(V_Credit_POS, 0) FROM Trans_pos_a")
                       + TicketKey;
const QString LiveReturns = QStringLiteral(
    "SELECT COUNT(*) FROM Trans_pos_a WHERE Rej_Store_id = ? AND Rej_Trans_type = ? AND"
    " Rej_Cashier_id = ? AND Rej_Trans_id = ? AND Deleted = 0");
// Cash and card receipts share one number range per station; a deleted one keeps its number.
const QString NextReceipt = QStringLiteral(
    "SELECT COALESCE(MAX(Trans_id), 0) + 1 FROM POS_Vouchers WHERE Trans_type = 0 AND"
    " POS_id = ?");
const QString InsertReceipt = QStringLiteral(
    "INSERT INTO POS_Vouchers (POS_id, Trans_type, Trans_id, Trans_date, Source_type, Pay_mode,"
    " Source_id, Debits, Credits, User_id, Store_id, Cashier_id) VALUES (?, 0, ?, ?, ?, ?, ?, 0,"
    " ?, ?, ?, ?)");
const QString ReceiptKey =
    QStringLiteral(" WHERE Source_type = ? AND Source_id = ? AND Trans_type = 0 AND Trans_id = ?"
                   " AND POS_id = ? AND Deleted = 0");
const QString StoredReceipt =
    QStringLiteral("SELECT Trans_date, COALESCE(Credits, 0) FROM POS_Vouchers") + ReceiptKey;
const QString ReamountReceipt = QStringLiteral("UPDATE POS_Vouchers SET Credits = ?") + ReceiptKey;
const QString StoredNet =
    QStringLiteral("SELECT COALESCE(Net_cost, 0) FROM Trans_pos_a") + TicketKey;
// Emptied: kept as deleted, so that its printed number still names a row.
const QString DropReceipt =
    QStringLiteral("UPDATE POS_Vouchers SET Credits = 0, Deleted = 1") + ReceiptKey;
const QString PaidFigures =
    QStringLiteral("UPDATE Trans_pos_a SET Amount_Cash = ?, Amount_Credit = ?,"
                   " V_Cash_Id = ?, V_Cash_Type = ?, V_Cash_POS = ?,"
                   " V_Credit_ID = ?, V_Credit_Type = ?, V_Credit_POS = ?")
    + TicketKey;
} // namespace paySql

QString noTicketText(bool arabic)
{
    return rpc::Session::text(arabic, QStringLiteral("لم يتم العثور على الفاتورة."),
                              QStringLiteral("The ticket was not found."));
}

QString paidText(bool arabic)
{
    return rpc::Session::text(
        arabic, QStringLiteral("تم سداد أو إرجاع أصناف لهذا السند ولايمكن الإلغاء او التعديل."),
        QStringLiteral("Some payments or some items has been rejected. Can't delete or edit ."));
}

QString postedText(bool arabic)
{
    return rpc::Session::text(arabic, QStringLiteral("الفاتورة مرحلة، لا يمكن تعديل سدادها."),
                              QStringLiteral("The ticket is posted: its payment cannot change."));
}

QString loweredText(bool arabic)
{
    return rpc::Session::text(
        arabic, QStringLiteral("لا يمكن تخفيض مبلغ مسدد بعد تسجيله، يرد المبلغ من خلال المرتجع."),
        QStringLiteral("A payment once recorded is not lowered: money goes back through a"
                       " return."));
}

QString netApartText(bool arabic, Currency paidOn, Currency stored)
{
    return rpc::Session::text(
        arabic,
        QStringLiteral("تم السداد على إجمالي %1 والإجمالي المحفوظ للفاتورة %2.")
            .arg(paidOn.toString(), stored.toString()),
        QStringLiteral("The payment was taken on a net of %1; the ticket's stored net is %2.")
            .arg(paidOn.toString(), stored.toString()));
}

QString paidAboveNetText(bool arabic)
{
    return rpc::Session::text(arabic, QStringLiteral("القيمة المسددة أكبر من إجمالى الفاتورة."),
                              QStringLiteral("Paid Amount greater than net cost.  "));
}

// One way of paying: its amount, the receipt the ticket names for it and its Pay_mode.
struct Way {
    Currency amount;
    qint32 voucher = 0; // 0: none
    qint32 station = 0; // the station of that receipt
    qint16 payMode = 0;
    bool inBox = false; // cash goes into the till's box; a card payment does not
};

struct Payment {
    TCashLedger &self;
    db::Connection &conn;
    QVariantList ticket; // the ticket's key
    qint32 date = 0;
    qint16 till = 0; // the station whose box takes the cash
    qint16 &msgId;

    bool arabic() const { return self.session().clientIsArabic(); }
    qint16 station() const { return qint16(ticket.at(2).toInt()); }

    bool refuse(const QString &text, qint16 id = 0)
    {
        self.ErrorMsg = text;
        msgId = id;
        return false;
    }

    // The cash moved into (or out of) the till's box in the month of the date.
    bool toBox(qint32 day, Currency debits)
    {
        const Month m = postedMonthOf(self, day);
        if (POSDoUpdateCashLedger(self, m.year, m.month, debits, Currency(), arabic(), QString(),
                                  till))
            return true;
        return debits < Currency() ? refuse(negativeCashText(arabic()), NegativeCash) : false;
    }

    bool newReceipt(Way &way)
    {
        // The station's box key stays locked to the end of the save: two sessions paying on one
        // station take their numbers one after the other.
        engines::MonthlyLedger(conn, sql::posCashLedger()).lock({int(station())});
        const qint32 number = qint32(conn.query(paySql::NextReceipt, {station()}).integer(0, 0));
        conn.exec(paySql::InsertReceipt,
                  {station(), number, date, ticket.at(1), way.payMode, ticket.at(3),
                   QVariant::fromValue(way.amount), self.session().userId(), ticket.at(0),
                   // A card receipt names the till that took the card.
                   way.inBox ? station() : till});
        if (way.inBox && !toBox(date, way.amount))
            return false;
        way.voucher = number;
        way.station = station();
        return true;
    }

    bool changedReceipt(Way &way)
    {
        if (way.station != station() && !ownStation(way.station))
            return false;
        const QVariantList key{ticket.at(1), ticket.at(3), way.voucher, way.station};
        const db::Result stored = conn.query(paySql::StoredReceipt, key);
        const Currency before = stored.isEmpty() ? Currency() : stored.money(0, 1);
        if (way.amount == before)
            return true;
        // Money taken stays taken: a till gives it back through a return, with its own
        // refund voucher. The back office may still mend a receipt.
        if (way.amount < before && !isAdministrator(self.session()))
            return refuse(loweredText(arabic()), TicketNotTaken);
        if (way.inBox) {
            // The till's box must hold what the change takes out.
            const qint32 day = stored.isEmpty() ? date : qint32(stored.integer(0, 0));
            if (!POSValidateCashLedger(self, way.amount, Currency(), before, Currency(), day, true,
                                       0, QStringLiteral("(POS_ID=%1)").arg(till)))
                return refuse(negativeCashText(arabic()), NegativeCash);
            if (!toBox(day, way.amount - before))
                return false;
        }
        // The call's own write, after its checks: no client statement changes a stored
        // receipt (the kept rows refuse it at commit).
        const db::ServerAuthorityScope own(conn);
        if (!way.amount.isZero()) {
            QVariantList values{QVariant::fromValue(way.amount)};
            conn.exec(paySql::ReamountReceipt, values + key);
            return true;
        }
        conn.exec(paySql::DropReceipt, key);
        way.voucher = 0;
        way.station = 0;
        return true;
    }

    bool keep(Way &way)
    {
        if (way.voucher > 0)
            return changedReceipt(way);
        return way.amount > Currency() ? newReceipt(way) : true;
    }

    // The payment is worked out on the net the till sent; the ticket as it is saved must have
    // that net (the header's own save, in the same transaction, may still change it).
    void netHoldsAtCommit(Currency net)
    {
        const QString name = QStringLiteral("TicketNet|%1|%2|%3|%4")
                                 .arg(ticket.at(0).toInt())
                                 .arg(station())
                                 .arg(ticket.at(3).toInt())
                                 .arg(net.toString());
        conn.addCommitCheck(name, [c = &conn, key = ticket, net, arabic = arabic()] {
            const db::ServerAuthorityScope own(*c);
            const Currency stored = c->query(paySql::StoredNet, key).money(0, 0);
            if (stored != net)
                throw db::Error(netApartText(arabic, net, stored));
        });
    }

    bool ownStation(qint32 named)
    {
        const QString no = tillStationRefusal(self.session(), conn, named);
        return no.isEmpty() || refuse(no);
    }
};

// A write of the ticket's own row: when the engine refuses it, the ticket was not taken.
template <class F>
qint64 ticketWrite(qint16 &msgId, F &&write)
{
    try {
        return write();
    } catch (const db::Error &) {
        msgId = TicketNotTaken;
        throw;
    }
}

QVariant reference(const Way &way, qint32 value)
{
    return way.voucher > 0 ? QVariant(value) : QVariant();
}

} // namespace

bool PayPOSTicket(TCashLedger &self, qint16 Store_id, qint16 Cashier_id, qint32 Trans_id,
                  Currency Net_cost, Currency Amount_Cash, Currency Amount_Credit, qint16 POS_id,
                  rpc::Out<Currency> &Cash_kept, rpc::Out<Currency> &Change,
                  rpc::Out<qint32> &V_Cash_Id, rpc::Out<qint32> &V_Credit_ID,
                  rpc::Out<qint16> &Msg_id)
{
    qint16 msgId = 0;
    const bool paid = ledgerCall(self, Tag, false, [&](db::Connection &conn) {
        Payment p{self,
                  conn,
                  {Store_id, Sale, Cashier_id, Trans_id},
                  0,
                  POS_id > 0 ? POS_id : Cashier_id,
                  msgId};
        if (!p.ownStation(Cashier_id) || (p.till != Cashier_id && !p.ownStation(p.till)))
            return false;
        if (ticketWrite(msgId, [&] { return conn.exec(paySql::ClaimTicket, p.ticket); }) == 0)
            return p.refuse(noTicketText(p.arabic()), TicketNotTaken);
        const db::Result t = conn.query(paySql::Ticket, p.ticket);
        if (t.isEmpty() || t.integer(0, 0) != 0)
            return p.refuse(noTicketText(p.arabic()), TicketNotTaken);
        if (t.integer(0, 1) != 0)
            return p.refuse(postedText(p.arabic()), TicketNotTaken);
        // Paid in full, or returned from: its payment stays as it is.
        const Currency paidBefore = t.money(0, 2);
        if ((paidBefore > Currency() && paidBefore == t.money(0, 3)) || t.money(0, 4) > Currency()
            || conn.query(paySql::LiveReturns, p.ticket).integer(0, 0) > 0)
            return p.refuse(paidText(p.arabic()), TicketNotTaken);
        p.date = qint32(t.integer(0, 5));
        // No amount is paid back through the payment: a negative one is refused too.
        if (Amount_Credit < Currency() || Amount_Cash < Currency()
            || (Amount_Credit > Currency() && Net_cost < Amount_Credit))
            return p.refuse(paidAboveNetText(p.arabic()), PaidAboveNet);
        // The cash kept is what is left of the ticket after the card; the rest is change.
        Currency change;
        Currency cashKept = Amount_Cash;
        if (Amount_Cash > Currency() && Net_cost < Amount_Credit + Amount_Cash) {
            change = Net_cost - (Amount_Credit + Amount_Cash);
            cashKept = std::max(Net_cost - Amount_Credit, Currency());
        }
        Way cash{cashKept, qint32(t.integer(0, 6)), qint32(t.integer(0, 7)), 0, true};
        Way card{Amount_Credit, qint32(t.integer(0, 8)), qint32(t.integer(0, 9)), 2, false};
        if (!p.keep(cash) || !p.keep(card))
            return false;
        QVariantList figures{QVariant::fromValue(cashKept),
                             QVariant::fromValue(Amount_Credit),
                             reference(cash, cash.voucher),
                             reference(cash, 0),
                             reference(cash, cash.station),
                             reference(card, card.voucher),
                             reference(card, 0),
                             reference(card, card.station)};
        // Likewise the ticket's paid figures, which the kept rows keep from client statements
        // once a payment is recorded; the box and the receipts are still judged at commit.
        ticketWrite(msgId, [&] {
            const db::ServerAuthorityScope own(conn);
            return conn.exec(paySql::PaidFigures, figures + p.ticket);
        });
        p.netHoldsAtCommit(Net_cost);
        // The box and the receipts agree with the tickets when the save commits.
        tillBoxAgreesAtCommit(self.session(), conn, Cashier_id);
        Cash_kept = cashKept;
        Change = change;
        V_Cash_Id = cash.voucher;
        V_Credit_ID = card.voucher;
        return true;
    });
    Msg_id = msgId;
    return paid;
}

} // namespace norvane::services
