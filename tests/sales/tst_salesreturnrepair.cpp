// The sales return's "Fix Data" on a real server on both engines, run by a clerk holding exactly
// the return screen's rights: the repair of what older programs left (a line numbered 0, an
// invoice line's returned quantity out of step with its returns, a return line of no invoice
// line, more returned than sold, a line naming another invoice, header totals out of step)
// stores every column as the screen's own steps stored it, in one server call; the statements
// the screen once sent for it are refused, alone and in a session transaction, leaving every
// table as it was; a repair that meets a posted return it would change is refused whole.
#include "client/sales/SalesRejectModel.h"
#include "tests/sales/SalesCallRunner.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/QueryRows.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace salesreturnrepair_test {

using namespace norvane;
using norvane::sales::SalesRejectModel;

namespace {

const QString Refused = QStringLiteral("You do not have the right to do this");

// Return 1 (seedSalesReturn: 2 x 1001 of invoice 2's row 1) and what older programs left
// beside it: a line numbered 0; invoice row 2 recording 15 returned of nothing; return 1's
// line 2 of 1002 for no invoice line (its piece in stock); return 2 giving back 9 more of row
// 1 (one more than was sold, in stock and on the invoice line), its line naming invoice 0 and
// its header's totals 0.
void seedBrokenReturns(db::Connection &c)
{
    test::seedSalesReturn(c);
    c.exec(QStringLiteral(
        "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Cust_id, Vendor_id,"
        " Serial_id, Items_cost, Extra_cost, TaxPercent, TaxAmount, Net_cost, Amount, Deleted,"
        " Posted, Postponed, User_id) VALUES (1, 8, 2, 20240115, 5, -1, 2, 0, 0, 15, 0, 0, 0, 0,"
        " 0, 0, 2)"));
    const QString line = QStringLiteral(
        "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
        " Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Bonus_Qty, Qty_in, Qty_out, Price,"
        " Serial_id, Return_id, TaxPercent, TaxAmount, Deleted) VALUES (1, 8, ?, ?, ?, 0,"
        " 20240115, 0, 1, 1, ?, 0, ?, 0, 18, ?, ?, 15, 2.7, 0)");
    c.exec(line, {0, 1, QStringLiteral("1002"), 1, 1, 2, 1});
    c.exec(line, {1, 2, QStringLiteral("1002"), 1, 1, 2, 9});
    c.exec(line, {2, 1, QStringLiteral("1001"), 9, 9, 0, 1});
    c.exec(QStringLiteral("UPDATE Trans_b SET Qty_in = 11 WHERE Trans_type = 7 AND Trans_id = 2"
                          " AND Row_id = 1"));
    c.exec(QStringLiteral("UPDATE Trans_b SET Qty_in = 15 WHERE Trans_type = 7 AND Trans_id = 2"
                          " AND Row_id = 2"));
    c.exec(QStringLiteral("UPDATE Items_stock SET Qty_in = Qty_in + 1 WHERE Store_id = 1 AND"
                          " Item_id = '1002'"));
    c.exec(QStringLiteral("UPDATE Items_stock SET Qty_in = Qty_in + 9 WHERE Store_id = 1 AND"
                          " Item_id = '1001'"));
}

// Every column of the rows a repair touches.
QString storedRows(test::SalesPaymentServer &server)
{
    return test::queriesText(
        server.db.connection(),
        {"SELECT * FROM Trans_a WHERE Trans_type IN (7, 8) ORDER BY Trans_type, Trans_id",
         "SELECT * FROM Trans_b WHERE Trans_type IN (7, 8) ORDER BY Trans_type, Trans_id,"
         " Row_id",
         "SELECT * FROM Items_stock ORDER BY Store_id, Item_id",
         "SELECT * FROM Items_ledger ORDER BY Store_id, Item_id, Year_id, Month_id",
         "SELECT * FROM Cust_ledger ORDER BY Cust_id, Year_id, Month_id"});
}

QList<rpc::Value> exec(rpc::Client &c, const QString &sql)
{
    return c.call("TMethodAdmin", "Exec", {remote::EncodeArgument(remote::Encoding::UE, sql)});
}

} // namespace

