// A read written straight into a packet's bytes (readPacketBinary) against the packet made from
// the read result's columns: the same bytes and field definitions, value by value, on both
// engines.
#include "platform/data/DataPacket.h"
#include "platform/db/ClientRules.h"
#include "platform/db/Dialect.h"
#include "platform/db/ResultPacket.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace readpacket_test {

using namespace norvane;
using namespace norvane::db;

namespace {

// Ten columns (the null flags take two bytes) of every kind a provider reads.
void createTable(Connection &c)
{
    // The dialect supplies the names of the money and blob types, because the two engines spell
    // them differently; the rest of the statement is common to both.
    const Dialect sql(c.engine());
    c.exec(QStringLiteral("CREATE TABLE T (Id INTEGER NOT NULL PRIMARY KEY, Small SMALLINT, "
                          "Big BIGINT, Price ")
           + sql.moneyType()
           + QStringLiteral(", Ratio FLOAT, Name VARCHAR(50), Memo VARCHAR(400), Day INTEGER, "
                            "Stamp TIMESTAMP, Pic ")
           + sql.blobType() + QStringLiteral(")"));
    const QString insert =
        QStringLiteral("INSERT INTO T (Id, Small, Big, Price, Ratio, Name, Memo, Day, Stamp, Pic) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The parse result is dereferenced at once, so pass literals that parse as amounts.
    const auto money = [](const char16_t *text) {
        return QVariant::fromValue(*Currency::parse(text));
    };
    // Id 1 holds ordinary values, with a blob whose explicit length 3 keeps its leading zero byte
    // from ending it. Id 2 is NULL in every column but the key, and Id 3 holds zeros and empty
    // values, which must stay distinct from NULL. Ids 4, 5 and 2147483647 reach the limits of
    // SMALLINT, BIGINT and INTEGER. The Memo of Id 7 repeats 10 UTF-16 units (18 UTF-8 bytes) ten
    // times: 100 units but 180 bytes.
    const QVariantList rows[] = {
        {1, 1, 42, money(u"10.5"), 0.1, QStringLiteral("سكر أبيض"), QStringLiteral("Apple"),
         20261214, QStringLiteral("2026-12-14 09:15:00"), QByteArray("\x00\xff\x7f", 3)},
        {2, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant()},
        {3, 0, 0, money(u"0"), 0.0, QStringLiteral(""), QStringLiteral(""), 0, QVariant(),
         QByteArray("")},
        {4, -32768, std::numeric_limits<qlonglong>::max(), money(u"-99999999999.9999"), -1e300,
         QStringLiteral("شركة النور للتجارة"), QString(), 19000101,
         QStringLiteral("1999-01-31 23:59:59"), QByteArray(300, '\x01')},
        {5, 32767, std::numeric_limits<qlonglong>::min(), money(u"0.0001"), 3.0,
         QStringLiteral("\uFEFFBOM"), QStringLiteral("😀 مرحبا ") + QString(300, u'x'), -1,
         QVariant(), QVariant()},
        {2147483647, 7, -5000000000LL, money(u"-0.0001"), 2.5e-8, QStringLiteral("x"),
         QStringLiteral("'quoted' \"text\""), 99991231, QStringLiteral("2000-02-29 00:00:00"),
         QByteArray("\x01", 1)},
        // More UTF-8 bytes than 127 in fewer UTF-16 units than 128: the length takes one byte.
        {7, 2, 3, money(u"1"), 1.0, QStringLiteral("مستودع الفرع الرئيسي"),
         QStringLiteral("مرحبا بكم ").repeated(10), 20260101, QVariant(), QVariant()},
    };
    for (const QVariantList &r : rows)
        c.exec(insert, r);
    // PostgreSQL would reject these rows: 70000 does not fit a SMALLINT (at most 32767),
    // 4000000000 does not fit an INTEGER (at most 2147483647), and 'abc' is no number.
    if (c.engine() == Engine::SQLite) {
        // SQLite keeps what was stored: values of other kinds than the declared ones, numbers
        // beyond the declared width, text that is not UTF-8, a text that starts with a BOM.
        c.exec(QStringLiteral(
            "INSERT INTO T (Id, Small, Big, Price, Ratio, Name, Memo, Day, Stamp, Pic) VALUES "
            "(10, 70000, 2.5, 'n/a', 'text', 12, 1.25, 'abc', 5, 17), "
            "(11, 2.75, 'x', 7, 8, x'00ff', CAST(x'ff41' AS TEXT), 4000000000, 1.5, 'pic'), "
            "(12, -1, -1, 12345678901234, -0.5, CAST(x'efbbbf424f4d' AS TEXT), '', 20261214.7, "
            "'', x'')"));
    }
}

} // namespace

class TestReadPacket : public QObject
{
    Q_OBJECT

private slots:
    // Rows added here are global data: Qt Test runs each test function once per engine row, and
    // sameBytesAsColumnStore once per pairing of an engine row with one of its own rows.
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void sameBytesAsColumnStore_data();
    void sameBytesAsColumnStore();
    void clientRulesAndErrors();
};

// Each row is a statement that makes the column kinds hard to settle in a different way: no rows,
// no declared types, leading NULLs or mixed values. Statements that depend on a column changing
// kind between rows carry sqliteOnly.
void TestReadPacket::sameBytesAsColumnStore_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("sqliteOnly");
    QTest::newRow("every column") << QStringLiteral("SELECT * FROM T ORDER BY Id") << false;
    // With no row there is no value to take a kind from, yet both paths must give the same field
    // definitions.
    QTest::newRow("no rows") << QStringLiteral("SELECT * FROM T WHERE Id < 0") << false;
    QTest::newRow("one row") << QStringLiteral("SELECT Name, Pic FROM T WHERE Id = 1") << false;
    // Computed columns have no declared column type behind them. Beyond and Below leave the 32-bit
    // range for every Id: even 2147483647 gives 7147483647 and -2852516353. Fits turns 32767 into
    // 32768, one more than a SMALLINT holds.
    QTest::newRow("expressions") << QStringLiteral(
        "SELECT Small * 2 AS Twice, Name || '*' AS Label, Price * 2 AS Doubled, "
        "CAST(Id AS BIGINT) AS Wide, Id + 5000000000 AS Beyond, "
        "Id - 5000000000 AS Below, Small + 1 AS Fits, Ratio / 2 AS Half, "
        "COALESCE(Name, Memo) AS Either FROM T ORDER BY Id")
                                 << false;
    // Small is NULL for Id 2 alone, so one group has a NULL key, a count of 1 and NULL for Total,
    // Most and First.
    QTest::newRow("aggregates") << QStringLiteral(
        "SELECT Small, COUNT(*) AS N, SUM(Price) AS Total, MAX(Big) AS Most, "
        "MIN(Name) AS First FROM T GROUP BY Small ORDER BY Small")
                                << false;
    // Late is NULL for Ids 1 and 2 and starts with 5000000003 at Id 3; LateText has its first text
    // at Id 4. The first rows therefore say nothing about the column.
    QTest::newRow("null first") << QStringLiteral(
        "SELECT CASE WHEN Id < 3 THEN NULL ELSE Id + 5000000000 END AS Late, "
        "CASE WHEN Id < 4 THEN NULL ELSE Name END AS LateText FROM T "
        "ORDER BY Id") << false;
    // The kind changes after the first values. IntThenText gives the name for Id 1 and the integer
    // 2 for Id 2; BlobThenText goes from NULL to a blob to text; WideText starts with 5 and goes
    // on with a text whose number exceeds 32 bits. Blank is NULL in every row.
    QTest::newRow("mixed kinds") << QStringLiteral(
        "SELECT CASE WHEN Id % 2 = 0 THEN Id ELSE Name END AS IntThenText, "
        "CASE WHEN Id % 3 = 0 THEN 1.5 ELSE Id END AS IntAndReal, "
        "CASE WHEN Id = 1 THEN NULL WHEN Id = 2 THEN x'00ff' ELSE 'text' END "
        "AS BlobThenText, "
        "CASE WHEN Id = 1 THEN 5 ELSE '6000000000' END AS WideText, "
        "CASE WHEN Id = 1 THEN 'first' ELSE Id END AS TextThenInt, "
        "CASE WHEN Id = 1 THEN 0.25 ELSE Name END AS RealThenText, "
        "CASE WHEN Id > 4 THEN Pic ELSE Price END AS MoneyThenBlob, "
        "NULL AS Blank FROM T ORDER BY Id")
                                 << true;
}

