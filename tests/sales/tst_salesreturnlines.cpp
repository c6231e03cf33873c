// The sales return's line calls on a real server on both engines, called as a clerk holding
// exactly the return screen's rights: a line saved, edited or deleted, and the return deleted
// whole, move stock, the item ledger's month, the invoice line's returned quantity, the return's
// totals, the customer's credit and the invoice's settled amount together from what is stored;
// what the screen refuses (more than is left, a line the invoice lacks, a unit the item lacks)
// and any write through the return's line provider is refused and leaves every table as it was,
// and the return still takes an honest line afterwards.
#include "common/remote/SalesReturnRecords.h"
#include "common/remote/StockRecords.h"
#include "tests/sales/SalesCallRunner.h"
#include "tests/support/TestMain.h"

#include <QtTest>

#include <functional>

namespace salesreturnlines_test {

using namespace norvane;
using norvane::test::money;

namespace {

// A line of return 1 (seedSalesReturn) as the screen sends it: row 0 adds one.
remote::SalesReturnLine returnLine(qint32 row, qint32 invoiceRow, qint16 unit, double qty,
                                   double price)
{
    remote::SalesReturnLine l;
    l.transId = 1;
    l.row = row;
    l.returnId = invoiceRow;
    l.item = QStringLiteral("1001");
    l.unit = unit;
    l.qty = money(qty);
    l.price = money(price);
    return l;
}

QList<rpc::Value> saveLine(rpc::Client &c, const remote::SalesReturnLine &l)
{
    return c.call("TTStock", "SaveSalesReturnLine",
                  {QJsonValue(remote::WriteRecords<remote::SalesReturnLine>({l}))});
}

QList<rpc::Value> deleteLine(rpc::Client &c, qint32 transId, qint32 row)
{
    return c.call("TTStock", "DeleteSalesReturnLine", {transId, row});
}

QList<rpc::Value> deleteReturn(rpc::Client &c, qint32 transId)
{
    return c.call("TTStock", "DeleteSalesReturn", {transId});
}

// What the return's lines move, as one text: 1001's stock in store 1 (in/out) and its
// quantity in of January; the returned quantity of invoice 2's lines 1 and 2; the return's
// items cost, VAT, net and deleted flag; C5's January credits; invoice 2's settled amount.
QString effects(test::SalesPaymentServer &server)
{
    return QStringList(
               {server.stockText(1, QStringLiteral("1001")),
                server.rowText(QStringLiteral("SELECT Qty_in FROM Items_ledger WHERE Store_id = 1"
                                              " AND Item_id = '1001' AND Year_id = 2024 AND"
                                              " Month_id = 1")),
                server.rowText(QStringLiteral("SELECT Qty_in FROM Trans_b WHERE Trans_type = 7"
                                              " AND Trans_id = 2 AND Row_id = 1")),
                server.rowText(QStringLiteral("SELECT Qty_in FROM Trans_b WHERE Trans_type = 7"
                                              " AND Trans_id = 2 AND Row_id = 2")),
                server.rowText(QStringLiteral("SELECT Items_cost, TaxAmount, Net_cost, Deleted"
                                              " FROM Trans_a WHERE Trans_type = 8 AND"
                                              " Trans_id = 1")),
                server.custCredits(5, 2024, 1).toString(),
                server.rowText(QStringLiteral("SELECT Amount FROM Trans_a WHERE Trans_type = 7"
                                              " AND Trans_id = 2"))})
        .join(u' ');
}

// The return's lines as stored: row, invoice line, store, unit and size, quantity, bonus,
// quantity in, price, VAT percent and amount, invoice, deleted.
QString linesOf(test::SalesPaymentServer &server)
{
    const db::Result r = server.db.connection().query(QStringLiteral(
        "SELECT Row_id, Return_id, Store_id, Unit_id, Unit_qty, Qty, Bonus_Qty, Qty_in, Price,"
        " TaxPercent, TaxAmount, Serial_id, Deleted, Trans_date FROM Trans_b WHERE"
        " Trans_type = 8 AND Trans_id = 1 ORDER BY Row_id"));
    QStringList rows;
    for (qsizetype row = 0; row < r.rowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < r.columnCount(); ++col)
            cells << r.money(row, col).toString();
        rows << cells.join(u' ');
    }
    return rows.join(QStringLiteral(" | "));
}

using Answers = QList<QList<rpc::Value>>;
using Steps = std::function<Answers(rpc::Client &)>;

} // namespace

