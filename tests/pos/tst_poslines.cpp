// A point-of-sale ticket's lines on the server, on both engines: each save or deletion is one
// call that numbers the line, moves stock and the item ledger by the difference against the line
// as stored, writes the row and the ticket's totals; a refusal leaves stock, ledger, lines and
// ticket exactly as they were; a whole ticket's deletion gives every line back; and the rights
// each call needs of a cashier.
#include "common/remote/PosRecords.h"
#include "tests/pos/PosLineSeed.h"
#include "tests/support/TestMain.h"

#include <QtTest>

#include <thread>

Q_DECLARE_METATYPE(norvane::remote::PosLine)

namespace poslines_test {

using namespace norvane;
using remote::PosLine;

namespace {

Currency money(const char *text)
{
    return Currency::fromString(QString::fromLatin1(text));
}

// A line of ticket 1 of station 1 in the main unit, priced as the till prices it (VAT 15 on
// 1001 only).
PosLine line(const QString &item, const char *qty, qint16 row = 0, qint16 unit = 1,
             const char *unitQty = "1")
{
    PosLine l;
    l.store = 1;
    l.cashier = 1;
    l.transId = 1;
    l.row = row;
    l.item = item;
    l.unit = unit;
    l.unitQty = money(unitQty);
    l.qty = money(qty);
    l.price = item == u"1001" ? money("20") : money("10");
    l.cost = l.price;
    if (item == u"1001") {
        l.taxPercent = money("15");
        l.taxAmount = money("3");
    }
    return l;
}

struct Answer {
    bool ok = false;
    qint16 row = 0;
    Currency items, discA, discB, tax, net, left;
    QString error;
};

class Till
{
public:
    explicit Till(std::unique_ptr<rpc::Client> c) : client(std::move(c)) {}

    Answer save(const PosLine &l)
    {
        const QList<rpc::Value> r = client->call("TTStock", "SavePOSLine",
                                                 {QJsonValue(remote::WriteRecords<PosLine>({l}))});
        Answer a;
        a.row = r.at(0).toInt16();
        a.items = r.at(1).toCurrency();
        a.discA = r.at(2).toCurrency();
        a.discB = r.at(3).toCurrency();
        a.tax = r.at(4).toCurrency();
        a.net = r.at(5).toCurrency();
        a.left = r.at(6).toCurrency();
        a.ok = r.last().toBool();
        if (!a.ok)
            a.error = client->call("TTStock", "ErrorMessage").last().toString();
        return a;
    }
    Answer remove(qint16 row, qint16 station = 1, qint32 transId = 1)
    {
        const QList<rpc::Value> r = client->call("TTStock", "DeletePOSLine",
                                                 {qint16(1), qint16(7), station, transId, row});
        Answer a;
        a.items = r.at(0).toCurrency();
        a.net = r.at(4).toCurrency();
        a.left = r.at(5).toCurrency();
        a.ok = r.last().toBool();
        if (!a.ok)
            a.error = client->call("TTStock", "ErrorMessage").last().toString();
        return a;
    }
    Answer deleteTicket(qint16 station, qint32 transId)
    {
        Answer a;
        a.ok =
            client->call("TTStock", "DelPOSTransaction", {qint16(1), qint16(7), station, transId})
                .last()
                .toBool();
        if (!a.ok)
            a.error = client->call("TTStock", "ErrorMessage").last().toString();
        return a;
    }

    std::unique_ptr<rpc::Client> client;
};

Currency stockOut(test::PosLineServer &s, const QString &item, int batch = 0)
{
    return s.db.connection()
        .query(QStringLiteral("SELECT Qty_out FROM Items_stock WHERE Store_id = 1 AND"
                              " Item_id = ? AND Batch_id = ?"),
               {item, batch})
        .money(0, 0);
}

Currency ledgerOut(test::PosLineServer &s, const QString &item)
{
    return s.db.connection()
        .query(QStringLiteral("SELECT COALESCE(SUM(Qty_out), 0) FROM Items_ledger WHERE"
                              " Store_id = 1 AND Item_id = ? AND Year_id = 2024 AND"
                              " Month_id = 3"),
               {item})
        .money(0, 0);
}

} // namespace

class TestPosLines : public QObject
{
    Q_OBJECT
    test::SharedServers<test::PosLineServer> m_servers{test::securityDatabase(),
                                                       test::posLineTables()};

