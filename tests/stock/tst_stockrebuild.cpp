// Rebuilding Items_stock and Items_ledger from the lines on a real server over TCP and HTTP:
// fixed cases from wrong stored values, the progress texts, and a seeded random fixture whose
// rebuild must equal a walk that posts every group through the service one by one.
#include "tests/stock/DocumentFixture.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestMain.h"

#include <QRandomGenerator>

namespace stockrebuild_test {

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int March = 20240310;

// Runs the rebuild; `texts` (when given) collects the progress texts.
bool recalc(Stock &c, bool onlyProblems, QStringList *texts)
{
    rpc::Value callback;
    if (texts) {
        callback = rpc::Value::callback([texts](const QJsonValue &v) {
            texts->append(v.toString());
            return QJsonValue();
        });
    }
    return c.call("RecalcItemStockAndLedger", {onlyProblems, callback}).last().toBool();
}

// Checks "Reset:21", 20 x "Update:1", then passes of "Reset:g" with updates adding up to g.
void checkProgress(const QStringList &texts, int passes)
{
    QVERIFY(texts.size() >= 21);
    QCOMPARE(texts.first(), "Reset:21");
    for (int i = 1; i <= 20; ++i)
        QCOMPARE(texts.at(i), "Update:1");
    int seen = 0;
    qsizetype i = 21;
    while (i < texts.size()) {
        QVERIFY2(texts.at(i).startsWith("Reset:"), qPrintable(texts.at(i)));
        const qint64 groups = texts.at(i).mid(6).toLongLong();
        qint64 sum = 0;
        int chunks = 0;
        for (++i; i < texts.size() && texts.at(i).startsWith("Update:"); ++i) {
            sum += texts.at(i).mid(7).toLongLong();
            ++chunks;
        }
        QCOMPARE(sum, groups);
        QVERIFY(chunks <= 100);
        ++seen;
    }
    QCOMPARE(seen, passes);
}

// Every row of the rebuilt tables, as sorted text.
QStringList tables(const DocumentServer &s)
{
    QStringList rows;
    const db::Result st = s.db.connection().query(QStringLiteral(
        "SELECT Store_id, Item_id, Batch_id, Exp_date, Qty_in, Qty_out, Qty_book FROM"
        " Items_stock"));
    for (qsizetype r = 0; r < st.rowCount(); ++r) {
        rows << QStringLiteral("S %1|%2|%3|%4|%5/%6/%7")
                    .arg(st.text(r, 0), st.text(r, 1).toUpper(), st.text(r, 2), st.text(r, 3),
                         st.money(r, 4).toString(), st.money(r, 5).toString(),
                         st.money(r, 6).toString());
    }
    const db::Result l = s.db.connection().query(QStringLiteral(
        "SELECT Store_id, Item_id, Year_id, Month_id, Qty_start, Qty_in, Qty_out, Qty_end FROM"
        " Items_ledger"));
    for (qsizetype r = 0; r < l.rowCount(); ++r) {
        rows << QStringLiteral("L %1|%2|%3|%4|%5/%6/%7/%8")
                    .arg(l.text(r, 0), l.text(r, 1).toUpper(), l.text(r, 2), l.text(r, 3),
                         l.money(r, 4).toString(), l.money(r, 5).toString(),
                         l.money(r, 6).toString(), l.money(r, 7).toString());
    }
    rows.sort();
    return rows;
}

// Wrong stored values over every position and month, as a crash or direct edit would leave.
void spoil(const DocumentServer &s)
{
    s.exec(QStringLiteral("UPDATE Items_stock SET Qty_in = 99, Qty_out = 1, Qty_book = 2"));
    s.exec(QStringLiteral("UPDATE Items_ledger SET Qty_start = 5, Qty_in = 6, Qty_out = 7,"
                          " Qty_end = 8"));
}

// The small fixture: each case on its own item.
void writeFixture(const DocumentServer &s, DocumentWriter &w)
{
    // A: receipts of 6 and 4, an issue of 4.
    w.header(1, 1, 1, March);
    w.line(1, 1, 1, 1, "A", March, units(6), {}, false);
    w.line(1, 1, 1, 2, "A", 20240311, units(4), {}, false);
    w.header(1, 2, 1, 20240320);
    w.line(1, 2, 1, 1, "A", 20240320, {}, units(4), false);
    // B: a receipt of 10 and an issue of 12 in one group (same date, an adjustment).
    w.header(1, 3, 1, March);
    w.line(1, 3, 1, 1, "B", March, units(10), {}, false);
    w.line(1, 3, 1, 2, "B", March, {}, units(12), false);
    // A1: 10 in, 4 out, a booking of 3.
    w.header(1, 5, 1, March);
    w.line(1, 5, 1, 1, "A1", March, units(10), {}, false);
    w.header(1, 7, 1, March);
    w.line(1, 7, 1, 1, "A1", March, {}, units(4), false);
    w.header(1, 9, 1, March);
    w.line(1, 9, 1, 1, "A1", March, {}, units(3), false);
    // An issue line of A without a header.
    w.line(1, 2, 77, 1, "A", March, {}, units(1), false);
    // U: a line of unit 2 at size 12 holding 24 in main units; the unit is now 24.
    s.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Is_asm)"
                          " VALUES ('U', 'U', 'U', 1, 0)"));
    s.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty) VALUES ('U', 2, 24)"));
    w.header(1, 1, 2, March);
    s.exec(QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id,"
                          " Trans_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out)"
                          " VALUES (1, 1, 2, 1, 'U', ?, 2, 12, 2, 24, 0)"),
           {March});
    // Stored values that have nothing to do with the lines.
    s.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date, Qty_in,"
                          " Qty_out, Qty_book) VALUES (1, 'A', 0, 0, 50, 20, 1)"));
    s.exec(QStringLiteral("INSERT INTO Items_ledger (Store_id, Item_id, Year_id, Month_id,"
                          " Qty_start, Qty_in, Qty_out, Qty_end) VALUES (1, 'A', 2024, 5, 1, 2,"
                          " 3, 4)"));
}

