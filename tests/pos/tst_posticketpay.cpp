// A till ticket paid by its one server call (TCashLedger.PayPOSTicket), on both engines: cash,
// card, both, and cash with change leave every row of the database as the till's screen left
// it when it sent the payment as separate calls (the receipt's number, its statement, the box
// posting, the ticket's figures); a payment that a till may not make (another station's
// ticket, a card above the ticket, a ticket paid in full, no right on the till) is refused with
// its text and leaves every row as it was; a cashier with the till's rights pays on his own
// station; the money a cashier took stays taken (no net but the stored one, no receipt lowered,
// no paid ticket deleted, no payment taken back by hand through the till's own statements and
// header provider) and a till's line takes only a unit its item has, at its stored size.
#include "common/remote/PosRecords.h"
#include "common/remote/RemoteTable.h"
#include "library/components/core/WireText.h"
#include "tests/pos/PosLineSeed.h"
#include "tests/pos/EveryTableRow.h"
#include "tests/support/ProviderRows.h"
#include "tests/support/TestMain.h"

#include <QtTest>

#include <algorithm>
#include <functional>
#include <map>

namespace posticketpay_test {

using namespace norvane;
using remote::PosLine;

namespace {

using test::differences;
using test::everyRow;

Currency money(const QString &text)
{
    return Currency::fromString(text);
}

// Ten of item 1002 at 10 on ticket `ticket` of `station`, saved as the till saves a line.
void sellTen(test::PosLineServer &s, rpc::Client &admin, int station, int ticket)
{
    s.addTicket(station, ticket);
    PosLine l;
    l.store = 1;
    l.cashier = qint16(station);
    l.transId = ticket;
    l.item = QStringLiteral("1002");
    l.unit = 1;
    l.unitQty = Currency::fromUnits(1);
    l.qty = Currency::fromUnits(10);
    l.price = Currency::fromUnits(10);
    l.cost = Currency::fromUnits(6);
    QVERIFY(admin.call("TTStock", "SavePOSLine", {QJsonValue(remote::WriteRecords<PosLine>({l}))})
                .last()
                .toBool());
}

QList<rpc::Value> pay(rpc::Client &c, int station, int ticket, const QString &net,
                      const QString &cash, const QString &card)
{
    return c.call("TCashLedger", "PayPOSTicket",
                  {qint16(1), qint16(station), qint32(ticket), money(net), money(cash),
                   money(card), qint16(station)});
}

bool exec(rpc::Client &c, const QString &sql)
{
    return c.call("TMethodAdmin", "Exec", {remote::EncodeArgument(remote::Encoding::UE, sql)})
        .last()
        .toBool();
}

// The payment of an unpaid ticket of station 1 as the till's screen sent it before it had one
// call: the change worked out on the client, each receipt numbered by Get_Next_ID and written
// by the screen's statement, the cash posted to the box, and the ticket's figures saved with
// its header.
void screensCalls(rpc::Client &c, int ticket, Currency net, Currency cash, Currency card)
{
    if (cash > Currency() && net < card + cash)
        cash = std::max(net - card, Currency());
    QString cashRef = QStringLiteral("NULL, NULL, NULL");
    QString cardRef = cashRef;
    const auto receipt = [&](int payMode, Currency amount) {
        const qint32 number =
            c.call("TMethodAdmin", "Get_Next_ID",
                   {n47::EncryptStr(QStringLiteral("POS_Vouchers")),
                    n47::EncryptStr(QStringLiteral("Trans_ID")),
                    n47::EncryptStr(QStringLiteral("(Trans_type=0) and(POS_id=1)"))})
                .last()
                .toInt32();
        QVERIFY(exec(c, QStringLiteral("Insert Into POS_Vouchers (POS_id, Trans_type, Trans_id,"
                                       " Trans_date, Source_type, Pay_mode, Source_id, Debits,"
                                       " Credits, User_id, Store_id, Cashier_id) Values (1, 0,"
                                       " %1, 20240314, 7, %2, %3, 0, %4, 2, 1, 1)")
                            .arg(number)
                            .arg(payMode)
                            .arg(ticket)
                            .arg(amount.toString())));
        (payMode == 0 ? cashRef : cardRef) = QStringLiteral("%1, 0, 1").arg(number);
    };
    if (cash > Currency()) {
        receipt(0, cash);
        QVERIFY(c.call("TCashLedger", "POSDoUpdateCashLedger",
                       {qint16(2024), qint16(3), cash, Currency(), false,
                        QStringLiteral("(POS_ID=1)"), qint16(1)})
                    .last()
                    .toBool());
    }
    if (card > Currency())
        receipt(2, card);
    const QStringList cashCols = cashRef.split(QStringLiteral(", "));
    const QStringList cardCols = cardRef.split(QStringLiteral(", "));
    QVERIFY(exec(c, QStringLiteral("UPDATE Trans_pos_a SET Amount_Cash = %1, Amount_Credit = %2,"
                                   " V_Cash_Id = %3, V_Cash_Type = %4, V_Cash_POS = %5,"
                                   " V_Credit_ID = %6, V_Credit_Type = %7, V_Credit_POS = %8"
                                   " WHERE Cashier_id = 1 AND Trans_id = %9")
                        .arg(cash.toString(), card.toString(), cashCols[0], cashCols[1],
                             cashCols[2], cardCols[0], cardCols[1], cardCols[2])
                        .arg(ticket)));
}

// A cashier holding the till's rights (its Delete with `del`), or none of them.
std::unique_ptr<rpc::Client> cashier(test::PosLineServer &s, bool tillRights, bool del = false)
{
    for (const QString &key : test::tableScreens())
        s.grantScreen(7, key, false, false, false, false);
    for (const char *key : {"Pos_Invoice", "Pos_Invoice_Touch"})
        s.grantScreen(7, QString::fromLatin1(key), true, tillRights, tillRights, del);
    auto c = s.loggedIn(QStringLiteral("Seller"), QStringLiteral("seller"));
    // The till claims its station as it opens.
    exec(*c, QStringLiteral("Update POS Set Is_Active=1 Where POS_id=1"));
    return c;
}

// One call of a cashier on ticket 1 of station 1 (net 100): "pay NET CASH CARD",
// "delete" (DelPOSTransaction) or "line UNIT" (SavePOSLine of 3 bolts in that unit).
// Answers "(accepted)" or the refusal, the commit's own in a session transaction.
QString tillCall(rpc::Client &c, const QString &call, bool inSave)
{
    const QStringList w = call.split(u' ');
    const auto run = [&]() -> QList<rpc::Value> {
        if (w.at(0) == u"pay")
            return pay(c, 1, 1, w.at(1), w.at(2), w.at(3));
        if (w.at(0) == u"delete")
            return c.call("TTStock", "DelPOSTransaction",
                          {qint16(1), qint16(7), qint16(1), qint32(1)});
        PosLine l;
        l.store = 1;
        l.cashier = 1;
        l.transId = 1;
        l.item = QStringLiteral("1002");
        l.unit = qint16(w.at(1).toInt());
        l.unitQty = Currency::fromUnits(1);
        l.qty = Currency::fromUnits(3);
        l.price = Currency::fromUnits(10);
        return c.call("TTStock", "SavePOSLine", {QJsonValue(remote::WriteRecords<PosLine>({l}))});
    };
    const char *cls = w.at(0) == u"pay" ? "TCashLedger" : "TTStock";
    if (!inSave)
        return test::refusalOf(c, cls, run);
    c.call("TMethodAdmin", "BeginTrans");
    const QString step = test::refusalOf(c, cls, run);
    if (step != u"(accepted)") {
        c.call("TMethodAdmin", "RollbackTrans");
        return step;
    }
    return test::refusalOf(c, "TMethodAdmin",
                           [&] { return c.call("TMethodAdmin", "CommitTrans"); });
}

// One write of a payment taken back by hand on ticket 1 of station 1, whose receipts are
// `cashReceipt` and `cardReceipt`: "drop cash|card" (the till's statement that empties that
// receipt), "receipt cash|card AMOUNT" (the till's statement that re-amounts it), "box AMOUNT"
// (a posting into station 1's box) or "ticket CASH CARD" (the ticket's paid figures saved
// through the till's header provider, a receipt named while its amount is above 0). Answers
// "(accepted)" or the refusal.
QString takeBackStep(rpc::Client &c, const QString &step, int cashReceipt, int cardReceipt)
{
    const QStringList w = step.split(u' ');
    const auto receipt = [&](const QString &way) {
        return way == u"cash" ? cashReceipt : cardReceipt;
    };
    const auto statement = [&](const QString &sql) {
        return test::refusalOf(c, "TMethodAdmin", [&] {
            return c.call("TMethodAdmin", "Exec",
                          {remote::EncodeArgument(remote::Encoding::UE, sql)});
        });
    };
    const QString where = QStringLiteral(" Where (Source_type = 7) And (Source_id = 1) And"
                                         " (Trans_type = 0) And (Trans_id = %1) And (POS_id = 1)"
                                         " And (Deleted = 0)");
    if (w.at(0) == u"drop")
        return statement(QStringLiteral("Update POS_Vouchers Set Credits = 0, Deleted = 1")
                         + where.arg(receipt(w.at(1))));
    if (w.at(0) == u"receipt")
        return statement(QStringLiteral("Update POS_Vouchers Set Credits = %1").arg(w.at(2))
                         + where.arg(receipt(w.at(1))));
    if (w.at(0) == u"box")
        return test::refusalOf(c, "TCashLedger", [&] {
            return c.call("TCashLedger", "POSDoUpdateCashLedger",
                          {qint16(2024), qint16(3), money(w.at(1)), Currency(), false,
                           QStringLiteral("(POS_ID=1)"), qint16(1)});
        });
    const Currency cash = money(w.at(1));
    const Currency card = money(w.at(2));
    const auto named = [](Currency amount, int voucher) {
        return amount > Currency() && voucher > 0 ? QVariant(voucher) : QVariant();
    };
    const auto kind = [](Currency amount, int voucher, int value) {
        return amount > Currency() && voucher > 0 ? QVariant(value) : QVariant();
    };
    return test::applyRow(
        c, QStringLiteral("Pos_Invoicedb1"),
        QStringLiteral("Select * From Trans_pos_a Where (Trans_type = 7) And (Cashier_id = 1)"
                       " And (Trans_id = 1)"),
        {{QStringLiteral("Amount_Cash"), QVariant::fromValue(cash)},
         {QStringLiteral("Amount_Credit"), QVariant::fromValue(card)},
         {QStringLiteral("V_Cash_Id"), named(cash, cashReceipt)},
         {QStringLiteral("V_Cash_Type"), kind(cash, cashReceipt, 0)},
         {QStringLiteral("V_Cash_POS"), kind(cash, cashReceipt, 1)},
         {QStringLiteral("V_Credit_ID"), named(card, cardReceipt)},
         {QStringLiteral("V_Credit_Type"), kind(card, cardReceipt, 0)},
         {QStringLiteral("V_Credit_POS"), kind(card, cardReceipt, 1)}},
        data::UpdateKind::Modify);
}

} // namespace

class tst_posticketpay : public QObject
{
    Q_OBJECT
    test::SharedServers<test::PosLineServer> m_servers{test::securityDatabase(),
                                                       test::posLineTables()};

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // The same ticket paid both ways from the same rows: every row of every table the same.
    void sameRowsAsTheScreensCalls_data()
    {
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("receipts");
        QTest::newRow("cash") << "100"
                              << "0"
                              << "0" << 1;
        QTest::newRow("cash with change") << "120"
                                          << "0"
                                          << "-20" << 1;
        QTest::newRow("card") << "0"
                              << "100"
                              << "0" << 1;
        QTest::newRow("card and cash") << "100"
                                       << "30"
                                       << "-30" << 2;
        QTest::newRow("part in cash") << "40"
                                      << "0"
                                      << "0" << 1;
    }
    void sameRowsAsTheScreensCalls()
    {
        QFETCH(QString, cash);
        QFETCH(QString, card);
        QFETCH(QString, change);
        QFETCH(int, receipts);
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &conn = server.db.connection();
        auto admin = server.loggedIn(QStringLiteral("admin"), test::AdminPassword);
        // Station 1 has receipts of an earlier ticket: the numbers go on from them.
        sellTen(server, *admin, 1, 1);
        QVERIFY(pay(*admin, 1, 1, "100", "100", "0").last().toBool());
        sellTen(server, *admin, 1, 2);
        const test::TableRows start(conn, test::posLineTables());

        screensCalls(*admin, 2, money(QStringLiteral("100")), money(cash), money(card));
        const auto screens = everyRow(conn);
        start.restore(conn);

        const QList<rpc::Value> answer = pay(*admin, 1, 2, "100", cash, card);
        QVERIFY2(answer.last().toBool(),
                 qPrintable(admin->call("TCashLedger", "ErrorMessage").last().toString()));
        const auto call = everyRow(conn);
        const QString apart = differences(screens, call);
        QVERIFY2(apart.isEmpty(), qPrintable(apart));
        // Cash kept, change, the receipts the ticket names.
        QCOMPARE(answer.at(0).toCurrency(), std::min(money(cash), money("100") - money(card)));
        QCOMPARE(answer.at(1).toCurrency(), money(change));
        QCOMPARE(int(answer.at(2).toInt32() > 0) + int(answer.at(3).toInt32() > 0), receipts);
        QCOMPARE(answer.at(4).toInt32(), 0);
    }

