#include "server/foundation/kit/TillStation.h"

#include "server/foundation/container/SessionConnection.h"
#include "common/remote/ScreenRights.h"
#include "platform/db/ClientRules.h"
#include "server/foundation/kit/SessionAccess.h"

#include <QRegularExpression>
#include <QSet>

namespace norvane::services {

namespace {

qint16 boundStation(rpc::Session &session)
{
    auto *own = dynamic_cast<SessionConnection *>(&session.database());
    return own ? own->tillStation() : 0;
}

// The station's box at its latest month, and its live cash vouchers.
const QString StationBox = QStringLiteral(
    "SELECT COALESCE(End_debits, 0) - COALESCE(End_credits, 0) FROM POS_Cash_ledger WHERE"
    " POS_id = ? ORDER BY Year_id DESC, Month_id DESC LIMIT 1");
const QString StationCashVouchers = QStringLiteral(
    "SELECT COALESCE(SUM(CASE WHEN Trans_type IN (0, 3) THEN COALESCE(Credits, 0) ELSE"
    " -COALESCE(Debits, 0) END), 0) FROM POS_Vouchers WHERE POS_id = ? AND"
    " COALESCE(Pay_mode, 0) = 0 AND Deleted = 0 AND Trans_type IN (0, 1, 3, 4)");

// The station's live tickets whose cash or card amount is not what their live receipts hold:
// a return moves cash it refunds from the sale's Amount_Cash to its AmountRejected, so the
// two together are what the cash receipts took; and a sale never counts more returned than its
// receipts took, cash and card.
const QString TicketsApartFromReceipts = QStringLiteral(
    "SELECT COUNT(*) FROM Trans_pos_a t LEFT JOIN (SELECT Source_type, Source_id, SUM(CASE WHEN"
    " COALESCE(Pay_mode, 0) = 0 THEN COALESCE(Credits, 0) ELSE 0 END) AS cash, SUM(CASE WHEN"
    " COALESCE(Pay_mode, 0) <> 0 THEN COALESCE(Credits, 0) ELSE 0 END) AS card FROM"
    " POS_Vouchers WHERE POS_id = ? AND Trans_type = 0 AND Deleted = 0 GROUP BY Source_type,"
    " Source_id) v ON v.Source_type = t.Trans_type AND v.Source_id = t.Trans_id WHERE"
    " t.Cashier_id = ? AND COALESCE(t.Deleted, 0) = 0 AND (ABS(COALESCE(t.Amount_Cash, 0) +"
    " COALESCE(t.AmountRejected, 0) - COALESCE(v.cash, 0)) >= 0.00005 OR"
    " ABS(COALESCE(t.Amount_Credit, 0) - COALESCE(v.card, 0)) >= 0.00005 OR"
    " COALESCE(t.Amount_Cash, 0) + COALESCE(t.Amount_Credit, 0) <= -0.00005)");

// The station's live sales whose returned amount is not the nets of their live returns.
const QString SalesApartFromReturns = QStringLiteral(
    "SELECT COUNT(*) FROM Trans_pos_a t LEFT JOIN (SELECT Rej_Store_id, Rej_Trans_id,"
    " SUM(COALESCE(Net_cost, 0)) AS net FROM Trans_pos_a WHERE Trans_type = 8 AND"
    " Rej_Cashier_id = ? AND COALESCE(Deleted, 0) = 0 GROUP BY Rej_Store_id, Rej_Trans_id) r ON"
    " r.Rej_Store_id = t.Store_id AND r.Rej_Trans_id = t.Trans_id WHERE t.Trans_type = 7 AND"
    " t.Cashier_id = ? AND COALESCE(t.Deleted, 0) = 0 AND ABS(COALESCE(t.AmountRejected, 0) -"
    " COALESCE(r.net, 0)) >= 0.00005");

// The station's live returns of a sale whose refund vouchers do not pay out their net, and its
// live refund vouchers of no live return of a sale of the station (a return names its sale
// before it refunds anything).
const QString ReturnsApartFromRefunds = QStringLiteral(
    "SELECT COUNT(*) FROM Trans_pos_a t LEFT JOIN (SELECT Source_id, SUM(COALESCE(Debits, 0))"
    " AS paid FROM POS_Vouchers WHERE POS_id = ? AND Trans_type = 1 AND Source_type = 8 AND"
    " Deleted = 0 GROUP BY Source_id) v ON v.Source_id = t.Trans_id WHERE t.Trans_type = 8 AND"
    " t.Cashier_id = ? AND COALESCE(t.Deleted, 0) = 0 AND COALESCE(t.Rej_Trans_id, 0) > 0 AND "
    "ABS(CASE WHEN COALESCE(t.Net_cost, 0)"
    " > 0 THEN COALESCE(t.Net_cost, 0) ELSE 0 END - COALESCE(v.paid, 0)) >= 0.00005");
const QString RefundsWithoutReturn = QStringLiteral(
    "SELECT COUNT(*) FROM POS_Vouchers v WHERE v.POS_id = ? AND v.Trans_type = 1 AND"
    " v.Source_type = 8 AND v.Deleted = 0 AND NOT EXISTS (SELECT 1 FROM Trans_pos_a t WHERE"
    " t.Cashier_id = ? AND t.Trans_type = 8 AND t.Trans_id = v.Source_id AND"
    " COALESCE(t.Deleted, 0) = 0 AND COALESCE(t.Rej_Trans_id, 0) > 0)");

} // namespace

QString tillStationRefusal(rpc::Session &session, db::Connection &conn, qint32 station)
{
    if (isAdministrator(session))
        return {};
    auto *own = dynamic_cast<SessionConnection *>(&session.database());
    const qint16 bound = boundStation(session);
    if (bound > 0 && station == bound)
        return {};
    if (bound > 0 || !own)
        return session.text(QStringLiteral("هذه الجلسة تخص نقطة بيع أخرى."),
                            QStringLiteral("This session belongs to another station."));
    if (station <= 0 || station > 32767
        || conn.query(QStringLiteral("SELECT COUNT(*) FROM POS WHERE POS_id = ?"), {station})
                   .integer(0, 0)
               == 0)
        return session.text(QStringLiteral("نقطة البيع غير موجودة."),
                            QStringLiteral("The station does not exist."));
    if (!own->bindTillStation(qint16(station)))
        return session.text(QStringLiteral("نقطة البيع هذه مستخدمة في جلسة أخرى."),
                            QStringLiteral("This station is in use by another session."));
    return {};
}

namespace {

// The station's live vouchers with an amount below zero: a till's receipts, refunds, deposits
// and draws each move one way.
const QString StationNegativeVouchers =
    QStringLiteral("SELECT COUNT(*) FROM POS_Vouchers WHERE POS_id = ? AND Deleted = 0 AND"
                   " (COALESCE(Debits, 0) < 0 OR COALESCE(Credits, 0) < 0)");

// The station's live receipts for a ticket that is no live ticket of the station (deleted,
// or never there).
const QString ReceiptsWithoutTicket = QStringLiteral(
    "SELECT COUNT(*) FROM POS_Vouchers v WHERE v.POS_id = ? AND v.Trans_type = 0 AND"
    " v.Deleted = 0 AND v.Source_id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM Trans_pos_a t"
    " WHERE t.Cashier_id = ? AND t.Trans_type = v.Source_type AND t.Trans_id = v.Source_id AND"
    " COALESCE(t.Deleted, 0) = 0)");

struct StationTexts {
    QString box;
    QString tickets;
    QString negative;
    QString returns;
};

StationTexts stationTexts(const rpc::Session &session)
{
    return {session.text(QStringLiteral("رصيد صندوق نقطة البيع لا يطابق سنداته."),
                         QStringLiteral("The station's box does not agree with its vouchers.")),
            session.text(
                QStringLiteral("المدفوع في فاتورة لنقطة البيع لا يطابق سندات القبض الخاصة بها."),
                QStringLiteral("What a ticket of the station counts as paid does not agree with"
                               " its receipts.")),
            session.text(QStringLiteral("مبلغ سند نقطة البيع لا يكون سالباً."),
                         QStringLiteral("A station's voucher may not hold a negative amount.")),
            session.text(QStringLiteral("مرتجع لنقطة البيع لا يطابق سند الصرف الخاص به."),
                         QStringLiteral("A return of the station does not agree with its refund"
                                        " voucher."))};
}

// Throws the refusal when the station's box, vouchers and tickets do not agree.
void stationAgrees(db::Connection &conn, qint32 station, const StationTexts &texts)
{
    const db::ServerAuthorityScope own(conn);
    const db::Result box = conn.query(StationBox, {station});
    const Currency held = box.isEmpty() ? Currency() : box.money(0, 0);
    if (held != conn.query(StationCashVouchers, {station}).money(0, 0))
        throw db::Error(texts.box);
    // A receipt emptied with a matching box posting leaves the box right and its ticket paid
    // with nothing behind it.
    // A sale's paid amounts count its returns too: what they refunded is no longer paid.
    if (conn.query(TicketsApartFromReceipts, {station, station}).integer(0, 0) != 0
        || conn.query(ReceiptsWithoutTicket, {station, station}).integer(0, 0) != 0
        || conn.query(SalesApartFromReturns, {station, station}).integer(0, 0) != 0)
        throw db::Error(texts.tickets);
    if (conn.query(StationNegativeVouchers, {station}).integer(0, 0) != 0)
        throw db::Error(texts.negative);
    if (conn.query(ReturnsApartFromRefunds, {station, station}).integer(0, 0) != 0
        || conn.query(RefundsWithoutReturn, {station, station}).integer(0, 0) != 0)
        throw db::Error(texts.returns);
}

} // namespace

void tillBoxAgreesAtCommit(rpc::Session &session, db::Connection &conn, qint32 station)
{
    if (isAdministrator(session) || station <= 0)
        return;
    const QString name = QStringLiteral("StationBoxVouchers|") + QString::number(station);
    if (conn.hasCommitCheck(name))
        return;
    conn.addCommitCheck(name, [c = &conn, station, texts = stationTexts(session)] {
        stationAgrees(*c, station, texts);
    });
}

void tillRowsAtCommit(rpc::Session &session, db::Connection &conn)
{
    const db::ServerAuthorityScope own(conn);
    // A till's vouchers by their station, its tickets and their lines by their cashier: each
    // station written must be the session's own, and its box, vouchers and tickets agree
    // whatever path wrote them (a statement, a provider, a deletion, a method).
    QSet<qint32> stations;
    for (const char *table : {"pos_vouchers", "trans_pos_a", "trans_pos_b"}) {
        for (const qint64 station : conn.touchedKeys(QLatin1String(table))) {
            const qint32 named = station > 0 && station <= 32767 ? qint32(station) : -1;
            if (const QString no = tillStationRefusal(session, conn, named); !no.isEmpty())
                throw db::Error(no);
            stations.insert(named);
        }
    }
    if (stations.isEmpty() || isAdministrator(session))
        return;
    const StationTexts texts = stationTexts(session);
    for (const qint32 station : std::as_const(stations))
        stationAgrees(conn, station, texts);
}

void holdTillsToTheirStations()
{
    SessionConnection::setClientCommitCheck(&tillRowsAtCommit);
}

void tillVouchersWritten(rpc::Session &session, db::Connection &conn, const QString &sql)
{
    if (isAdministrator(session))
        return;
    const qint16 station = boundStation(session);
    if (station > 0 && remote::WrittenTables(sql).contains(QStringLiteral("pos_vouchers")))
        tillBoxAgreesAtCommit(session, conn, station);
}

StationClaim claimedStation(const QString &script)
{
    // A claim writes the stations' table: a statement that never names it as a word (a
    // schedule's rows, a document's lines) is passed over without matching it token by token.
    static const QRegularExpression stations(QStringLiteral("\\bpos\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    StationClaim claim;
    // A script that never names it needs no splitting either.
    if (!stations.match(script).hasMatch())
        return claim;
    for (const QString &statement : remote::SplitStatements(script)) {
        if (!stations.match(statement).hasMatch())
            continue;
        QHash<QString, QString> values;
        const remote::MethodRule *rule = remote::StatementGrants(statement, &values);
        if (!rule)
            continue;
        const bool select = rule->method.compare(u"TFormSelectPOS", Qt::CaseInsensitive) == 0;
        const bool mark = rule->method.compare(u"POSStationInUse", Qt::CaseInsensitive) == 0;
        if (!select && !mark)
            continue;
        // The station is the value the statement binds to its key, as the engine reads it.
        bool ok = false;
        const int station = values.value(QStringLiteral("station")).toInt(&ok);
        if (!ok || station <= 0 || station > 32767) {
            claim.station = -1;
            return claim;
        }
        const bool inUse = select || values.value(QStringLiteral("active")).toInt() != 0;
        // One script claims or lets go of one station.
        if ((claim.station != 0 && claim.station != station)
            || (claim.station != 0 && claim.release == inUse)) {
            claim.station = -1;
            return claim;
        }
        claim.station = station;
        claim.release = !inUse;
    }
    return claim;
}

void releaseStation(rpc::Session &session, qint32 station)
{
    auto *own = dynamic_cast<SessionConnection *>(&session.database());
    if (own && own->tillStation() == station)
        own->unbindTillStation();
}

} // namespace norvane::services