// The seeded random fixture: plain items P0..P9, K1 = 2 x P0 + P1, K2 = K1 + 3 x P2 (nested),
// the fixture's K (2 x A + 3 x B) and the cycle C/D; 3 stores, batches with expiries,
// transfers, point-of-sale tickets, bookings and over-issued positions.
struct RandomFixture {
    explicit RandomFixture(const DocumentServer &server) : s(server) {}

    void write(int lines)
    {
        const QString item = QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id,"
                                            " Is_asm) VALUES (?, ?, ?, 1, ?)");
        for (int i = 0; i < 10; ++i) {
            const QString p = QStringLiteral("P%1").arg(i);
            s.exec(item, {p, p, p, 0});
        }
        s.exec(item, {"K1", "K1", "K1", 1});
        s.exec(item, {"K2", "K2", "K2", 1});
        const QString part = QStringLiteral("INSERT INTO Items_asm (Item_id, Asm_id, Qty)"
                                            " VALUES (?, ?, ?)");
        s.exec(part, {"K1", "P0", QVariant::fromValue(units(2))});
        s.exec(part, {"K1", "P1", QVariant::fromValue(units(1))});
        s.exec(part, {"K2", "K1", QVariant::fromValue(units(1))});
        s.exec(part, {"K2", "P2", QVariant::fromValue(units(3))});