class tst_salesreturnlines : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // The clerk's honest steps on return 1 (2 pieces of invoice line 1 at 18, net 41.4): each
    // answers true, and stock, ledger, invoice lines, totals and postings follow the stored rows.
    void honestSteps_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QString>("effects");
        QTest::addColumn<QString>("lines");
        const auto row = [](const char *name, Steps steps, const char *effects,
                            const char *lines) {
            QTest::newRow(name) << steps << QString::fromLatin1(effects)
                                << QString::fromLatin1(lines);
        };
        row(
            "nothing done", [](rpc::Client &) { return Answers(); },
            "102/27 102 2 0 36 5.4 41.4 0 41.4 41.4", "1 1 1 1 1 2 0 2 18 15 2.7 2 0 20240115");
        row(
            "line 1 raised to 3",
            [](rpc::Client &c) { return Answers{saveLine(c, returnLine(1, 1, 1, 3, 18))}; },
            "103/27 103 3 0 54 8.1 62.1 0 62.1 62.1", "1 1 1 1 1 3 0 3 18 15 2.7 2 0 20240115");
        row(
            "a new line of one box of line 2",
            [](rpc::Client &c) { return Answers{saveLine(c, returnLine(0, 2, 2, 1, 200))}; },
            "114/27 114 2 12 236 35.4 271.4 0 271.4 271.4",
            "1 1 1 1 1 2 0 2 18 15 2.7 2 0 20240115 | 2 2 1 2 12 1 0 12 200 15 30 2 0 20240115");
        row(
            "line 1 lowered to 1, then deleted",
            [](rpc::Client &c) {
                return Answers{saveLine(c, returnLine(1, 1, 1, 1, 18)), deleteLine(c, 1, 1)};
            },
            "100/27 100 0 0 0 0 0 0 0 0", "");
        row(
            "all of line 1 back, then the return deleted",
            [](rpc::Client &c) {
                return Answers{saveLine(c, returnLine(0, 1, 1, 8, 18)), deleteReturn(c, 1)};
            },
            "100/27 100 0 0 180 27 207 1 0 0",
            "1 1 1 1 1 2 0 2 18 15 2.7 2 1 20240115 | 2 1 1 1 1 8 0 8 18 15 2.7 2 1 20240115");
        row(
            "an empty return deleted",
            [](rpc::Client &c) {
                return Answers{deleteLine(c, 1, 1), deleteReturn(c, 1)};
            },
            "100/27 100 0 0 none 0 0", "");
    }
    void honestSteps()
    {
        QFETCH(Steps, steps);
        QFETCH(QString, effects);
        QFETCH(QString, lines);
        NV_SHARED_SERVER(server, m_servers);
        test::seedSalesReturn(server.db.connection());
        auto session = server.screenUserSession(QStringLiteral("Sales_Reject"));
        rpc::Client &c = *session->client;
        for (const QList<rpc::Value> &answer : steps(c))
            QVERIFY2(answer.last().toBool(), qPrintable(test::stockError(c)));
        QCOMPARE(salesreturnlines_test::effects(server), effects);
        QCOMPARE(linesOf(server), lines);
    }

    // A saved line answers what was stored: its number, unit size, quantity in and VAT, and the
    // return's totals.
    void saveAnswersStoredLine()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::seedSalesReturn(server.db.connection());
        auto session = server.screenUserSession(QStringLiteral("Sales_Reject"));
        rpc::Client &c = *session->client;
        const QList<rpc::Value> answer = saveLine(c, returnLine(0, 2, 2, 1, 200));
        QVERIFY2(answer.last().toBool(), qPrintable(test::stockError(c)));
        QStringList got{QString::number(answer.value(0).toInt32())};
        for (int i = 1; i <= 7; ++i)
            got << answer.value(i).toCurrency().toString();
        QCOMPARE(got.join(u' '), QStringLiteral("2 12 12 15 30 236 35.4 271.4"));
    }

    // What the screen refuses, the calls refuse with its message, alone or inside the clerk's
    // session transaction, and so is a write through the return's line provider; every table
    // stays as it was and the return takes an honest line after.
    void refusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("call");
        QTest::addColumn<remote::SalesReturnLine>("line");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("inSave");
        const auto row = [](const char *name, const char *setup, const char *call,
                            remote::SalesReturnLine line, const char *message) {
            test::addAloneAndInTransaction(name, [&](QTestData &data, bool inSave) {
                data << QString::fromLatin1(setup) << QString::fromLatin1(call) << line
                     << QString::fromUtf8(message) << inSave;
            });
        };
        const char *const aboveSold = "Returned quantity greater than selled quantity.";
        row("more than is left of the line", "", "save", returnLine(0, 1, 1, 9, 18), aboveSold);
        row("already returned by another return",
            "UPDATE Trans_b SET Qty_in = 10 WHERE Trans_type = 7 AND Trans_id = 2 AND Row_id = 1",
            "save", returnLine(0, 1, 1, 1, 18), aboveSold);
        row("a line its invoice lacks", "", "save", returnLine(0, 3, 1, 1, 18), aboveSold);
        {
            remote::SalesReturnLine other = returnLine(0, 1, 1, 1, 10);
            other.item = QStringLiteral("1002");
            row("another item than the invoice line's", "", "save", other,
                "Failed to retreive item information from sales invoice.");
        }
        row("a unit the item lacks", "", "save", returnLine(0, 1, 9, 1, 18),
            "Incorrect measurement unit: item 1001 has no unit 9.");
        row("less than one piece", "", "save", returnLine(0, 1, 1, 0, 18),
            "Invalid quantity value.");
        {
            remote::SalesReturnLine bonus = returnLine(0, 1, 1, 1, 18);
            bonus.bonusQty = money(1);
            row("bonus the invoice line lacks", "", "save", bonus,
                "The Bonus Quantity greater than Bill bonus quantity");
        }
        row("more than the invoice line's quantity", "", "save", returnLine(0, 2, 2, 2, 200),
            "The Quantity Is greater than Bil bill quantity ");
        row("a negative price", "", "save", returnLine(0, 1, 1, 1, -18), "Invalid price.");
        row("no such line", "", "save", returnLine(7, 1, 1, 1, 18), "The line no longer exists.");
        row("a line deleted past what its invoice line recorded",
            "UPDATE Trans_b SET Qty_in = 1 WHERE Trans_type = 7 AND Trans_id = 2 AND Row_id = 1",
            "delete line", returnLine(1, 1, 1, 2, 18), aboveSold);
        row("no such line deleted", "", "delete line", returnLine(7, 1, 1, 1, 18),
            "The line no longer exists.");
        const char *const deleted = "UPDATE Trans_a SET Deleted = 1 WHERE Trans_type = 8";
        const char *const deletedText =
            "Editing or deleteing is not allowed because this transaction is already deleted.";
        row("a line of a deleted return", deleted, "save", returnLine(1, 1, 1, 1, 18),
            deletedText);
        row("a deleted return's line deleted", deleted, "delete line", returnLine(1, 1, 1, 1, 18),
            deletedText);
        const char *const posted = "UPDATE Trans_a SET Posted = 1 WHERE Trans_type = 8";
        const char *const postedText =
            "Editing or deleteing is not allowed because this transaction is posted to Accounts.";
        row("a line of a posted return", posted, "save", returnLine(0, 1, 1, 1, 18), postedText);
        row("a posted return deleted", posted, "delete return", returnLine(1, 1, 1, 1, 18),
            postedText);
        row("a deleted return deleted", deleted, "delete return", returnLine(1, 1, 1, 1, 18),
            deletedText);
        row(
            "no such return", "", "save",
            [] {
                remote::SalesReturnLine l = returnLine(0, 1, 1, 1, 18);
                l.transId = 7;
                return l;
            }(),
            "Specified voucher not found.");
        const char *const providerText =
            "The lines of this document are saved only by its line save.";
        row("quantity raised through the provider", "", "provider quantity",
            returnLine(1, 1, 1, 500, 18), providerText);
        row("a line added through the provider", "", "provider new line",
            returnLine(0, 1, 1, 5, 18), providerText);
        row("a line deleted through the provider", "", "provider delete",
            returnLine(1, 1, 1, 1, 18), providerText);
    }
    void refusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, call);
        QFETCH(remote::SalesReturnLine, line);
        QFETCH(QString, message);
        QFETCH(bool, inSave);
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &conn = server.db.connection();
        test::seedSalesReturn(conn);
        if (!setup.isEmpty())
            conn.exec(setup);
        auto session = server.screenUserSession(QStringLiteral("Sales_Reject"));
        rpc::Client &c = *session->client;
        const QString lines =
            QStringLiteral("Select * From Trans_b Where (Trans_type = 8) And (Trans_id = 1)");
        const auto provider = [&](QList<std::pair<QString, QVariant>> values,
                                  data::UpdateKind kind) {
            return test::applyRow(c, QStringLiteral("SRejectdb2"), lines, values, kind);
        };
        const std::function<QString()> attempt = [&]() -> QString {
            if (call == u"provider quantity")
                return provider({{QStringLiteral("Qty"), QVariant::fromValue(line.qty)},
                                 {QStringLiteral("Qty_in"), QVariant::fromValue(line.qty)}},
                                data::UpdateKind::Modify);
            if (call == u"provider new line")
                return provider({{QStringLiteral("Store_id"), 1},
                                 {QStringLiteral("Trans_type"), 8},
                                 {QStringLiteral("Trans_id"), 1},
                                 {QStringLiteral("Row_id"), 2},
                                 {QStringLiteral("Item_id"), line.item},
                                 {QStringLiteral("Unit_id"), 1},
                                 {QStringLiteral("Unit_qty"), QVariant::fromValue(money(1))},
                                 {QStringLiteral("Qty"), QVariant::fromValue(line.qty)},
                                 {QStringLiteral("Qty_in"), QVariant::fromValue(line.qty)},
                                 {QStringLiteral("Return_id"), 1},
                                 {QStringLiteral("Deleted"), 0}},
                                data::UpdateKind::Insert);
            if (call == u"provider delete")
                return provider({}, data::UpdateKind::Delete);
            return test::refusalOf(c, "TTStock", [&] {
                if (call == u"delete line")
                    return deleteLine(c, line.transId, line.row);
                if (call == u"delete return")
                    return deleteReturn(c, line.transId);
                return saveLine(c, line);
            });
        };
        if (!test::refusedLeavingTables(server, c, attempt, message, inSave))
            return;
        // The return still takes an honest line afterwards.
        if (setup.isEmpty()) {
            QVERIFY2(saveLine(c, returnLine(0, 1, 1, 1, 18)).last().toBool(),
                     qPrintable(test::stockError(c)));
            QCOMPARE(server.custCredits(5, 2024, 1), money(62.1));
            QCOMPARE(server.stockText(1, QStringLiteral("1001")), QStringLiteral("103/27"));
        }
    }

    // The refusals speak the clerk's language.
    void refusalsInArabic_data()
    {
        QTest::addColumn<remote::SalesReturnLine>("line");
        QTest::addColumn<QString>("message");
        QTest::newRow("more than is left")
            << returnLine(0, 1, 1, 9, 18)
            << QStringLiteral("الكمية المرتجعة أكبر من الكمية المباعة.");
        QTest::newRow("more bonus than sold") << [] {
            remote::SalesReturnLine l = returnLine(0, 1, 1, 1, 18);
            l.bonusQty = money(1);
            return l;
        }() << QStringLiteral("كمية البونص المرتجعة اكبر من كمية البونص بالفاتورة ");
    }
    void refusalsInArabic()
    {
        QFETCH(remote::SalesReturnLine, line);
        QFETCH(QString, message);
        NV_SHARED_SERVER(server, m_servers);
        test::seedSalesReturn(server.db.connection());
        auto session = server.screenUserSession(QStringLiteral("Sales_Reject"));
        rpc::Client &c = *session->client;
        c.call("TMethodAdmin", "SetBidimode", {true});
        QCOMPARE(test::refusalOf(c, "TTStock", [&] { return saveLine(c, line); }), message);
    }

    // The line calls answer to the return's rights: a seller can neither save nor delete a
    // return's line nor delete a return, and the return's clerk no longer adds to stock or
    // deletes a document through the stock service himself.
    void rights_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("outcome");
        const QString refused = QStringLiteral("You do not have the right to do this");
        const auto row = [](const char *name, const char *screen, const char *call,
                            const QString &outcome) {
            QTest::newRow(name) << QString::fromLatin1(screen) << QString::fromLatin1(call)
                                << outcome;
        };
        row("clerk saves a line", "Sales_Reject", "SaveSalesReturnLine",
            QStringLiteral("(accepted)"));
        row("seller saves a return's line", "Sales_Invoice", "SaveSalesReturnLine", refused);
        row("seller deletes a return's line", "Sales_Invoice", "DeleteSalesReturnLine", refused);
        row("seller deletes a return", "Sales_Invoice", "DeleteSalesReturn", refused);
        row("clerk adds to stock", "Sales_Reject", "DoAddLinesToStock", refused);
        row("clerk deletes through the stock service", "Sales_Reject", "DelTransaction", refused);
    }
    void rights()
    {
        QFETCH(QString, screen);
        QFETCH(QString, call);
        QFETCH(QString, outcome);
        NV_SHARED_SERVER(server, m_servers);
        test::seedSalesReturn(server.db.connection());
        auto session = server.screenUserSession(screen);
        rpc::Client &c = *session->client;
        const auto run = [&]() -> QList<rpc::Value> {
            if (call == u"SaveSalesReturnLine")
                return saveLine(c, returnLine(1, 1, 1, 3, 18));
            if (call == u"DeleteSalesReturnLine")
                return deleteLine(c, 1, 1);
            if (call == u"DeleteSalesReturn")
                return deleteReturn(c, 1);
            if (call == u"DoAddLinesToStock") {
                remote::StockLine l;
                l.item = QStringLiteral("1001");
                l.unit = 1;
                l.unitQty = money(1);
                l.qty = money(500);
                l.date = 20240115;
                return c.call("TTStock", "DoAddLinesToStock",
                              {QStringLiteral("1"),
                               QJsonValue(remote::WriteRecords<remote::StockLine>({l}))});
            }
            return c.call("TTStock", "DelTransaction", {qint32(1), qint32(8), qint32(1)});
        };
        QCOMPARE(test::refusalOf(c, "TTStock", run), outcome);
    }

private:
    test::SalesCallServers m_servers;
};

} // namespace salesreturnlines_test

NV_TEST_MAIN(salesreturnlines_test::tst_salesreturnlines)
#include "tst_salesreturnlines.moc"