// Two routes to one packet are compared: query, fieldDefsOf and packetBinaryOf build the expected
// bytes from a finished result, while readPacketBinary runs the statement itself and returns its
// field definitions through the last argument.
void TestReadPacket::sameBytesAsColumnStore()
{
    QFETCH(QString, sql);
    QFETCH(bool, sqliteOnly);
    NV_TEST_DATABASE(db);
    if (sqliteOnly && engine != Engine::SQLite)
        QSKIP("Only SQLite keeps values of several kinds in one column");
    Connection &c = db.connection();
    createTable(c);
    const Result result = c.query(sql);
    const QList<data::FieldDef> fields = fieldDefsOf(result);
    const QByteArray expected = packetBinaryOf(result, fields);

    QList<data::FieldDef> streamedFields;
    const QByteArray streamed = readPacketBinary(c, sql, streamedFields);
    // Definitions are compared before the bytes, so a later mismatch lies beyond them and the loop
    // below can use one field index for both packets.
    QCOMPARE(streamedFields, fields);
    if (streamed != expected) {
        // Name the first value that differs.
        const data::DataPacket a = data::DataPacket::fromBinary(expected);
        const data::DataPacket b = data::DataPacket::fromBinary(streamed);
        // Equal row counts are needed before the loop, which indexes b by the rows of a.
        QCOMPARE(b.rows.size(), a.rows.size());
        for (qsizetype r = 0; r < a.rows.size(); ++r)
            for (qsizetype f = 0; f < a.fields.size(); ++f)
                QVERIFY2(b.rows[r][f] == a.rows[r][f],
                         qPrintable(QStringLiteral("row %1, %2").arg(r).arg(a.fields[f].name)));
        // Reached when every decoded value agrees although the bytes differ; the test must still
        // fail then.
        QCOMPARE(streamed, expected);
    }
    // Equal bytes alone would not show a row lost by both routes, so the decoded packet is also
    // counted against the result.
    QCOMPARE(data::DataPacket::fromBinary(streamed).rows.size(), result.rowCount());
    // The same statement again (now a cached, stepped-before statement) gives the same bytes.
    QCOMPARE(readPacketBinary(c, sql, streamedFields), expected);
}