        QRandomGenerator rnd(28);
        const QStringList items = {"P0", "P1", "P2", "P3", "P4", "P5", "P6",
                                   "P7", "P8", "K1", "K2", "K",  "A",  "B"};
        int written = 0;
        int doc = 0;
        while (written < lines) {
            ++doc;
            const int store = 1 + int(rnd.bounded(3));
            const int date = 20240000 + (1 + int(rnd.bounded(6))) * 100 + 1 + int(rnd.bounded(3));
            const int roll = int(rnd.bounded(100));
            const int n = 1 + int(rnd.bounded(5));
            if (roll < 12) { // point of sale: sales (7) and returns (8)
                const int type = roll < 9 ? 7 : 8;
                s.exec(QStringLiteral("INSERT INTO Trans_POS_a (Store_id, Trans_type, Cashier_id,"
                                      " Trans_id, Trans_date) VALUES (?, ?, 1, ?, ?)"),
                       {store, type, doc, date});
                for (int r = 1; r <= n; ++r, ++written) {
                    const Currency q = units(1 + rnd.bounded(6));
                    s.exec(QStringLiteral("INSERT INTO Trans_POS_b (Store_id, Trans_type,"
                                          " Cashier_id, Trans_id, Row_id, Item_id, Trans_date,"
                                          " Unit_id, Unit_qty, Qty, Qty_in, Qty_out) VALUES"
                                          " (?, ?, 1, ?, ?, ?, ?, 1, 1, ?, ?, ?)"),
                           {store, type, doc, r, items.at(rnd.bounded(int(items.size()))), date,
                            QVariant::fromValue(q),
                            QVariant::fromValue(type == 8 ? q : Currency()),
                            QVariant::fromValue(type == 7 ? q : Currency())});
                }
                continue;
            }
            // Receipts weigh more than issues, so that only some positions run short.
            static const int types[] = {1, 1, 1, 5, 5, 8, 3, 2, 2, 6, 7, 7, 4, 9};
            const int type = types[rnd.bounded(int(std::size(types)))];
            const bool receipt = type == 1 || type == 5 || type == 8;
            if (type == 4) {
                const int to = 1 + (store % 3);
                s.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID,"
                                      " Trans_date, TStore_id) VALUES (?, 4, ?, ?, ?)"),
                       {store, doc, date, to});
            } else {
                s.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID,"
                                      " Trans_date) VALUES (?, ?, ?, ?)"),
                       {store, type, doc, date});
            }
            for (int r = 1; r <= n; ++r, ++written) {
                QString it = items.at(rnd.bounded(int(items.size())));
                if (receipt && rnd.bounded(10) == 0)
                    it = QStringLiteral("P9"); // only ever received
                if (rnd.bounded(60) == 0)
                    it = QStringLiteral("C"); // refused wherever it goes
                const Currency q = units(1 + rnd.bounded(receipt ? 20 : 8));
                Currency in, out;
                if (receipt || (type == 3 && rnd.bounded(2) == 0))
                    in = q;
                else
                    out = q;
                const bool batch = rnd.bounded(4) == 0;
                s.exec(QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id,"
                                      " Row_id, Item_id, Trans_date, Batch_id, Exp_date, Unit_id,"
                                      " Unit_qty, Qty, Qty_in, Qty_out, Deleted) VALUES (?, ?, ?,"
                                      " ?, ?, ?, ?, ?, 1, 1, ?, ?, ?, ?)"),
                       {store, type, doc, r, it, date, batch ? 7 : 0, batch ? 20251231 : 0,
                        QVariant::fromValue(q), QVariant::fromValue(in), QVariant::fromValue(out),
                        rnd.bounded(40) == 0 ? 1 : 0});
            }
        }
    }

    // Wrong stored values and filler months, the same on every call.
    void storedValues() const
    {
        s.exec(QStringLiteral("DELETE FROM Items_stock"));
        s.exec(QStringLiteral("DELETE FROM Items_ledger"));
        QRandomGenerator rnd(29);
        for (int i = 0; i < 40; ++i) {
            s.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                                  " Qty_in, Qty_out, Qty_book) VALUES (?, ?, 0, 0, ?, ?, ?)"
                                  " ON CONFLICT DO NOTHING"),
                   {1 + int(rnd.bounded(3)), QStringLiteral("P%1").arg(rnd.bounded(10)),
                    int(rnd.bounded(100)), int(rnd.bounded(100)), int(rnd.bounded(5))});
            s.exec(QStringLiteral("INSERT INTO Items_ledger (Store_id, Item_id, Year_id, Month_id,"
                                  " Qty_start, Qty_in, Qty_out, Qty_end) VALUES (?, ?, ?, ?, 3, 4,"
                                  " 5, 6) ON CONFLICT DO NOTHING"),
                   {1 + int(rnd.bounded(3)), QStringLiteral("P%1").arg(rnd.bounded(10)),
                    2023 + int(rnd.bounded(3)), 1 + int(rnd.bounded(12))});
        }
    }

    const DocumentServer &s;
};