    // Refused: the call answers false with its text and Msg_id and every row stays.
    void refused_data()
    {
        QTest::addColumn<bool>("asCashier"); // else the administrator
        QTest::addColumn<int>("station");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("msgId");
        QTest::newRow("another station's ticket")
            << true << 2 << "100"
            << "0"
            << "This session belongs to another station." << 0;
        QTest::newRow("card above the ticket") << true << 1 << "0"
                                               << "120"
                                               << "Paid Amount greater than net cost." << 119;
        QTest::newRow("negative cash") << false << 1 << "-5"
                                       << "0"
                                       << "Paid Amount greater than net cost." << 119;
        QTest::newRow("ticket paid in full")
            << false << 3 << "100"
            << "0"
            << "Some payments or some items has been rejected." << -1;
        QTest::newRow("no such ticket") << false << 4 << "100"
                                        << "0"
                                        << "The ticket was not found." << -1;
    }
    void refused()
    {
        QFETCH(bool, asCashier);
        QFETCH(int, station);
        QFETCH(QString, cash);
        QFETCH(QString, card);
        QFETCH(QString, text);
        QFETCH(int, msgId);
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &conn = server.db.connection();
        auto admin = server.loggedIn(QStringLiteral("admin"), test::AdminPassword);
        sellTen(server, *admin, 1, 1);
        sellTen(server, *admin, 2, 1);
        sellTen(server, *admin, 3, 1);
        QVERIFY(pay(*admin, 3, 1, "100", "60", "40").last().toBool());
        auto c = asCashier ? cashier(server, true) : std::move(admin);
        const auto before = everyRow(conn);
        const QList<rpc::Value> answer = pay(*c, station, 1, "100", cash, card);
        QVERIFY(!answer.last().toBool());
        const QString error = c->call("TCashLedger", "ErrorMessage").last().toString();
        QVERIFY2(error.contains(text), qPrintable(error));
        QCOMPARE(answer.at(4).toInt32(), msgId);
        const QString apart = differences(before, everyRow(conn));
        QVERIFY2(apart.isEmpty(), qPrintable(apart));
    }