    Till admin(test::PosLineServer &s)
    {
        return Till(s.loggedIn(QStringLiteral("admin"), test::AdminPassword));
    }

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // A new line: numbered 1, one piece out of stock and into March's ledger, the ticket's
    // totals with VAT, and the stock left in the answer.
    void newLine()
    {
        NV_SHARED_SERVER(server, m_servers);
        server.openTicket(1, 1);
        Till till = admin(server);
        const Answer a = till.save(line(QStringLiteral("1001"), "1"));
        QVERIFY2(a.ok, qPrintable(a.error));
        QCOMPARE(a.row, qint16(1));
        QCOMPARE(a.items, money("20"));
        QCOMPARE(a.tax, money("3"));
        QCOMPARE(a.net, money("23"));
        QCOMPARE(a.left, money("99"));
        QCOMPARE(stockOut(server, QStringLiteral("1001")), money("1"));
        QCOMPARE(ledgerOut(server, QStringLiteral("1001")), money("1"));
        QCOMPARE(server.ticketText(), QStringLiteral("1 1 1 1001 1 1 1 1 20 0\n"
                                                     "ticket 1 1 20 0 3 23 0"));
        // The second line takes the next number; the totals hold both.
        const Answer b = till.save(line(QStringLiteral("1002"), "2"));
        QVERIFY2(b.ok, qPrintable(b.error));
        QCOMPARE(b.row, qint16(2));
        QCOMPARE(b.items, money("40"));
        QCOMPARE(b.net, money("46"));
    }

    // Changes of a saved line move only the difference against the stored line; a deletion
    // gives back exactly what is stored; and a rebuild afterwards finds nothing to change.
    void changes_data()
    {
        QTest::addColumn<QList<PosLine>>("saves");
        QTest::addColumn<int>("deleteRow");
        QTest::addColumn<QString>("out"); // Qty_out of 1001, 1002 and 1004 afterwards
        const PosLine boxes3 = line(QStringLiteral("1004"), "3", 0, 2, "12");
        PosLine boxes2 = boxes3;
        boxes2.row = 1;
        boxes2.qty = money("2");
        QTest::newRow("3 boxes of 12") << QList<PosLine>{boxes3} << 0 << "0 0 36";
        QTest::newRow("3 boxes to 2") << QList<PosLine>{boxes3, boxes2} << 0 << "0 0 24";
        QTest::newRow("item 1001 to 1002") << QList<PosLine>{line(QStringLiteral("1001"), "3"),
                                                             line(QStringLiteral("1002"), "2", 1)}
                                           << 0 << "0 2 0";
        QTest::newRow("deleted after a change")
            << QList<PosLine>{line(QStringLiteral("1001"), "3"),
                              line(QStringLiteral("1001"), "5", 1),
                              line(QStringLiteral("1002"), "1")}
            << 1 << "0 1 0";
        PosLine batch = line(QStringLiteral("1001"), "2");
        batch.batch = 7;
        batch.expDate = 20251231;
        PosLine toPlain = line(QStringLiteral("1001"), "2", 1);
        QTest::newRow("batch 7 to no batch") << QList<PosLine>{batch, toPlain} << 0 << "2 0 0";
    }
    void changes()
    {
        QFETCH(QList<PosLine>, saves);
        QFETCH(int, deleteRow);
        QFETCH(QString, out);
        NV_SHARED_SERVER(server, m_servers);
        server.openTicket(1, 1);
        Till till = admin(server);
        for (const PosLine &l : saves) {
            const Answer a = till.save(l);
            QVERIFY2(a.ok, qPrintable(a.error));
        }
        if (deleteRow > 0) {
            const Answer d = till.remove(qint16(deleteRow));
            QVERIFY2(d.ok, qPrintable(d.error));
        }
        const QString got = QStringList{stockOut(server, QStringLiteral("1001")).toString(),
                                        stockOut(server, QStringLiteral("1002")).toString(),
                                        stockOut(server, QStringLiteral("1004")).toString()}
                                .join(u' ');
        QCOMPARE(got, out);
        QCOMPARE(stockOut(server, QStringLiteral("1001"), 7), Currency());
        QCOMPARE(ledgerOut(server, QStringLiteral("1001")),
                 stockOut(server, QStringLiteral("1001")));
        QCOMPARE(ledgerOut(server, QStringLiteral("1004")),
                 stockOut(server, QStringLiteral("1004")));
        // The totals follow the stored lines.
        const Currency sum = server.db.connection()
                                 .query(QStringLiteral("SELECT SUM(Qty * Price) FROM Trans_pos_b"
                                                       " WHERE Deleted = 0"))
                                 .money(0, 0);
        QCOMPARE(server.db.connection()
                     .query(QStringLiteral("SELECT Items_cost FROM Trans_pos_a WHERE"
                                           " Trans_id = 1"))
                     .money(0, 0),
                 sum);
        QCOMPARE(server.rebuildChanges(*till.client), QString());
    }