// Covers a statement the engine cannot prepare, a statement refused by the client rules, and a
// column hidden by them. The hidden column is tried on SQLite alone.
void TestReadPacket::clientRulesAndErrors()
{
    NV_TEST_DATABASE(db);
    Connection &c = db.connection();
    createTable(c);
    QList<data::FieldDef> fields;
    QVERIFY_THROWS_EXCEPTION(Error,
                             readPacketBinary(c, QStringLiteral("SELECT Nope FROM T"), fields));
    ClientRules rules;
    rules.refusal = QStringLiteral("refused");
    {
        // The scope sits in its own block so that it ends before the rules are changed and a
        // second scope is opened on the same connection.
        ClientSqlScope scope(c, rules);
        try {
            readPacketBinary(c, QStringLiteral("ATTACH DATABASE 'x.db' AS x"), fields);
            QFAIL("a refused statement was run");
        } catch (const Error &e) {
            // Comparing the message tells a refusal by the rules from an error raised by the
            // engine, which would be of the same type.
            QCOMPARE(e.message(), QStringLiteral("refused"));
        }
    }
    if (engine != Engine::SQLite)
        return; // PostgreSQL hides columns through the role's privileges (dbdriver)
    // Table and column are given in lower case, although they were created as T and Name.
    rules.hiddenColumns.insert(QStringLiteral("t"), {QStringLiteral("name")});
    ClientSqlScope scope(c, rules);
    const QString sql = QStringLiteral("SELECT Id, Name FROM T ORDER BY Id");
    const Result result = c.query(sql);
    // Row 0 is Id 1, whose Name was stored with a text, so a NULL here proves the rule took
    // effect. Without this check the comparison below would also hold if neither route hid the
    // column.
    QVERIFY(result.isNull(0, 1));
    QCOMPARE(readPacketBinary(c, sql, fields), packetBinaryOf(result, fieldDefsOf(result)));
}

} // namespace readpacket_test

NV_TEST_GUILESS_MAIN(readpacket_test::TestReadPacket)
#include "tst_readpacket.moc"