    // A cashier's call that would make the ticket's payment other than the money taken, in a
    // call of its own or inside a session transaction: refused with its text, every row of
    // every table as it was, and the ticket still takes the honest payment of what is left.
    void paymentStaysTaken_data()
    {
        QTest::addColumn<QString>("paid"); // cash/card paid first by the cashier, or ""
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("inSave");
        const QString taken = QStringLiteral("A payment once recorded is not lowered");
        const QString closed = QStringLiteral("Some payments or some items has been rejected.");
        const QString lacks = QStringLiteral("Incorrect measurement unit: item 1002 has no unit");
        const struct {
            const char *name, *paid, *call;
            QString refusal;
        } cases[] = {
            {"a net of 1 for the stored 100", "", "pay 1 100 0",
             QStringLiteral(
                 "The payment was taken on a net of 1; the ticket's stored net is 100.")},
            {"part cash lowered", "40/0", "pay 100 20 0", taken},
            {"part cash set to 0", "40/0", "pay 100 0 0", taken},
            {"part card moved to cash", "0/50", "pay 100 100 0", taken},
            {"paid in full, then nothing", "100/0", "pay 100 0 0", closed},
            {"paid in full, deleted", "100/0", "delete", closed},
            {"part paid, deleted", "40/0", "delete", closed},
            {"a line in a unit nowhere", "", "line 9", lacks + QStringLiteral(" 9.")},
            {"a line in a box the bolt lacks", "", "line 2", lacks + QStringLiteral(" 2.")},
        };
        for (const auto &c : cases)
            for (const bool inSave : {false, true})
                QTest::addRow("%s, %s", c.name, inSave ? "in a session transaction" : "alone")
                    << QString::fromLatin1(c.paid) << QString::fromLatin1(c.call) << c.refusal
                    << inSave;
    }
    void paymentStaysTaken()
    {
        QFETCH(QString, paid);
        QFETCH(QString, call);
        QFETCH(QString, refusal);
        QFETCH(bool, inSave);
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &conn = server.db.connection();
        auto admin = server.loggedIn(QStringLiteral("admin"), test::AdminPassword);
        sellTen(server, *admin, 1, 1);
        auto c = cashier(server, true, true);
        Currency cash, card;
        if (!paid.isEmpty()) {
            cash = money(paid.section(u'/', 0, 0));
            card = money(paid.section(u'/', 1));
            QVERIFY(pay(*c, 1, 1, "100", cash.toString(), card.toString()).last().toBool());
        }
        const auto before = everyRow(conn);
        const QString answer = tillCall(*c, call, inSave);
        QVERIFY2(answer.contains(refusal), qPrintable(answer));
        const QString apart = differences(before, everyRow(conn));
        QVERIFY2(apart.isEmpty(), qPrintable(apart));
        // What is left of the ticket is still paid honestly, in cash beside the card.
        if (cash + card == money("100"))
            return;
        const QList<rpc::Value> rest =
            pay(*c, 1, 1, "100", (money("100") - card).toString(), card.toString());
        QVERIFY2(rest.last().toBool(),
                 qPrintable(c->call("TCashLedger", "ErrorMessage").last().toString()));
        const db::Result t = conn.query(QStringLiteral(
            "SELECT Amount_Cash + Amount_Credit FROM Trans_pos_a WHERE Cashier_id = 1 AND"
            " Trans_id = 1"));
        QCOMPARE(t.money(0, 0), money("100"));
    }