    // Refusals store nothing: stock, ledger, lines and tickets stay as they were.
    void refusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<PosLine>("save");
        QTest::addColumn<int>("deleteRow");
        QTest::addColumn<QString>("message");
        const QString paid = QStringLiteral("Some payments or some items has been rejected");
        const QString returned = QStringLiteral("Some quantity has been rejected");
        QTest::newRow("new line on a paid ticket")
            << "UPDATE Trans_pos_a SET Amount_Cash = 23" << line(QStringLiteral("1001"), "1") << 0
            << paid;
        QTest::newRow("new line on a deleted ticket")
            << "UPDATE Trans_pos_a SET Deleted = 1" << line(QStringLiteral("1001"), "1") << 0
            << paid;
        QTest::newRow("new line on a ticket with a return")
            << "INSERT INTO Trans_pos_a (Store_id, Trans_type, Cashier_id, Trans_id, Trans_date,"
               " Deleted, Posted, Rej_Store_id, Rej_Trans_type, Rej_Cashier_id, Rej_Trans_id)"
               " VALUES (1, 8, 1, 1, 20240314, 0, 0, 1, 7, 1, 1)"
            << line(QStringLiteral("1001"), "1") << 0 << paid;
        QTest::newRow("editing a returned line")
            << "UPDATE Trans_pos_b SET Qty_in = 1" << line(QStringLiteral("1001"), "2", 1) << 0
            << returned;
        QTest::newRow("deleting a returned line")
            << "UPDATE Trans_pos_b SET Qty_in = 1" << PosLine() << 1 << returned;
        QTest::newRow("a line that is not stored")
            << "" << line(QStringLiteral("1001"), "2", 9) << 0 << "The line no longer exists";
        QTest::newRow("quantity 0")
            << "" << line(QStringLiteral("1001"), "0") << 0 << "Invalid quantity";
        PosLine negativePrice = line(QStringLiteral("1001"), "1");
        negativePrice.price = money("-1");
        QTest::newRow("negative price") << "" << negativePrice << 0 << "Price";
        QTest::newRow("unknown item") << "" << line(QStringLiteral("NOPE"), "1") << 0 << "NOPE";
        QTest::newRow("more than the store holds") << "" << line(QStringLiteral("1002"), "51") << 0
                                                   << "Balance of item (1002 - Bolt ) is (50)";
        QTest::newRow("a change beyond the store")
            << "" << line(QStringLiteral("1001"), "101", 1) << 0
            << "Balance of item (1001 - Coffee ) is (99)";
    }
    void refusals()
    {
        QFETCH(QString, setup);
        QFETCH(PosLine, save);
        QFETCH(int, deleteRow);
        QFETCH(QString, message);
        NV_SHARED_SERVER(server, m_servers);
        server.openTicket(1, 1);
        Till till = admin(server);
        QVERIFY(till.save(line(QStringLiteral("1001"), "1")).ok);
        if (!setup.isEmpty())
            server.db.connection().exec(setup);
        const QString stock = server.stockText();
        const QString tickets = server.ticketText();
        Answer a;
        try {
            a = deleteRow > 0 ? till.remove(qint16(deleteRow)) : till.save(save);
        } catch (const std::exception &e) {
            a.error = QString::fromUtf8(e.what());
        }
        QVERIFY(!a.ok);
        QVERIFY2(a.error.contains(message), qPrintable(a.error));
        QCOMPARE(server.stockText(), stock);
        QCOMPARE(server.ticketText(), tickets);
    }