// The reference: every group posted through the service's own postings in posting order.
// Answers the issues and bookings the service refused.
int referenceWalk(const DocumentServer &s, Stock &c)
{
    int refused = 0;
    c.call("FixMissedITemInItemsStock");
    s.exec(QStringLiteral("UPDATE Items_ledger SET Qty_in = 0, Qty_out = 0, Qty_start = 0,"
                          " Qty_end = 0"));
    s.exec(QStringLiteral("UPDATE Items_stock SET Qty_in = 0, Qty_out = 0, Qty_book = 0"));
    const QString grouped =
        QStringLiteral(" GROUP BY b.Trans_date, b.Store_id, b.Item_id, b.Batch_id, b.Exp_date");
    const auto lineGroups = [&](const QString &table, const QString &types, const QString &qty,
                                int src) {
        return QStringLiteral("SELECT b.Store_id AS st, b.Item_id AS it, b.Batch_id AS ba,"
                              " b.Exp_date AS ex, b.Trans_date AS dt, SUM(b.")
               + qty + QStringLiteral(") AS q, ") + QString::number(src)
               + QStringLiteral(" AS src FROM ") + table
               + QStringLiteral(" b WHERE b.Deleted = 0 AND b.Trans_type IN (") + types
               + QStringLiteral(")") + grouped;
    };
    const QString order = QStringLiteral(" ORDER BY dt, st, it, ba, ex, src");
    const QString transfers =
        QStringLiteral("SELECT h.TStore_id AS st, b.Item_id AS it, b.Batch_id AS ba, b.Exp_date"
                       " AS ex, b.Trans_date AS dt, SUM(b.Qty_out) AS q, 0 AS src FROM Trans_b b"
                       " JOIN Trans_a h ON h.Store_id = b.Store_id AND h.Trans_type ="
                       " b.Trans_type AND h.Trans_id = b.Trans_id WHERE b.Deleted = 0 AND"
                       " b.Trans_type = 4")
        + grouped + QStringLiteral(", h.TStore_id");
    const QString receipts =
        QStringLiteral("SELECT * FROM (") + lineGroups("Trans_b", "1, 3, 5, 8", "Qty_in", 1)
        + QStringLiteral(" UNION ALL ") + lineGroups("Trans_POS_b", "8", "Qty_in", 2)
        + QStringLiteral(") u") + order;
    const QString issues =
        QStringLiteral("SELECT * FROM (") + lineGroups("Trans_b", "2, 3, 4, 6, 7", "Qty_out", 3)
        + QStringLiteral(" UNION ALL ") + lineGroups("Trans_POS_b", "7", "Qty_out", 4)
        + QStringLiteral(") u") + order;
    const QString bookings = lineGroups("Trans_b", "9", "Qty_out", 5) + order;
    enum Kind { In, Out, Book };
    const QList<QPair<QString, Kind>> passes = {
        {QStringLiteral("SELECT * FROM (") + transfers + QStringLiteral(") t") + order, In},
        {receipts, In},
        {issues, Out},
        {bookings, Book}};
    for (const auto &[query, kind] : passes) {
        const db::Result r = s.db.connection().query(query);
        for (qsizetype row = 0; row < r.rowCount(); ++row) {
            const QString store = r.text(row, 0);
            const QString it = r.text(row, 1);
            const qint32 batch = qint32(r.integer(row, 2));
            const qint32 expiry = qint32(r.integer(row, 3));
            const int date = int(r.integer(row, 4));
            const Currency q = r.money(row, 5);
            const QList<rpc::Value> position{store, it, batch, expiry, qint16(1), units(1), q};
            if (kind == In)
                c.call("DoAddToStock", QList<rpc::Value>(position) << Currency());
            else if (!c.call(kind == Out ? "DoOuTfrxomStock" : "DoReserveStock", position)
                          .last()
                          .toBool())
                ++refused;
            const bool in = kind == In;
            c.call("DoUpdateItemLedger",
                   {store, it, qint16(date / 10000), qint16(date / 100 % 100), in ? q : Currency(),
                    in ? Currency() : q});
        }
    }
    return refused;
}

} // namespace