    // A payment taken back by hand, as the till's screen once did it: its receipt emptied or
    // lowered, the box posted down by as much and the ticket's paid figures cleared or lowered
    // through its header provider. Inside one session transaction the box, the receipts and the
    // ticket agree, and the commit refuses it because a recorded payment is the payment call's;
    // step by step (each write its own save) the first write is refused as the box or the
    // ticket stops agreeing. Either way every row of every table stays, and the till still
    // takes honest payments: the rest of a part-paid ticket, and another ticket in full.
    void takenBackOnlyThroughAReturn_data()
    {
        QTest::addColumn<QString>("paid"); // cash/card paid by the cashier's payment call
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("inSave");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("refusal");
        const QString box = QStringLiteral("The station's box does not agree with its vouchers.");
        const QString apart = QStringLiteral("What a ticket of the station counts as paid does not"
                                             " agree with its receipts.");
        const QString recorded =
            QStringLiteral("The payment of ticket 1 is recorded: only the till's payment changes"
                           " it, and money goes back only through a return.");
        const struct {
            const char *name, *paid;
            QStringList steps;
            QString firstRefused; // the first write's refusal, step by step
        } cases[] = {
            {"paid in cash, receipt emptied, box down, cash cleared",
             "100/0",
             {"drop cash", "box -100", "ticket 0 0"},
             box},
            {"paid 20, then \"paid\" 0", "20/0", {"drop cash", "box -20", "ticket 0 0"}, box},
            {"paid by card, receipt emptied, card cleared",
             "0/100",
             {"drop card", "ticket 0 0"},
             apart},
            {"part cash lowered", "40/0", {"receipt cash 20", "box -20", "ticket 20 0"}, box},
            {"part card lowered", "0/50", {"receipt card 10", "ticket 0 10"}, apart},
            {"cash cleared first, then its receipt and the box",
             "40/0",
             {"ticket 0 0", "drop cash", "box -40"},
             apart},
        };
        for (const auto &c : cases)
            for (const bool inSave : {false, true})
                QTest::addRow("%s, %s", c.name,
                              inSave ? "in a session transaction" : "step by step")
                    << QString::fromLatin1(c.paid) << c.steps << inSave << false
                    << (inSave ? recorded : c.firstRefused);
        QTest::newRow("paid in cash, taken back in a session transaction, in Arabic")
            << QStringLiteral("100/0")
            << QStringList{QStringLiteral("drop cash"), QStringLiteral("box -100"),
                           QStringLiteral("ticket 0 0")}
            << true << true
            << QStringLiteral("سداد الفاتورة 1 مسجل فلا يغيره إلا السداد من نقطة البيع، ولا يرد"
                              " المبلغ إلا بمرتجع.");
    }
    void takenBackOnlyThroughAReturn()
    {
        QFETCH(QString, paid);
        QFETCH(QStringList, steps);
        QFETCH(bool, inSave);
        QFETCH(bool, arabic);
        QFETCH(QString, refusal);
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &conn = server.db.connection();
        auto admin = server.loggedIn(QStringLiteral("admin"), test::AdminPassword);
        sellTen(server, *admin, 1, 1);
        sellTen(server, *admin, 1, 2);
        auto c = cashier(server, true, true);
        const Currency cash = money(paid.section(u'/', 0, 0));
        const Currency card = money(paid.section(u'/', 1));
        const QList<rpc::Value> first = pay(*c, 1, 1, "100", cash.toString(), card.toString());
        QVERIFY2(first.last().toBool(),
                 qPrintable(c->call("TCashLedger", "ErrorMessage").last().toString()));
        if (arabic)
            c->call("TMethodAdmin", "SetBidimode", {true});
        const auto before = everyRow(conn);
        QString answer = QStringLiteral("(accepted)");
        if (inSave)
            c->call("TMethodAdmin", "BeginTrans");
        for (const QString &step : std::as_const(steps)) {
            answer = takeBackStep(*c, step, first.at(2).toInt32(), first.at(3).toInt32());
            if (answer != u"(accepted)")
                break;
        }
        if (inSave && answer == u"(accepted)")
            answer = test::refusalOf(*c, "TMethodAdmin",
                                     [&] { return c->call("TMethodAdmin", "CommitTrans"); });
        else if (inSave)
            c->call("TMethodAdmin", "RollbackTrans");
        QVERIFY2(answer.contains(refusal), qPrintable(answer));
        const QString changed = differences(before, everyRow(conn));
        QVERIFY2(changed.isEmpty(), qPrintable(changed));
        // The rest of a part-paid ticket, and another ticket in full.
        if (cash + card < money("100")) {
            const QList<rpc::Value> rest =
                pay(*c, 1, 1, "100", (money("100") - card).toString(), card.toString());
            QVERIFY2(rest.last().toBool(),
                     qPrintable(c->call("TCashLedger", "ErrorMessage").last().toString()));
        }
        const QList<rpc::Value> next = pay(*c, 1, 2, "100", "100", "0");
        QVERIFY2(next.last().toBool(),
                 qPrintable(c->call("TCashLedger", "ErrorMessage").last().toString()));
        const db::Result t = conn.query(QStringLiteral(
            "SELECT SUM(Amount_Cash + Amount_Credit) FROM Trans_pos_a WHERE Cashier_id = 1"));
        QCOMPARE(t.money(0, 0), money("200"));
    }