    // A failure of the row's own write (a trigger here) takes the stock movement back with it.
    void failedRowWrite()
    {
        NV_SHARED_SERVER(server, m_servers);
        server.openTicket(1, 1);
        db::Connection &c = server.db.connection();
        const bool sqlite = server.db.engine() == db::Engine::SQLite;
        if (sqlite) {
            c.exec(QStringLiteral("CREATE TRIGGER refuse_pos_line BEFORE INSERT ON Trans_pos_b"
                                  " BEGIN SELECT RAISE(ABORT, 'no lines today'); END"));
        } else {
            c.exec(QStringLiteral("CREATE FUNCTION refuse_pos_line() RETURNS trigger AS"
                                  " $$ BEGIN RAISE EXCEPTION 'no lines today'; END $$"
                                  " LANGUAGE plpgsql"));
            c.exec(QStringLiteral("CREATE TRIGGER refuse_pos_line BEFORE INSERT ON Trans_pos_b"
                                  " FOR EACH ROW EXECUTE FUNCTION refuse_pos_line()"));
        }
        const auto drop = qScopeGuard([&] {
            if (sqlite) {
                c.exec(QStringLiteral("DROP TRIGGER refuse_pos_line"));
            } else {
                c.exec(QStringLiteral("DROP TRIGGER refuse_pos_line ON Trans_pos_b"));
                c.exec(QStringLiteral("DROP FUNCTION refuse_pos_line()"));
            }
        });
        const QString stock = server.stockText();
        const QString tickets = server.ticketText();
        Till till = admin(server);
        const Answer a = till.save(line(QStringLiteral("1001"), "1"));
        QVERIFY(!a.ok);
        QVERIFY2(a.error.contains(QStringLiteral("no lines today")), qPrintable(a.error));
        QCOMPARE(server.stockText(), stock);
        QCOMPARE(server.ticketText(), tickets);
    }

    // Two stations sell the last pieces at once: one line is saved, the other refused.
    void twoStationsAtOnce()
    {
        NV_SHARED_SERVER(server, m_servers);
        server.db.connection().exec(
            QStringLiteral("UPDATE Items_stock SET Qty_out = 47 WHERE Item_id = '1002'"));
        server.openTicket(1, 1);
        server.openTicket(2, 1);
        Till one = admin(server);
        Till two = admin(server);
        PosLine first = line(QStringLiteral("1002"), "2");
        PosLine second = first;
        second.cashier = 2;
        Answer a, b;
        std::thread t([&] { b = two.save(second); });
        a = one.save(first);
        t.join();
        QCOMPARE(int(a.ok) + int(b.ok), 1);
        QVERIFY((a.ok ? b : a).error.contains(QStringLiteral("Balance of item (1002")));
        QCOMPARE(stockOut(server, QStringLiteral("1002")), money("49"));
        QCOMPARE(server.count(QStringLiteral("Trans_pos_b")), qint64(1));
    }

    // Another screen changed the line: this screen's change moves the difference against what
    // is stored, not against what it read.
    void staleScreen()
    {
        NV_SHARED_SERVER(server, m_servers);
        server.openTicket(1, 1);
        Till mine = admin(server);
        Till other = admin(server);
        QVERIFY(mine.save(line(QStringLiteral("1002"), "3")).ok);
        QVERIFY(other.save(line(QStringLiteral("1002"), "5", 1)).ok);
        QCOMPARE(stockOut(server, QStringLiteral("1002")), money("5"));
        QVERIFY(mine.save(line(QStringLiteral("1002"), "4", 1)).ok);
        QCOMPARE(stockOut(server, QStringLiteral("1002")), money("4"));
        QCOMPARE(ledgerOut(server, QStringLiteral("1002")), money("4"));
    }

