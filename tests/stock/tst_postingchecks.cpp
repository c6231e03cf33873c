// What the stock postings refuse that no screen would send, over TCP and HTTP on both engines:
// items and stores that do not exist, months that are none, negative unit sizes, costs and
// prices, amounts outside the money range (and arithmetic that would leave it), texts that are
// not valid UTF-16. Every refusal writes nothing: the touched tables keep their row counts and
// sums. Signed quantities stay allowed: a negative issue takes an earlier issue back.
#include "tests/stock/StockFixture.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestMain.h"

#include <httplib.h>

#include <limits>

namespace postingchecks_test {

using namespace norvane;
using namespace norvane::test;
using rpc::Value;

namespace {

// Row counts and sums of every table a stock posting touches.
QStringList snapshot(db::Connection &conn)
{
    const db::Result r = conn.query(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM Items_stock), (SELECT SUM(Qty_in) FROM Items_stock),"
        " (SELECT SUM(Qty_out) FROM Items_stock), (SELECT SUM(Qty_book) FROM Items_stock),"
        " (SELECT COUNT(*) FROM Items_ledger), (SELECT SUM(Qty_in) FROM Items_ledger),"
        " (SELECT SUM(Qty_out) FROM Items_ledger), (SELECT COUNT(*) FROM Items_units),"
        " (SELECT SUM(Cost) FROM Items_units), (SELECT COUNT(*) FROM Items_prices)"));
    QStringList values;
    for (int i = 0; i < r.columnCount(); ++i)
        values << r.value(0, i).toString();
    return values;
}

Value qty(const char *text)
{
    return Value(Currency::fromString(QString::fromLatin1(text)));
}

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

} // namespace