    // A till's line takes its unit's stored size: 2 boxes of 12 bottles sent with a size of
    // 0.0001 take 24 bottles out, and the line keeps 12.
    void lineTakesTheStoredUnitSize()
    {
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &conn = server.db.connection();
        auto admin = server.loggedIn(QStringLiteral("admin"), test::AdminPassword);
        server.addTicket(1, 1);
        auto c = cashier(server, true);
        const auto out = [&conn] {
            return conn
                .query(QStringLiteral("SELECT COALESCE(SUM(Qty_out), 0) FROM Items_stock WHERE"
                                      " Item_id = '1004'"))
                .money(0, 0);
        };
        const Currency before = out();
        PosLine l;
        l.store = 1;
        l.cashier = 1;
        l.transId = 1;
        l.item = QStringLiteral("1004");
        l.unit = 2;
        l.unitQty = money("0.0001");
        l.qty = Currency::fromUnits(2);
        l.price = Currency::fromUnits(120);
        const QString answer = test::refusalOf(*c, "TTStock", [&] {
            return c->call("TTStock", "SavePOSLine",
                           {QJsonValue(remote::WriteRecords<PosLine>({l}))});
        });
        QCOMPARE(answer, QStringLiteral("(accepted)"));
        QCOMPARE(out() - before, money("24"));
        const db::Result line = conn.query(QStringLiteral(
            "SELECT Unit_qty, Qty_out FROM Trans_pos_b WHERE Cashier_id = 1 AND Trans_id = 1"));
        QCOMPARE(line.money(0, 0), money("12"));
        QCOMPARE(line.money(0, 1), money("24"));
    }