    // A whole ticket's deletion gives every line back and marks lines and header; a paid one
    // or one with a returned line is refused and stays.
    void deleteTicket_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("unpaid") << "" << true;
        QTest::newRow("paid") << "UPDATE Trans_pos_a SET Amount_Cash = 1" << false;
        QTest::newRow("a line returned") << "UPDATE Trans_pos_b SET Qty_in = 1" << false;
    }
    void deleteTicket()
    {
        QFETCH(QString, setup);
        QFETCH(bool, deleted);
        NV_SHARED_SERVER(server, m_servers);
        server.openTicket(1, 1);
        Till till = admin(server);
        const QString stock = server.stockText();
        QVERIFY(till.save(line(QStringLiteral("1001"), "2")).ok);
        QVERIFY(till.save(line(QStringLiteral("1004"), "1", 0, 2, "12")).ok);
        if (!setup.isEmpty())
            server.db.connection().exec(setup);
        const QString sold = server.stockText();
        const Answer a = till.deleteTicket(1, 1);
        QCOMPARE(a.ok, deleted);
        if (!deleted) {
            QVERIFY2(a.error.contains(QStringLiteral("Some payments")), qPrintable(a.error));
            QCOMPARE(server.stockText(), sold);
            return;
        }
        QCOMPARE(stockOut(server, QStringLiteral("1001")), Currency());
        QCOMPARE(stockOut(server, QStringLiteral("1004")), Currency());
        QCOMPARE(ledgerOut(server, QStringLiteral("1001")), Currency());
        QCOMPARE(server.count(QStringLiteral("Trans_pos_b"), QStringLiteral("Deleted = 1")),
                 qint64(2));
        QCOMPARE(server.count(QStringLiteral("Trans_pos_a"), QStringLiteral("Deleted = 1")),
                 qint64(1));
        // A second deletion finds nothing left to give back.
        QVERIFY(till.deleteTicket(1, 1).ok);
        QCOMPARE(stockOut(server, QStringLiteral("1001")), Currency());
        Q_UNUSED(stock);
    }

    // The rights a cashier needs on the server: a line's save under Add or Edit (the screen
    // asks Edit for a change of a ticket it did not create), a line's deletion under Edit or
    // Delete, a ticket's deletion under Delete.
    void rights_data()
    {
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("del");
        QTest::addColumn<QString>("allowed"); // new line, change, line deletion, ticket deletion
        QTest::newRow("add only") << true << false << false << "1 1 0 0";
        QTest::newRow("edit only") << false << true << false << "1 1 1 0";
        QTest::newRow("delete only") << false << false << true << "0 0 1 1";
        QTest::newRow("open only") << false << false << false << "0 0 0 0";
    }
    void rights()
    {
        QFETCH(bool, add);
        QFETCH(bool, edit);
        QFETCH(bool, del);
        QFETCH(QString, allowed);
        NV_SHARED_SERVER(server, m_servers);
        server.openTicket(1, 1);
        server.openTicket(1, 2);
        for (const QString &key : test::tableScreens())
            server.grantScreen(7, key, false, false, false, false);
        server.grantScreen(7, QStringLiteral("Pos_Invoice"), true, add, edit, del);
        Till admin = this->admin(server);
        QVERIFY(admin.save(line(QStringLiteral("1001"), "1")).ok);
        PosLine onTwo = line(QStringLiteral("1001"), "1");
        onTwo.transId = 2;
        QVERIFY(admin.save(onTwo).ok);
        Till seller(server.loggedIn(QStringLiteral("Seller"), QStringLiteral("seller")));
        const auto passes = [](auto &&call) {
            try {
                return call().ok ? 1 : 0;
            } catch (const std::exception &) {
                return 0;
            }
        };
        const QStringList got = {
            QString::number(
                passes([&] { return seller.save(line(QStringLiteral("1002"), "1")); })),
            QString::number(
                passes([&] { return seller.save(line(QStringLiteral("1001"), "2", 1)); })),
            QString::number(passes([&] { return seller.remove(1, 1, 2); })),
            QString::number(passes([&] { return seller.deleteTicket(1, 1); }))};
        QCOMPARE(got.join(u' '), allowed);
    }
};

} // namespace poslines_test

NV_TEST_GUILESS_MAIN(poslines_test::TestPosLines)
#include "tst_poslines.moc"