class TestStockRebuild : public QObject
{
    Q_OBJECT
    // One server per engine; what the cases write is put back before each case.
    norvane::test::SharedServers<norvane::test::DocumentServer> m_servers{
        norvane::test::securityDatabase(), norvane::test::documentTables()};

private slots:
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    void fixtureRebuild_data() { addTransportRows(); }
    void fixtureRebuild()
    {
        QFETCH(bool, http);
        NV_SHARED_SERVER(server, m_servers);
        Stock c = server.client(http);
        DocumentWriter w(server, c);
        writeFixture(server, w);

        QStringList texts;
        QVERIFY2(recalc(c, false, &texts), qPrintable(c.error()));
        checkProgress(texts, 3);
        QCOMPARE(server.position(1, "A"), "10/4/0");
        QCOMPARE(server.month(1, "A", 202403), "0/10/4/6");
        QCOMPARE(server.month(1, "A", 202405), "6/0/0/6"); // a month without lines stays
        // The issue of 12 is refused for the stock; the ledger records it.
        QCOMPARE(server.position(1, "B"), "10/0/0");
        QCOMPARE(server.month(1, "B", 202403), "0/10/12/-2");
        QCOMPARE(server.position(1, "A1"), "10/7/3");
        QCOMPARE(server.count("Trans_b WHERE Trans_id = 77"), 0);
        const db::Result u = server.db.connection().query(
            QStringLiteral("SELECT Unit_qty, Qty_in FROM Trans_b WHERE Item_id = 'U'"));
        QCOMPARE(u.money(0, 0), units(24));
        QCOMPARE(u.money(0, 1), units(48));
        QCOMPARE(server.position(1, "U"), "48/0/0");

        // Without a callback, from wrong values again, the same tables.
        const QStringList rebuilt = tables(server);
        spoil(server);
        QVERIFY(recalc(c, false, nullptr));
        QCOMPARE(tables(server), rebuilt);
    }

    // Problem-only mode with nothing to rebuild answers true, sends no pass and changes nothing.
    void problemOnlyWithoutProblems()
    {
        NV_SHARED_SERVER(server, m_servers);
        Stock c = server.client();
        DocumentWriter w(server, c);
        w.header(1, 1, 1, March);
        w.line(1, 1, 1, 1, "A", March, units(5), {});
        server.exec(QStringLiteral("UPDATE Items_ledger SET Qty_end = 99"));
        const QStringList before = tables(server);
        QStringList texts;
        QVERIFY(recalc(c, true, &texts));
        checkProgress(texts, 0);
        QCOMPARE(tables(server), before);
    }

    // The set-based rebuild against the one-by-one walk, on about 2,000 random lines; then a
    // problem-only rebuild after some damage restores the rebuilt state, leaving other items'
    // rows as they are.
    void matchesReferenceWalk()
    {
        NV_SHARED_SERVER(server, m_servers);
        Stock c = server.client();
        RandomFixture fixture(server);
        fixture.write(2000);
        QVERIFY(server.count("Items_asm") >= 8);

        fixture.storedValues();
        // Some issues are refused, and nested assemblies reach their leaves.
        QVERIFY(referenceWalk(server, c) > 5);
        const QStringList reference = tables(server);
        QVERIFY(reference.filter(QRegularExpression("^S 1\\|K1\\|")).size() > 0);
        QVERIFY(reference.filter(QRegularExpression("^S \\d\\|P0\\|.*/[1-9][0-9]*/")).size() > 0);

        fixture.storedValues();
        QStringList texts;
        QVERIFY2(recalc(c, false, &texts), qPrintable(c.error()));
        checkProgress(texts, 3);
        QCOMPARE(tables(server), reference);

        // Damage: a wrong position of P3, and a wrong month of P9 (received only, so never a
        // problem) that a problem-only rebuild must leave alone.
        server.exec(QStringLiteral("UPDATE Items_stock SET Qty_in = Qty_in + 5 WHERE Item_id ="
                                   " 'P3' AND Store_id = 1 AND Batch_id = 0"));
        server.exec(QStringLiteral("UPDATE Items_ledger SET Qty_end = 1234 WHERE Item_id = 'P9'"));
        const QStringList damagedP9 = tables(server).filter(QRegularExpression("^L \\d\\|P9\\|"));
        QVERIFY(!damagedP9.isEmpty());
        QVERIFY(recalc(c, true, nullptr));
        const QStringList after = tables(server);
        QCOMPARE(after.filter(QRegularExpression("^S ")),
                 reference.filter(QRegularExpression("^S ")));
        QCOMPARE(after.filter(QRegularExpression("^L \\d\\|P9\\|")), damagedP9);
        QStringList othersAfter = after.filter(QRegularExpression("^L "));
        QStringList othersBefore = reference.filter(QRegularExpression("^L "));
        othersAfter.removeIf([](const QString &r) { return r.contains("|P9|"); });
        othersBefore.removeIf([](const QString &r) { return r.contains("|P9|"); });
        QCOMPARE(othersAfter, othersBefore);
    }
};

} // namespace stockrebuild_test

NV_TEST_GUILESS_MAIN(stockrebuild_test::TestStockRebuild)
#include "tst_stockrebuild.moc"