    // The call's rights: a cashier with the till's Add and Edit pays on his own station; with
    // only its Open right he is refused and nothing is written.
    void tillRights_data()
    {
        QTest::addColumn<bool>("tillRights");
        QTest::newRow("the till's rights") << true;
        QTest::newRow("open only") << false;
    }
    void tillRights()
    {
        QFETCH(bool, tillRights);
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &conn = server.db.connection();
        auto admin = server.loggedIn(QStringLiteral("admin"), test::AdminPassword);
        sellTen(server, *admin, 1, 1);
        auto c = cashier(server, tillRights);
        const auto before = everyRow(conn);
        QList<rpc::Value> answer;
        const QString error =
            test::remoteError([&] { answer = pay(*c, 1, 1, "100", "100", "30"); });
        QCOMPARE(error, QStringLiteral("(no error)"));
        if (!tillRights) {
            QVERIFY(!answer.last().toBool());
            const QString refusal = c->call("TCashLedger", "ErrorMessage").last().toString();
            QVERIFY2(refusal.contains(u"You do not have the right"), qPrintable(refusal));
            const QString apart = differences(before, everyRow(conn));
            QVERIFY2(apart.isEmpty(), qPrintable(apart));
            return;
        }
        QVERIFY2(answer.last().toBool(),
                 qPrintable(c->call("TCashLedger", "ErrorMessage").last().toString()));
        QCOMPARE(answer.at(0).toCurrency(), money("70"));
        QCOMPARE(answer.at(1).toCurrency(), money("-30"));
        const db::Result v =
            conn.query(QStringLiteral("SELECT Trans_id, Pay_mode, Credits, User_id FROM"
                                      " POS_Vouchers WHERE POS_id = 1 ORDER BY Trans_id"));
        QCOMPARE(v.rowCount(), qsizetype(2));
        QCOMPARE(v.money(0, 2), money("70"));
        QCOMPARE(v.integer(1, 1), qint64(2));
        QCOMPARE(v.money(1, 2), money("30"));
        QCOMPARE(v.integer(0, 3), qint64(7));
    }
};

} // namespace posticketpay_test

NV_TEST_MAIN(posticketpay_test::tst_posticketpay)
#include "tst_posticketpay.moc"