class TestPostingChecks : public QObject
{
    Q_OBJECT
    // One server per engine; the cases post to the stock tables.
    SharedServers<StockServer> m_servers{
        securityDatabase(),
        {QStringLiteral("Items_ledger"), QStringLiteral("Items_stock"),
         QStringLiteral("Items_prices"), QStringLiteral("Items_units")}};

private slots:
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // A call that must fail with the text (any text when empty) over both transports.
    void refused_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QList<Value>>("args");
        QTest::addColumn<QString>("refusal");
        const auto add = [](const char *name, const char *method, QList<Value> args,
                            const QString &refusal) {
            QTest::newRow(name) << QString::fromLatin1(method) << args << refusal;
        };
        const Value one = qty("1");
        const auto receipt = [&](const QString &store, const QString &item, Value unitQty, Value q,
                                 Value cost) {
            return QList<Value>{store, item, qint32(0), qint32(0), qint16(1), unitQty, q, cost};
        };
        const auto issue = [&](const QString &store, const QString &item, Value unitQty, Value q) {
            return QList<Value>{store, item, qint32(0), qint32(0), qint16(1), unitQty, q};
        };
        add("empty item", "DoAddToStock", receipt("1", QString(), one, qty("5"), qty("0")),
            QStringLiteral("The item \"\" does not exist"));
        add("control character", "DoAddToStock",
            receipt("1", QStringLiteral("A1\x01"), one, qty("5"), qty("0")),
            QStringLiteral("The item \"A1\x01\" does not exist"));
        add("long code", "DoOuTfrxomStock", issue("1", QString(1000000, u'A'), one, qty("1")),
            QStringLiteral("The item \"%1…\" does not exist").arg(QString(40, u'A')));
        add("store -1", "DoAddToStock", receipt("-1", "A1", one, qty("5"), qty("0")),
            QStringLiteral("The store -1 does not exist"));
        add("store 7", "DoOuTfrxomStock", issue("7", "A1", one, qty("1")),
            QStringLiteral("The store 7 does not exist"));
        add("reserve missing item", "DoReserveStock", issue("1", "Z9", one, qty("1")),
            QStringLiteral("The item \"Z9\" does not exist"));
        add("negative cost", "DoAddToStock", receipt("1", "A1", one, qty("1"), qty("-3")),
            QStringLiteral("The value Cost (-3) may not be negative"));
        add("negative unit size", "DoOuTfrxomStock", issue("1", "A1", qty("-1"), qty("1")),
            QStringLiteral("The value Unit_qty (-1) may not be negative"));
        add("negative price", "UpdateItemSalesPrice",
            {"A1", qint16(1), qint32(0), qint32(0), qty("-0.5")},
            QStringLiteral("The value Price (-0.5) may not be negative"));
        add("negative unit cost", "UpdateItemCost",
            {"A1", qint16(1), qint32(0), qint32(0), qty("-2")},
            QStringLiteral("The value Cost (-2) may not be negative"));
        add("month 13", "DoUpdateItemLedger",
            {"1", "A1", qint16(2024), qint16(13), qty("1"), qty("0")},
            QStringLiteral("The month 13/2024 is not a valid month"));
        add("year 18140", "DoUpdateItemLedger",
            {"1", "A1", qint16(18140), qint16(1), qty("1"), qty("0")},
            QStringLiteral("The month 1/18140 is not a valid month"));
        add("month 0", "DoUpdateItemLedger",
            {"1", "A1", qint16(2024), qint16(0), qty("1"), qty("0")},
            QStringLiteral("The month 0/2024 is not a valid month"));
        add("ledger of a missing item", "DoUpdateItemLedger",
            {"1", "Q", qint16(2024), qint16(1), qty("1"), qty("0")},
            QStringLiteral("The item \"Q\" does not exist"));
        // Amounts outside the range, sent as numbers (TCP doubles, JSON numbers).
        add("1e15", "DoOuTfrxomStock", issue("1", "A1", one, Value(1e15)), QString());
        add("9.3e14", "DoOuTfrxomStock", issue("1", "A1", one, Value(9.3e14)), QString());
        add("-1e19", "DoOuTfrxomStock", issue("1", "A1", one, Value(-1e19)), QString());
        add("1e300", "DoAddToStock", receipt("1", "A1", one, Value(1e300), qty("0")), QString());
        add("NaN", "DoOuTfrxomStock", issue("1", "A1", one, Value(NaN)), QString());
        add("inf", "DoAddToStock", receipt("1", "A1", one, qty("1"), Value(Inf)), QString());
        add("-inf", "DoOuTfrxomStock", issue("1", "A1", one, Value(-Inf)), QString());
        add("text past the range", "DoOuTfrxomStock",
            issue("1", "A1", one, QStringLiteral("922337203685477.9999")), QString());
        add("raw INT64_MIN", "DoOuTfrxomStock",
            issue("1", "A1", one, Value(Currency::fromRaw(INT64_MIN))), QString());
        // Within the range, but its components' quantities are not: 9e14 kits need 2.7e15 B.
        add("components past the range", "DoAddToStock",
            receipt("1", "K", one, qty("900000000000000"), qty("0")),
            QStringLiteral("out of range"));
    }
    void refused()
    {
        QFETCH(QString, method);
        QFETCH(QList<Value>, args);
        QFETCH(QString, refusal);
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &conn = server.db.connection();
        for (const bool http : {false, true}) {
            Stock stock = server.client(http);
            QVERIFY(stock.add("A1", units(5), units(2)));
            QVERIFY(stock.add("B", units(5)));
            const QStringList before = snapshot(conn);
            const QString error = remoteError([&] { stock.call(qPrintable(method), args); });
            QVERIFY2(error != QLatin1String("(no error)"), http ? "http" : "tcp");
            if (!refusal.isEmpty())
                QVERIFY2(error.contains(refusal), qPrintable(error.left(300)));
            QCOMPARE(snapshot(conn), before);
        }
    }

    // The refusals in Arabic name the value too.
    void refusedInArabic()
    {
        NV_SHARED_SERVER(server, m_servers);
        Stock stock = server.client();
        stock.admin("SetBidimode", {true});
        QCOMPARE(remoteError([&] { stock.add("Z9", units(1)); }).right(23),
                 QStringLiteral("الصنف \"Z9\" غير موجود"));
        QVERIFY(remoteError([&] {
                    stock.add("A1", units(1), {}, QStringLiteral("7"));
                }).endsWith(QStringLiteral("المخزن 7 غير موجود")));
    }

    // JSON as a client could write it by hand: numbers out of range, texts past the range and
    // lone surrogates are refused by the decoding, before the method runs.
    void rawJsonRefused_data()
    {
        QTest::addColumn<QByteArray>("qty");
        QTest::addColumn<QByteArray>("item");
        QTest::newRow("9.3e14") << QByteArray("9.3e14") << QByteArray("\"A1\"");
        QTest::newRow("1e15") << QByteArray("1e15") << QByteArray("\"A1\"");
        QTest::newRow("1e19") << QByteArray("1e19") << QByteArray("\"A1\"");
        QTest::newRow("-1e300") << QByteArray("-1e300") << QByteArray("\"A1\"");
        QTest::newRow("text") << QByteArray("\"922337203685477.9999\"") << QByteArray("\"A1\"");
        QTest::newRow("lone surrogate") << QByteArray("1") << QByteArray("\"A\\ud800\"");
    }
    void rawJsonRefused()
    {
        QFETCH(QByteArray, qty);
        QFETCH(QByteArray, item);
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &conn = server.db.connection();
        QVERIFY(server.client().add("A1", units(5)));
        const QStringList before = snapshot(conn);
        httplib::Client http("127.0.0.1", server.container.server().httpPort());
        http.set_basic_auth("admin", AdminPassword.toStdString());
        const QByteArray body = "{\"_parameters\":[\"1\"," + item + ",0,0,1,1," + qty + ",0]}";
        const auto answer = http.Post("/datasnap/rest/TTStock/DoAddToStock", body.toStdString(),
                                      "application/json");
        QVERIFY(answer);
        QCOMPARE(answer->status, 500);
        QVERIFY2(QByteArray::fromStdString(answer->body).contains("\"error\""),
                 answer->body.c_str());
        QCOMPARE(snapshot(conn), before);
    }

    // Quantities stay signed: a negative issue takes an issue back, a negative receipt a
    // receipt, as the screens do when a stored line is edited or deleted.
    void signedQuantitiesTakeLinesBack()
    {
        NV_SHARED_SERVER(server, m_servers);
        Stock stock = server.client();
        QVERIFY(stock.add("A1", units(10)));
        QVERIFY(stock.remove("A1", units(4)));
        QVERIFY(stock.remove("A1", units(-4)));
        QVERIFY(stock.add("A1", units(-10)));
        QCOMPARE(server.position("A1"), (QList<Currency>{units(0), units(0), units(0)}));
    }
};

} // namespace postingchecks_test

NV_TEST_GUILESS_MAIN(postingchecks_test::TestPostingChecks)
#include "tst_postingchecks.moc"