class tst_salesreturnrepair : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { m_servers.clear(); }
    void initTestCase_data() { test::addEngineRows(); }

    // The clerk's "Fix Data" on the broken returns stores what the screen's own steps stored
    // (the rows below were taken from the screen when it ran the repair step by step), with
    // its progress shown and "Done" at the end.
    void repairStoresAsBefore()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedBrokenReturns(server.db.connection());
        auto session = server.screenUserSession(QStringLiteral("Sales_Reject"));
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        SalesRejectModel r(0);
        int done = 0;
        int total = 0;
        connect(&r.rules, &sales::SalesRejectRules::fixProgress, this, [&](int, int d, int t) {
            done = d;
            total = t;
        });
        QVERIFY(r.doc.open());
        r.rules.fixData();
        QCOMPARE(prompts.boxTexts(), QStringList{QStringLiteral("Done")});
        QVERIFY(total > 0);
        QCOMPARE(done, total);
        QCOMPARE(
            storedRows(server),
            QStringLiteral(
                "1|7|2|2||20240115|||||380|19||5|0|415.15|207|5|||||2|0|0|0|||||||||||||||0|||0||"
                "54.15|15|0|||||||||||||0|1|1|0\n"
                "1|7|3|3||20240115|||||0|0||0|0|0|0|9|||||2|0|0|0|||||||||||||||0|||0||0|15|0|||||"
                "||||||||0|1|1|0\n"
                "1|7|4|4||20240115|||||0|0||0|0|0|0|8|||||2|0|0|0|||||||||||||||0|||0||0|15|0|||||"
                "||||||||0|1|1|0\n"
                "1|8|1|||20240115|||||36|0||0|0|41.4|0|5|-1||||7|0|0|0|||||||||||||||0|||2||5.4|"
                "15|0|||||||||||||0|1|1|0\n"
                "1|8|2|||20240115|||||144|0||0|0|165.6|0|5|-1||||7|0|0|0||||||||||||||||||2||21.6|"
                "15|0|||||||||||||0|1|1|0\n"
                "\n"
                "1|7|2|1|1001|0|20240115||0|1|1|10|0|10|10|18|20|2|10|0|0|0||||||0|||2.7|15|0|\n"
                "1|7|2|2|1001|0|20240115||0|2|12|1|0|0|12|140|200|0|0|0|0|0||||||0|||30|15|0|\n"
                "1|8|1|1|1001|0|20240115||0|1|1|2|0|2|0|0|18|0|0|0|0|0||||||0|2|1|2.7|15|0|\n"
                "1|8|2|1|1001|0|20240115||0|1|1|8|0|8|0|0|18|0|0|0|0|0||||||0|2|1|2.7|15|0|\n"
                "\n"
                "1|1001|0|0|110|27|0\n"
                "1|1002|0|0|50|0|0\n"
                "2|1001|0|0|10|0|0\n"
                "\n"
                "1|1001|2024|1|0|101|27|74\n"
                "1|1002|2024|1|0|49|0|49\n"
                "2|1001|2024|1|0|10|0|10\n"
                "\n"
                "5|2024|1|0|0|530.15|207|323.15|0\n"
                "6|2024|1|0|0|900|0|900|0\n"
                "\n"));
    }

    // The statements the screen once sent for the repair and at its opening, as the clerk:
    // refused, every table as it was, and the repair still runs afterwards.
    void oldStatementsRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("inSave");
        const auto row = [](const char *name, const char *sql) {
            test::addAloneAndInTransaction(name, [sql](QTestData &data, bool inSave) {
                data << QString::fromLatin1(sql) << inSave;
            });
        };
        row("lines numbered 0 dropped",
            "Delete From Trans_b Where (Trans_type = 8) And (Trans_id = 0)");
        row("an invoice line's returned quantity set",
            "Update Trans_b Set Qty_in = 0 Where (Trans_type = 7) And (Trans_id = 2) And"
            " (Row_id = 1)");
        row("the return lines' invoice numbers set",
            "Update Trans_b Set Serial_id = (Select a.Serial_id From Trans_a a Where"
            " (a.Trans_type = Trans_b.Trans_type) And (a.Trans_id = Trans_b.Trans_id)) Where"
            " (Trans_type = 8) And Exists (Select a.Trans_id From Trans_a a Where (a.Trans_type"
            " = Trans_b.Trans_type) And (a.Trans_id = Trans_b.Trans_id))");
    }
    void oldStatementsRefused()
    {
        QFETCH(QString, sql);
        QFETCH(bool, inSave);
        NV_SHARED_SERVER(server, m_servers);
        seedBrokenReturns(server.db.connection());
        auto session = server.screenUserSession(QStringLiteral("Sales_Reject"));
        rpc::Client &c = *session->client;
        QVERIFY(test::refusedLeavingTables(
            server, c,
            [&] { return test::refusalOf(c, "TMethodAdmin", [&] { return exec(c, sql); }); },
            Refused, inSave));
        QCOMPARE(
            test::refusalOf(c, "TTStock",
                            [&] { return c.call("TTStock", "FixSalesReturns", {rpc::Value()}); }),
            QStringLiteral("(accepted)"));
    }

    // The repair answers to the return's Delete right: a clerk without it, and a seller, are
    // refused and nothing moves.
    void repairNeedsTheDeleteRight_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("remove");
        QTest::newRow("the return's clerk without Delete")
            << QStringLiteral("Sales_Reject") << false;
        QTest::newRow("a seller") << QStringLiteral("Sales_Invoice") << true;
    }
    void repairNeedsTheDeleteRight()
    {
        QFETCH(QString, screen);
        QFETCH(bool, remove);
        NV_SHARED_SERVER(server, m_servers);
        seedBrokenReturns(server.db.connection());
        auto session = server.screenUserSession(screen);
        if (!remove) {
            server.grantScreen(7, screen, true, true, true, false);
            session->reloadRights();
        }
        rpc::Client &c = *session->client;
        QVERIFY(test::refusedLeavingTables(
            server, c, [&] { return c.call("TTStock", "FixSalesReturns", {rpc::Value()}); },
            Refused, false));
    }

    // A repair that would change a posted return is refused whole, in the clerk's language,
    // with nothing of its earlier steps kept: called, and through the screen's "Fix Data",
    // which shows the refusal.
    void postedReturnRefusesTheWhole_data()
    {
        QTest::addColumn<bool>("screen");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("message");
        QTest::newRow("the call, Arabic")
            << false << true << QStringLiteral("لايمكن إلغاء أو تعديل سند مرحل للمحاسبة.");
        QTest::newRow("the screen")
            << true << false
            << QStringLiteral("Error: Editing or deleteing is not allowed because this"
                              " transaction is posted to Accounts.");
    }
    void postedReturnRefusesTheWhole()
    {
        QFETCH(bool, screen);
        QFETCH(bool, arabic);
        QFETCH(QString, message);
        NV_SHARED_SERVER(server, m_servers);
        seedBrokenReturns(server.db.connection());
        server.db.connection().exec(
            QStringLiteral("UPDATE Trans_a SET Posted = 1 WHERE Trans_type = 8 AND Trans_id = 1"));
        auto session = server.screenUserSession(QStringLiteral("Sales_Reject"));
        rpc::Client &c = *session->client;
        c.call("TMethodAdmin", "SetBidimode", {arabic});
        if (!screen) {
            QVERIFY(test::refusedLeavingTables(
                server, c, [&] { return c.call("TTStock", "FixSalesReturns", {rpc::Value()}); },
                message, false));
            return;
        }
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        SalesRejectModel r(0);
        QVERIFY(r.doc.open());
        const QString before = test::salesTablesText(server.db.connection());
        r.rules.fixData();
        QCOMPARE(prompts.boxTexts(), QStringList{message});
        QCOMPARE(test::salesTablesText(server.db.connection()), before);
    }

private:
    test::SalesCallServers m_servers;
};

} // namespace salesreturnrepair_test

NV_TEST_MAIN(salesreturnrepair_test::tst_salesreturnrepair)
#include "tst_salesreturnrepair.moc"
