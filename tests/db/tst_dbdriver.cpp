// The driver layer on both engines: typed values, column origins, transactions, bulk copy.
#include "platform/db/ClientRules.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDate>
#include <QFile>
#include <QtTest/QtTest>

namespace dbdriver_test {

using norvane::Currency;
using namespace norvane::db;

class tst_DbDriver : public QObject
{
    Q_OBJECT

private:
    static void createItems(Connection &c)
    {
        const Dialect sql(c.engine());
        c.exec(QStringLiteral("CREATE TABLE Items (Item_id INTEGER NOT NULL PRIMARY KEY, "
                              "Name_a VARCHAR(50), Price ")
               + sql.moneyType()
               + QStringLiteral(", Is_active SMALLINT NOT NULL DEFAULT 0, Trans_date INTEGER, "
                                "Rate FLOAT, Photo ")
               + sql.blobType() + QStringLiteral(")"));
    }

private slots:
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void typedValues()
    {
        NV_TEST_DATABASE(db);
        Connection &c = db.connection();
        createItems(c);
        const QString arabic = QStringLiteral("سكر أبيض 'ممتاز'");
        const QByteArray photo("\x00\x01\xff\t\n\\x", 7);
        QCOMPARE(c.exec(QStringLiteral("INSERT INTO Items VALUES (?, ?, ?, ?, ?, ?, ?)"),
                        {7, arabic, QVariant::fromValue(Currency::fromRaw(12345678901)), true,
                         20261213, 0.125, photo}),
                 1);
        c.exec(QStringLiteral("INSERT INTO Items (Item_id, Is_active) VALUES (?, ?)"), {8, false});

        const Result r = c.query(
            QStringLiteral("SELECT Item_id, Name_a, Price, Is_active, Trans_date, Rate, Photo, "
                           "Price * 2 AS Twice FROM Items ORDER BY Item_id"));
        QCOMPARE(r.rowCount(), 2);
        QCOMPARE(r.value(0, u"ITEM_ID").metaType().id(), QMetaType::Int);
        QCOMPARE(r.value(0, u"item_id").toInt(), 7);
        QCOMPARE(r.value(0, u"Name_A").toString(), arabic);
        QCOMPARE(r.value(0, u"price").value<Currency>(), Currency::fromRaw(12345678901));
        QCOMPARE(r.value(0, u"Is_active"), QVariant(1));
        QCOMPARE(r.value(0, u"Trans_date"), QVariant(20261213));
        QCOMPARE(r.value(0, u"Rate").toDouble(), 0.125);
        QCOMPARE(r.value(0, u"Photo").toByteArray(), photo);
        QCOMPARE(r.value(0, u"Twice").value<Currency>(), Currency::fromRaw(24691357802));
        QCOMPARE(r.value(1, u"Is_active"), QVariant(0));
        QVERIFY(r.value(1, u"Name_a").isNull());
        QVERIFY(r.value(1, u"Price").isNull());
        QVERIFY(!r.value(0, u"NoSuchColumn").isValid());
        QCOMPARE(r.integer(0, 0), 7);
        QCOMPARE(r.money(0, 2), Currency::fromRaw(12345678901));
        QCOMPARE(r.money(0, 0), Currency::fromUnits(7));
        QCOMPARE(r.text(0, 1), arabic);
        QCOMPARE(r.text(0, 0), QStringLiteral("7"));
        QCOMPARE(r.integer(1, 2), 0);
        QCOMPARE(r.text(1, 1), QString());

        // Metadata: origins, keys, sizes; expressions have none.
        const Column &id = r.column(r.indexOf(u"item_id"));
        QCOMPARE(id.baseTable.toLower(), QStringLiteral("items"));
        QCOMPARE(id.baseColumn.toLower(), QStringLiteral("item_id"));
        QVERIFY(id.key);
        QVERIFY(!id.nullable);
        QCOMPARE(id.type, Type::Integer);
        const Column &name = r.column(r.indexOf(u"name_a"));
        QCOMPARE(name.type, Type::Text);
        QCOMPARE(name.size, 50);
        QVERIFY(name.nullable);
        QVERIFY(!name.key);
        QCOMPARE(r.column(r.indexOf(u"price")).type, Type::Money);
        QCOMPARE(r.column(r.indexOf(u"rate")).type, Type::Real);
        QCOMPARE(r.column(r.indexOf(u"photo")).type, Type::Blob);
        const Column &twice = r.column(r.indexOf(u"twice"));
        QCOMPARE(twice.type, Type::Money);
        QVERIFY(twice.baseTable.isEmpty());

        const QList<Column> table = c.tableColumns(QStringLiteral("ITEMS"));
        QCOMPARE(table.size(), 7);
        QVERIFY(table.at(0).key);
    }

    // A row read through a view that hides a column keeps its table's key, so that a save
    // through the view finds the row by its key.
    void viewKeepsTheKey()
    {
        NV_TEST_DATABASE(db);
        Connection &c = db.connection();
        c.exec(QStringLiteral("CREATE TABLE P (Id INTEGER PRIMARY KEY, Secret VARCHAR(10),"
                              " Name VARCHAR(10))"));
        c.exec(QStringLiteral("CREATE VIEW PV AS SELECT Id, Name FROM P"));
        const Result r = c.query(QStringLiteral("SELECT * FROM PV"));
        if (c.engine() == Engine::PostgreSQL) {
            QVERIFY(r.column(r.indexOf(u"id")).key);
            QVERIFY(!r.column(r.indexOf(u"name")).key);
        }
        const Result t = c.query(QStringLiteral("SELECT * FROM P"));
        QVERIFY(t.column(t.indexOf(u"id")).key);
        QVERIFY(!t.column(t.indexOf(u"secret")).key);
    }

    // A statement kept from an earlier read describes its columns anew once the table has been
    // made again with other columns.
    void keptStatementAfterSchemaChange()
    {
        NV_TEST_DATABASE(db);
        Connection &c = db.connection();
        const Dialect sql(c.engine());
        const QString read = QStringLiteral("SELECT * FROM K");
        c.exec(QStringLiteral("CREATE TABLE K (Id INTEGER, V VARCHAR(10))"));
        c.exec(QStringLiteral("INSERT INTO K VALUES (1, '2.5')"));
        for (int i = 0; i < 2; ++i) {
            const Result r = c.query(read);
            QCOMPARE(r.column(1).type, Type::Text);
            QCOMPARE(r.text(0, 1), QStringLiteral("2.5"));
        }
        c.exec(QStringLiteral("DROP TABLE K"));
        c.exec(QStringLiteral("CREATE TABLE K (Id INTEGER, V ") + sql.moneyType()
               + QStringLiteral(", W VARCHAR(5))"));
        c.exec(QStringLiteral("INSERT INTO K VALUES (1, 2.5, 'w')"));
        const Result r = c.query(read);
        QCOMPARE(r.columnCount(), 3);
        QCOMPARE(r.column(1).type, Type::Money);
        QCOMPARE(r.money(0, 1), Currency::fromRaw(25000));
        QCOMPARE(r.column(2).size, 5);
    }

    // A read whose plan is kept answers as a fresh one would, for other values and after the
    // rows change; on PostgreSQL it is prepared once, on its second run, while a plain SELECT
    // (whose columns may change) never is.
    void keptPlanReads()
    {
        NV_TEST_DATABASE(db);
        Connection &c = db.connection();
        const Dialect sql(c.engine());
        c.exec(QStringLiteral("CREATE TABLE KP (Id INTEGER, Qty ") + sql.moneyType()
               + QStringLiteral(")"));
        c.exec(QStringLiteral("INSERT INTO KP VALUES (1, 2), (1, 3), (2, 10)"));
        const QString kept = QStringLiteral("SELECT COALESCE(SUM(Qty), 0) FROM KP WHERE Id = ?");
        const QString plain = QStringLiteral("SELECT COUNT(*) FROM KP WHERE Id = ?");
        c.begin();
        for (int round = 0; round < 3; ++round) {
            QCOMPARE(c.queryKeptPlan(kept, {1}).money(0, 0), Currency::fromUnits(5 + round));
            QCOMPARE(c.queryKeptPlan(kept, {2}).money(0, 0), Currency::fromUnits(10));
            QCOMPARE(c.query(plain, {1}).integer(0, 0), 2 + round);
            c.exec(QStringLiteral("INSERT INTO KP VALUES (1, 1)"));
        }
        QCOMPARE(c.queryKeptPlan(kept, {3}).money(0, 0), Currency());
        c.commit();
        if (c.engine() != Engine::PostgreSQL)
            return;
        const auto prepared = [&c](const char *from) {
            return c
                .query(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE"
                                      " statement LIKE ?"),
                       {QStringLiteral("%%1%").arg(QLatin1String(from))})
                .integer(0, 0);
        };
        QCOMPARE(prepared("SUM(Qty), 0) FROM KP WHERE Id = $1"), 1);
        QCOMPARE(prepared("COUNT(*) FROM KP WHERE Id = $1"), 0);
    }

    // Reads sent ahead answer the kept-plan reads of the same text and values, each once, until
    // another statement runs: a read after a write sees the write. They go after the session's
    // waiting statements (the transaction's BEGIN here), and a failing one fails as its read.
    void readsSentAhead()
    {
        NV_TEST_DATABASE(db);
        Connection &c = db.connection();
        const Dialect sql(c.engine());
        c.exec(QStringLiteral("CREATE TABLE RA (Id INTEGER, Qty ") + sql.moneyType()
               + QStringLiteral(")"));
        c.exec(QStringLiteral("INSERT INTO RA VALUES (1, 2), (2, 10)"));
        const QString sum = QStringLiteral("SELECT COALESCE(SUM(Qty), 0) FROM RA WHERE Id = ?");
        const QString count = QStringLiteral("SELECT COUNT(*) FROM RA WHERE Id > ?");
        const auto sumOf = [&](int id) { return c.queryKeptPlan(sum, {id}).money(0, 0); };
        for (int round = 0; round < 3; ++round) {
            c.begin();
            c.readAhead({{sum, {1}}, {count, {0}}, {sum, {2}}, {sum, {1}}});
            QCOMPARE(sumOf(2), Currency::fromUnits(10));
            QCOMPARE(sumOf(1), Currency::fromUnits(2 + round));
            QCOMPARE(c.queryKeptPlan(count, {0}).integer(0, 0), 2 + round);
            // Each answered once: the same read again runs again, and sees a write made since.
            c.readAhead({{sum, {1}}, {sum, {2}}});
            c.exec(QStringLiteral("INSERT INTO RA VALUES (1, 1)"));
            QCOMPARE(sumOf(1), Currency::fromUnits(3 + round));
            QCOMPARE(sumOf(1), Currency::fromUnits(3 + round));
            c.commit();
        }
        // Texts prepared since, one of them in a round trip of its own, keep apart from those.
        const QString other = QStringLiteral("SELECT COALESCE(MAX(Qty), 0) FROM RA WHERE Id = ?");
        QCOMPARE(c.queryKeptPlan(other, {1}).money(0, 0), Currency::fromUnits(2));
        for (int round = 0; round < 3; ++round) {
            c.readAhead({{other, {1}}, {other, {2}}});
            QCOMPARE(c.queryKeptPlan(other, {2}).money(0, 0), Currency::fromUnits(10));
            QCOMPARE(c.queryKeptPlan(count, {1}).integer(0, 0), 1);
            QCOMPARE(c.queryKeptPlan(sum, {2}).money(0, 0), Currency::fromUnits(10));
        }
        c.begin();
        c.readAhead({{sum, {1}}, {sum, {2}}});
        c.exec(QStringLiteral("INSERT INTO RA VALUES (2, 5)"));
        c.rollback();
        QCOMPARE(sumOf(2), Currency::fromUnits(10));
        c.begin();
        const QString broken = QStringLiteral("SELECT No_such_column FROM RA WHERE Id = ?");
        QVERIFY_THROWS_EXCEPTION(Error, {
            c.readAhead({{sum, {1}}, {broken, {1}}});
            c.queryKeptPlan(broken, {1});
        });
        c.rollback();
        QCOMPARE(sumOf(1), Currency::fromUnits(5));
        // On PostgreSQL each text is prepared once, however many values it was read ahead with.
        if (c.engine() == Engine::PostgreSQL) {
            QCOMPARE(c.query(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE"
                                            " statement LIKE '%FROM RA WHERE Id%'"))
                         .integer(0, 0),
                     3);
        }
    }

    // A commit's checks under a client's rules: the reads the last commit's checks asked for go
    // with the transaction's notes, so that asking for them again costs no round trip. What
    // the checks read is what the transaction holds at its commit, and a read sent along that
    // fails costs neither the save nor its transaction.
    void lastCommitReadsGoWithTheNotes()
    {
        NV_TEST_DATABASE(db);
        Connection &c = db.connection();
        const Dialect sql(c.engine());
        c.exec(QStringLiteral("CREATE TABLE RN (Id INTEGER, Qty ") + sql.moneyType()
               + QStringLiteral(")"));
        c.exec(QStringLiteral("INSERT INTO RN VALUES (1, 2), (2, 10)"));
        const QString sum = QStringLiteral("SELECT COALESCE(SUM(Qty), 0) FROM RN WHERE Id = ?");
        // Fails on PostgreSQL once no row of the key is left.
        const QString share = QStringLiteral("SELECT 12 / COUNT(*) FROM RN WHERE Id = ?");
        ClientRules rules;
        rules.administrator = false;
        struct Save {
            const char *statement; // the save's own write, made before its commit
            int id;                // the key its checks read
            int sum, share;        // what they must read
        };
        const Save saves[] = {
            {"INSERT INTO RN VALUES (1, 3)", 1, 5, 6},
            {"INSERT INTO RN VALUES (1, 4)", 1, 9, 4},
            {"UPDATE RN SET Qty = Qty + 1 WHERE Id = 1", 1, 12, 4},
            {"DELETE FROM RN WHERE Id = 1", 2, 10, 12},
            {"INSERT INTO RN VALUES (2, 2)", 2, 12, 6},
        };
        for (const Save &save : saves) {
            c.begin();
            c.exec(QString::fromLatin1(save.statement));
            Currency readSum;
            qint64 readShare = -1;
            {
                const ClientSqlScope client(c, rules);
                c.addCommitCheck(QStringLiteral("reads"), [&] {
                    const ServerAuthorityScope own(c);
                    c.readAhead({{sum, {save.id}}, {share, {save.id}}});
                    readSum = c.queryKeptPlan(sum, {save.id}).money(0, 0);
                    readShare = c.queryKeptPlan(share, {save.id}).integer(0, 0);
                });
                c.commit();
            }
            QCOMPARE(readSum, Currency::fromUnits(save.sum));
            QCOMPARE(readShare, qint64(save.share));
            QVERIFY(!c.inTransaction());
        }
        // Every save committed whole.
        QCOMPARE(c.query(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(Qty), 0) FROM RN"))
                     .integer(0, 0),
                 2);
        QCOMPARE(c.query(QStringLiteral("SELECT COALESCE(SUM(Qty), 0) FROM RN")).money(0, 0),
                 Currency::fromUnits(12));
    }

    void nullsAndEdits()
    {
        NV_TEST_DATABASE(db);
        Connection &c = db.connection();
        c.exec(QStringLiteral("CREATE TABLE M (Id INTEGER, V VARCHAR(10))"));
        c.exec(QStringLiteral("INSERT INTO M VALUES (1, NULL)"));
        c.exec(QStringLiteral("INSERT INTO M VALUES (2, 'b')"));
        c.exec(QStringLiteral("INSERT INTO M VALUES (3, NULL)"));
        Result r = c.query(QStringLiteral(
            "SELECT V, CASE WHEN Id = 2 THEN NULL ELSE Id END AS N FROM M ORDER BY Id"));
        QVERIFY(r.isNull(0, 0));
        QCOMPARE(r.value(1, 0), QVariant(QStringLiteral("b")));
        QVERIFY(r.value(2, 0).isNull());
        QCOMPARE(r.value(0, 1), QVariant(1));
        QVERIFY(r.isNull(1, 1));
        // Edits keep their kind, or any other value when they need to.
        r.setValue(0, 0, QStringLiteral("a"));
        r.setValue(1, 1, 7);
        r.setValue(2, 1, QStringLiteral("text"));
        r.setValue(1, 0, QVariant());
        QCOMPARE(r.value(0, 0), QVariant(QStringLiteral("a")));
        QVERIFY(r.isNull(1, 0));
        QCOMPARE(r.value(1, 1), QVariant(7));
        QCOMPARE(r.value(2, 1), QVariant(QStringLiteral("text")));
        QCOMPARE(r.value(0, 1), QVariant(1));
        QCOMPARE(r.texts(1),
                 (QStringList{QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("text")}));
    }
    // Texts are read into one buffer per column: each comes back as stored, and replacing one
    // leaves its neighbours as they were.
    void textsReadBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("arabic") << QStringLiteral("صنف رقم ١٢٣");
        QTest::newRow("empty") << QStringLiteral("");
        QTest::newRow("byte order mark") << QStringLiteral("\uFEFFabc");
        QTest::newRow("outside the basic plane") << QStringLiteral("a\U0001F600b");
        QTest::newRow("long") << QString(5000, u'\x0635');
    }
    void textsReadBack()
    {
        QFETCH(QString, text);
        NV_TEST_DATABASE(db);
        Connection &c = db.connection();
        c.exec(QStringLiteral("CREATE TABLE T (Id INTEGER, V VARCHAR(6000))"));
        c.exec(QStringLiteral("INSERT INTO T VALUES (1, 'x')"));
        // As a literal: SQLite drops a leading byte order mark from a bound UTF-16 text.
        c.exec(QStringLiteral("INSERT INTO T VALUES (2, '") + text + QStringLiteral("')"));
        c.exec(QStringLiteral("INSERT INTO T VALUES (3, NULL)"));
        Result r = c.query(QStringLiteral("SELECT V FROM T ORDER BY Id"));
        QCOMPARE(r.value(1, 0), QVariant(text));
        QCOMPARE(r.text(1, 0), text);
        QVERIFY(!r.text(1, 0).isNull());
        QVERIFY(r.text(2, 0).isNull());
        r.setValue(0, 0, text + QStringLiteral("yz"));
        QCOMPARE(r.text(0, 0), text + QStringLiteral("yz"));
        QCOMPARE(r.text(1, 0), text);
        QVERIFY(r.isNull(2, 0));
    }
    // A statement of literal rows writes them all, whether short or long enough to run past
    // the statement cache; the same text once more is refused by the key and leaves them.
    void literalRowsWritten_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("short") << 3;
        QTest::newRow("long") << 200;
    }
    void literalRowsWritten()
    {
        QFETCH(int, rows);
        NV_TEST_DATABASE(db);
        Connection &c = db.connection();
        c.exec(QStringLiteral("CREATE TABLE T (Id INTEGER NOT NULL PRIMARY KEY, V INTEGER)"));
        QStringList values;
        for (int i = 1; i <= rows; ++i)
            values << QStringLiteral("(%1, %2)").arg(i).arg(i * 10);
        const QString insert =
            QStringLiteral("INSERT INTO T (Id, V) VALUES ") + values.join(QStringLiteral(", "));
        QCOMPARE(c.exec(insert), qint64(rows));
        QVERIFY_THROWS_EXCEPTION(Error, c.exec(insert));
        const Result r = c.query(QStringLiteral("SELECT COUNT(*), SUM(V) FROM T"));
        QCOMPARE(r.value(0, 0).toLongLong(), qint64(rows));
        QCOMPARE(r.value(0, 1).toLongLong(), qint64(rows) * (rows + 1) * 5);
    }
    // Many texts of different lengths, with NULLs between them, make a column's buffer grow
    // and move several times: every text still comes back as stored.
    void manyTextsReadBack()
    {
        NV_TEST_DATABASE(db);
        Connection &c = db.connection();
        c.exec(QStringLiteral("CREATE TABLE T (Id INTEGER, V VARCHAR(200))"));
        const auto textOf = [](int i) {
            return i % 7 == 3
                       ? QString()
                       : QStringLiteral("صنف %1 ").arg(i) + QString(i % 37, QChar(u'a' + i % 26));
        };
        c.begin();
        for (int i = 0; i < 3000; ++i)
            c.exec(QStringLiteral("INSERT INTO T VALUES (?, ?)"),
                   {i, textOf(i).isNull() ? QVariant() : QVariant(textOf(i))});
        c.commit();
        const Result r = c.query(QStringLiteral("SELECT V FROM T ORDER BY Id"));
        QCOMPARE(r.rowCount(), 3000);
        for (int i = 0; i < 3000; ++i) {
            const QString want = textOf(i);
            QCOMPARE(r.isNull(i, 0), want.isNull());
            QCOMPARE(r.text(i, 0), want);
        }
    }

    // Typed parameters (the resolver's) store and find what the same QVariant parameters do,
    // on each engine; texts and bytes are bound from where they lie.
    void typedParameters_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("integer") << QStringLiteral("I")
                                 << QVariant::fromValue<qlonglong>(-5000000000);
        QTest::newRow("money") << QStringLiteral("M")
                               << QVariant::fromValue(Currency::fromRaw(-12345678901));
        QTest::newRow("real") << QStringLiteral("R") << QVariant(0.125);
        QTest::newRow("arabic text")
            << QStringLiteral("S") << QVariant(QStringLiteral("سكر 'ممتاز'"));
        QTest::newRow("empty text") << QStringLiteral("S") << QVariant(QStringLiteral(""));
        QTest::newRow("bytes") << QStringLiteral("B") << QVariant(QByteArray("\x00\x01\xff", 3));
        QTest::newRow("empty bytes") << QStringLiteral("B") << QVariant(QByteArray(""));
        QTest::newRow("null") << QStringLiteral("S") << QVariant();
    }
    void typedParameters()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        NV_TEST_DATABASE(db);
        Connection &c = db.connection();
        const Dialect sql(c.engine());
        c.exec(QStringLiteral("CREATE TABLE T (Id INTEGER, I BIGINT, M ") + sql.moneyType()
               + QStringLiteral(", R FLOAT, S VARCHAR(50), B ") + sql.blobType()
               + QStringLiteral(")"));
        // The value as its typed parameter; a text as UTF-16 little-endian bytes, kept here.
        QByteArray units;
        TypedParam p;
        switch (value.isValid() ? value.metaType().id() : QMetaType::UnknownType) {
        case QMetaType::UnknownType:
            break;
        case QMetaType::LongLong:
            p = TypedParam::fromInteger(value.toLongLong());
            break;
        case QMetaType::Double:
            p = TypedParam::fromReal(value.toDouble());
            break;
        case QMetaType::QString:
            for (const QChar ch : value.toString())
                units += char(ch.unicode() & 0xff), units += char(ch.unicode() >> 8);
            p = TypedParam::fromUtf16le(QByteArrayView(units.constData(), units.size()));
            break;
        case QMetaType::QByteArray:
            units = value.toByteArray();
            p = TypedParam::fromBytes(units);
            break;
        default:
            p = TypedParam::fromMoney(value.value<Currency>());
            break;
        }
        const QString insert =
            QStringLiteral("INSERT INTO T (Id, ") + column + QStringLiteral(") VALUES (?, ?)");
        const TypedParam typed[] = {TypedParam::fromInteger(1), p};
        QCOMPARE(c.execTyped(insert, typed), 1);
        c.exec(insert, {2, value});
        const Result r =
            c.query(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM T ORDER BY Id"));
        QCOMPARE(r.rowCount(), 2);
        QCOMPARE(r.isNull(0, 0), !value.isValid());
        QCOMPARE(r.value(0, 0), r.value(1, 0));
        if (!value.isValid())
            return;
        // The same parameter finds both rows again.
        const Result found = c.queryTyped(QStringLiteral("SELECT Id FROM T WHERE ") + column
                                              + QStringLiteral(" = ? ORDER BY Id"),
                                          std::span(&p, 1));
        QCOMPARE(found.rowCount(), 2);
    }

    void placeholdersAndLiterals()
    {
        NV_TEST_DATABASE(db);
        Connection &c = db.connection();
        const Dialect sql(c.engine());
        // A '?' inside a literal, a quoted name or a comment is text, not a parameter.
        const Result r =
            c.query(QStringLiteral("SELECT '?' AS \"q?\", ? AS p /* ? */"), {QStringLiteral("x")});
        QCOMPARE(r.value(0, 0).toString(), QStringLiteral("?"));
        QCOMPARE(r.value(0, 1).toString(), QStringLiteral("x"));
        // A numbered placeholder binds one value wherever it stands; a bare '?' after numbered
        // ones takes the number after the highest.
        const Result n = c.query(QStringLiteral("SELECT ?2 AS a, ?1 AS b, ?2 AS c, ? AS d"),
                                 {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
        QCOMPARE(n.texts(0) + n.texts(1) + n.texts(2) + n.texts(3),
                 QStringList({"y", "x", "y", "z"}));

        for (const QString &text : {QStringLiteral("O'Neil"), QStringLiteral("a\\b''c"),
                                    QStringLiteral("محمد 'الأول'"), QString()}) {
            const Result q = c.query(QStringLiteral("SELECT ") + sql.quoteLiteral(text));
            QCOMPARE(q.value(0, 0).toString(), text);
        }
        QCOMPARE(c.query(QStringLiteral("SELECT ")
                         + sql.literal(QVariant::fromValue(Currency::fromRaw(-15))))
                     .value(0, 0)
                     .value<Currency>(),
                 Currency::fromRaw(-15));
        c.exec(QStringLiteral("CREATE TABLE Odd_Name (Col_A INTEGER)"));
        c.exec(QStringLiteral("INSERT INTO ") + sql.quoteIdentifier(QStringLiteral("Odd_Name"))
               + QStringLiteral(" VALUES (1)"));
        QCOMPARE(c.query(QStringLiteral("SELECT COUNT(*) FROM Odd_Name")).value(0, 0).toInt(), 1);

        const int before = QDate::currentDate().toString(u"yyyyMMdd").toInt();
        const int today = c.query(QStringLiteral("SELECT ") + sql.today()).value(0, 0).toInt();
        const int after = QDate::currentDate().toString(u"yyyyMMdd").toInt();
        QVERIFY(today == before || today == after);

        QVERIFY_THROWS_EXCEPTION(Error, c.query(QStringLiteral("SELECT * FROM No_Such_Table")));
        try {
            c.exec(QStringLiteral("SELEC 1"));
            QFAIL("no error");
        } catch (const Error &e) {
            QVERIFY(!e.message().isEmpty());
        }
    }

    // A typed search as a LIKE pattern: the characters named as wildcards stand for any text
    // (or one character), every other one, the escape character included, only for itself.
    void likePatterns_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("wildcards");
        QTest::addColumn<QString>("matched");
        const QString wild = Dialect::likeWildcards.toString();
        QTest::newRow("percent as itself") << "a%b" << QString() << "1";
        QTest::newRow("underscore as itself") << "a_b" << QString() << "3";
        QTest::newRow("backslash as itself") << "a\\b" << QString() << "4";
        QTest::newRow("star as itself") << "a*b" << QString() << "6";
        QTest::newRow("star for any text") << "a*b"
                                           << "*"
                                           << "1,2,3,4,5,6";
        QTest::newRow("percent kept") << "a%b"
                                      << "*%"
                                      << "1,2,3,4,5,6";
        QTest::newRow("underscore kept") << "a_b" << wild << "1,2,3,4,6";
        QTest::newRow("backslash beside kept wildcards") << "a\\*" << wild << "4";
    }
    void likePatterns()
    {
        QFETCH(QString, typed);
        QFETCH(QString, wildcards);
        QFETCH(QString, matched);
        NV_TEST_DATABASE(db);
        Connection &c = db.connection();
        const Dialect sql(c.engine());
        c.exec(QStringLiteral("CREATE TABLE T (Id INTEGER, V VARCHAR(10))"));
        const QStringList values = {"a%b", "axb", "a_b", "a\\b", "ab", "a*b"};
        for (qsizetype i = 0; i < values.size(); ++i)
            c.exec(QStringLiteral("INSERT INTO T VALUES (?, ?)"), {int(i + 1), values[i]});
        const auto ids = [&c](const QString &condition) {
            const Result r = c.query(QStringLiteral("SELECT Id FROM T WHERE ") + condition
                                     + QStringLiteral(" ORDER BY Id"));
            QStringList found;
            for (int row = 0; row < r.rowCount(); ++row)
                found << r.text(row, 0);
            return found.join(u',');
        };
        QCOMPARE(ids(QStringLiteral("V LIKE ")
                     + sql.quoteLiteral(Dialect::likePattern(typed, wildcards))
                     + Dialect::likeEscape()),
                 matched);
        // Found anywhere in the text, every typed character as itself.
        QCOMPARE(ids(sql.likeCondition(QStringLiteral("V"), QStringLiteral("\\"), true, true)),
                 QStringLiteral("4"));
        QCOMPARE(ids(sql.likeCondition(QStringLiteral("V"), QStringLiteral("%"), true, false)),
                 QStringLiteral(""));
        QCOMPARE(ids(sql.likeCondition(QStringLiteral("V"), QStringLiteral("a_"), false, true)),
                 QStringLiteral("3"));
    }

    void transactions()
    {
        NV_TEST_DATABASE(db);
        Connection &c = db.connection();
        c.exec(QStringLiteral("CREATE TABLE T (Id INTEGER)"));
        auto count = [&] {
            return c.query(QStringLiteral("SELECT COUNT(*) FROM T")).value(0, 0).toInt();
        };
        c.begin();
        c.exec(QStringLiteral("INSERT INTO T VALUES (1)"));
        c.begin();
        c.exec(QStringLiteral("INSERT INTO T VALUES (2)"));
        QCOMPARE(c.transactionDepth(), 2);
        c.rollback();
        c.begin();
        c.exec(QStringLiteral("INSERT INTO T VALUES (3)"));
        c.commit();
        c.commit();
        QVERIFY(!c.inTransaction());
        QCOMPARE(count(), 2);

        {
            Transaction t(c);
            c.exec(QStringLiteral("INSERT INTO T VALUES (4)"));
        } // not committed: rolled back
        QCOMPARE(count(), 2);

        // A second connection sees only committed rows.
        auto other = db.openConnection();
        c.begin();
        c.exec(QStringLiteral("INSERT INTO T VALUES (5)"));
        QCOMPARE(other->query(QStringLiteral("SELECT COUNT(*) FROM T")).value(0, 0).toInt(), 2);
        c.commit();
        QCOMPARE(other->query(QStringLiteral("SELECT COUNT(*) FROM T")).value(0, 0).toInt(), 3);
        QVERIFY_THROWS_EXCEPTION(Error, c.commit());
    }

    void insertIds()
    {
        NV_TEST_DATABASE(db);
        Connection &c = db.connection();
        c.exec(
            QStringLiteral("CREATE TABLE Docs (Doc_id INTEGER PRIMARY KEY, Remarks VARCHAR(20))"));
        const Result r = c.query(
            QStringLiteral("INSERT INTO Docs (Doc_id, Remarks) VALUES (?, ?) RETURNING Doc_id"),
            {41, QStringLiteral("x")});
        QCOMPARE(r.value(0, 0).toInt(), 41);
        QCOMPARE(r.rowCount(), 1);
        QStringList tables = c.tables();
        QVERIFY(tables.contains(QStringLiteral("docs"), Qt::CaseInsensitive));
        QCOMPARE(c.columnNames(QStringLiteral("DOCS")).join(u',').toLower(),
                 QStringLiteral("doc_id,remarks"));
        QVERIFY(c.columnNames(QStringLiteral("Nothing")).isEmpty());
    }

    void bulkCopy()
    {
        NV_TEST_DATABASE(db);
        Connection &c = db.connection();
        createItems(c);
        const QStringList columns = {QStringLiteral("Item_id"), QStringLiteral("Name_a"),
                                     QStringLiteral("Price"), QStringLiteral("Photo")};
        const QString awkward = QStringLiteral("tab\there\nline\\back \\N عربي");
        {
            auto w = c.bulkWriter(QStringLiteral("Items"), columns);
            w->addRow({1, QStringLiteral("one"), QVariant(), QVariant()});
        } // dropped unfinished: nothing written
        QCOMPARE(c.query(QStringLiteral("SELECT COUNT(*) FROM Items")).value(0, 0).toInt(), 0);

        auto w = c.bulkWriter(QStringLiteral("Items"), columns);
        Currency total;
        for (int i = 1; i <= 1000; ++i) {
            const Currency price = Currency::fromRaw(i * 12345 + 1);
            total += price;
            w->addRow({i, i == 500 ? awkward : QStringLiteral("n%1").arg(i),
                       QVariant::fromValue(price),
                       i == 7 ? QVariant(QByteArray("\x00\t\\", 3)) : QVariant()});
        }
        w->finish();
        QVERIFY(!c.inTransaction());
        const Result r = c.query(QStringLiteral("SELECT COUNT(*), SUM(Price) FROM Items"));
        QCOMPARE(r.value(0, 0).toInt(), 1000);
        QCOMPARE(r.value(0, 1).value<Currency>(), total);
        QCOMPARE(c.query(QStringLiteral("SELECT Name_a FROM Items WHERE Item_id = 500"))
                     .value(0, 0)
                     .toString(),
                 awkward);
        QCOMPARE(c.query(QStringLiteral("SELECT Photo FROM Items WHERE Item_id = 7"))
                     .value(0, 0)
                     .toByteArray(),
                 QByteArray("\x00\t\\", 3));
    }

    void postgresReconnects()
    {
        norvane::test::TestDatabase db(Engine::PostgreSQL);
        if (db.shouldSkip())
            QSKIP(qPrintable(db.problem()));
        QVERIFY2(db.isOpen(), qPrintable(db.problem()));
        Connection &c = db.connection();
        const int pid = c.query(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0).toInt();
        auto admin = db.openConnection();
        admin->query(QStringLiteral("SELECT pg_terminate_backend(?, 5000)"), {pid});
        // The statement that meets the dropped connection fails; the next one reconnects.
        QVERIFY_THROWS_EXCEPTION(Error, c.query(QStringLiteral("SELECT 1")));
        QCOMPARE(c.query(QStringLiteral("SELECT 2")).value(0, 0), QVariant(2));
    }

    // Transaction statements may travel with the next statement: savepoints that nothing ran
    // inside, a failure inside a savepoint and a commit after a failure inside an inner level
    // all leave the connection as the levels say.
    void transactionStatementsWithTheNext()
    {
        NV_TEST_DATABASE(db);
        Connection &c = db.connection();
        c.exec(QStringLiteral("CREATE TABLE T (Id INTEGER NOT NULL)"));
        const auto count = [&] {
            return c.query(QStringLiteral("SELECT COUNT(*) FROM T")).value(0, 0).toInt();
        };
        // Empty levels.
        c.begin();
        c.commit();
        c.begin();
        c.rollback();
        c.begin();
        c.begin();
        c.begin();
        c.commit();
        c.rollback();
        c.exec(QStringLiteral("INSERT INTO T VALUES (1)"));
        c.commit();
        QCOMPARE(count(), 1);

        // A failing statement in a savepoint: the savepoint undoes it, the rest commits.
        c.begin();
        c.exec(QStringLiteral("INSERT INTO T VALUES (2)"));
        c.begin();
        QVERIFY_THROWS_EXCEPTION(Error, c.exec(QStringLiteral("INSERT INTO T VALUES (NULL)")));
        c.rollback();
        c.begin();
        c.exec(QStringLiteral("INSERT INTO T VALUES (3)"));
        c.commit();
        c.commit();
        QVERIFY(!c.inTransaction());
        QCOMPARE(count(), 3);

        // A failure left inside an inner level that is then released: PostgreSQL refuses the
        // commit and keeps nothing of the transaction (SQLite keeps the rest); either way the
        // connection works on.
        c.begin();
        c.exec(QStringLiteral("INSERT INTO T VALUES (4)"));
        c.begin();
        try {
            c.exec(QStringLiteral("INSERT INTO T VALUES (NULL)"));
        } catch (const Error &) {
        }
        try {
            c.commit(); // the inner level
        } catch (const Error &) {
        }
        const bool pg = c.engine() == Engine::PostgreSQL;
        if (pg)
            QVERIFY_THROWS_EXCEPTION(Error, c.commit());
        else
            c.commit();
        QVERIFY(!c.inTransaction());
        QCOMPARE(count(), pg ? 3 : 4);
        c.begin();
        c.exec(QStringLiteral("INSERT INTO T VALUES (5)"));
        c.commit();
        QCOMPARE(count(), pg ? 4 : 5);
    }

    // A script's statements run in order under the client's rules, as one exec() each; when
    // one fails or the filter refuses it, its index is known, taking the savepoint back leaves
    // none of them, and the transaction and the client's role and path work on.
    void scriptStatementsInOrder_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<int>("failedAt");
        QTest::addColumn<QStringList>("ids");
        const QString one = QStringLiteral("INSERT INTO T VALUES (1)");
        const QString two = QStringLiteral("INSERT INTO T VALUES (2)");
        const QString bad = QStringLiteral("INSERT INTO T VALUES (NULL)");
        const QString times = QStringLiteral("UPDATE T SET Id = Id * 10");
        QTest::newRow("all run, in order")
            << QStringList{one, times, two} << -1 << QStringList{"2", "10", "99"};
        QTest::newRow("the first fails") << QStringList{bad, one, two} << 0 << QStringList{"99"};
        QTest::newRow("a middle one fails")
            << QStringList{one, bad, two} << 1 << QStringList{"99"};
        QTest::newRow("the last fails") << QStringList{one, two, bad} << 2 << QStringList{"99"};
        QTest::newRow("the filter refuses one")
            << QStringList{one, QStringLiteral("SET search_path = public"), two} << 1
            << QStringList{"99"};
        // A long text (a kilobyte and more of a list) that writes one row of `value`: such a
        // text travels alone, after the statements waiting before it.
        const auto longText = [](const char *value) {
            QStringList list;
            for (int n = 1; n <= 300; ++n)
                list << QString::number(n);
            return QStringLiteral("INSERT INTO T SELECT %1 WHERE 1 IN (%2)")
                .arg(QLatin1String(value), list.join(QStringLiteral(", ")));
        };
        QTest::newRow("a long one alone")
            << QStringList{longText("3")} << -1 << QStringList{"3", "99"};
        QTest::newRow("a long last one after the others")
            << QStringList{one, times, longText("3")} << -1 << QStringList{"3", "10", "99"};
        QTest::newRow("a middle one fails before a long last one")
            << QStringList{one, bad, longText("3")} << 1 << QStringList{"99"};
        QTest::newRow("the one before a long last one fails")
            << QStringList{one, two, bad, longText("3")} << 2 << QStringList{"99"};
        QTest::newRow("a long last one fails")
            << QStringList{one, two, longText("NULL")} << 2 << QStringList{"99"};
        QTest::newRow("the filter refuses one before a long last one")
            << QStringList{one, QStringLiteral("SET search_path = public"), longText("3")} << 1
            << QStringList{"99"};
    }
    void scriptStatementsInOrder()
    {
        QFETCH(QStringList, statements);
        QFETCH(int, failedAt);
        QFETCH(QStringList, ids);
        NV_TEST_DATABASE(db);
        Connection &c = db.connection();
        const bool pg = c.engine() == Engine::PostgreSQL;
        c.exec(QStringLiteral("CREATE TABLE T (Id INTEGER NOT NULL)"));
        ClientRules rules;
        rules.administrator = true;
        QString table = QStringLiteral("T");
        if (pg) {
            rules.role = c.query(QStringLiteral("SELECT current_user")).value(0, 0).toString();
            // The client's T is another schema's: each statement resolves under his path.
            c.exec(QStringLiteral("CREATE SCHEMA nv_alt"));
            c.exec(QStringLiteral("CREATE TABLE nv_alt.T (Id INTEGER NOT NULL)"));
            rules.searchPath = QStringLiteral("nv_alt, public");
            table = QStringLiteral("nv_alt.T");
        }
        {
            ClientSqlScope scope(c, rules);
            c.begin();
            c.begin();
            qsizetype failed = -2;
            try {
                c.execAll(statements, &failed);
                c.commit();
            } catch (const Error &) {
                c.rollback();
            }
            QCOMPARE(failed, qsizetype(failedAt));
            c.exec(QStringLiteral("INSERT INTO T VALUES (99)"));
            c.commit();
        }
        QCOMPARE(
            c.query(QStringLiteral("SELECT Id FROM ") + table + QStringLiteral(" ORDER BY Id"))
                .texts(0),
            ids);
        if (pg) {
            QCOMPARE(c.query(QStringLiteral("SELECT COUNT(*) FROM public.T")).value(0, 0).toInt(),
                     0);
            c.exec(QStringLiteral("DROP SCHEMA nv_alt CASCADE"));
        }
    }

    // A deferred transaction holds no lock until its first statement: another connection
    // writes meanwhile; levels that nothing ran inside come and go; from the first statement on
    // it is an ordinary transaction (on SQLite holding the write lock until it ends).
    void deferredBeginWaitsForItsFirstStatement()
    {
        NV_TEST_DATABASE(db);
        Connection &c = db.connection();
        c.exec(QStringLiteral("CREATE TABLE T (Id INTEGER NOT NULL)"));
        ConnectParams params = db.params();
        params.busyTimeoutMs = 0;
        const std::unique_ptr<Connection> other = Connection::open(params);
        const auto ids = [&] {
            return c.query(QStringLiteral("SELECT Id FROM T ORDER BY Id")).texts(0);
        };
        c.beginDeferred();
        c.begin();
        c.begin();
        c.commit();
        c.rollback();
        other->exec(QStringLiteral("INSERT INTO T VALUES (1)"));
        c.rollback();
        QVERIFY(!c.inTransaction());

        c.beginDeferred();
        c.begin();
        other->exec(QStringLiteral("INSERT INTO T VALUES (2)"));
        c.exec(QStringLiteral("INSERT INTO T VALUES (3)"));
        if (c.engine() == Engine::SQLite)
            QVERIFY_THROWS_EXCEPTION(Error,
                                     other->exec(QStringLiteral("INSERT INTO T VALUES (9)")));
        c.rollback(); // the savepoint: 3 is undone
        c.exec(QStringLiteral("INSERT INTO T VALUES (4)"));
        c.commit();
        QVERIFY(!c.inTransaction());
        QCOMPARE(ids(), (QStringList{"1", "2", "4"}));
        other->exec(QStringLiteral("INSERT INTO T VALUES (5)"));

        c.beginDeferred();
        c.exec(QStringLiteral("INSERT INTO T VALUES (6)"));
        c.rollback();
        QCOMPARE(ids(), (QStringList{"1", "2", "4", "5"}));
    }

    // Client statements run under the rules' role, set only when it must change: a rollback
    // that undoes a SET ROLE, a failed commit and a new connection all set it again; texts run
    // again are prepared per role and search path.
    void postgresClientRole()
    {
        norvane::test::TestDatabase db(Engine::PostgreSQL);
        if (db.shouldSkip())
            QSKIP(qPrintable(db.problem()));
        QVERIFY2(db.isOpen(), qPrintable(db.problem()));
        Connection &c = db.connection();
        const QString client = QStringLiteral("nv_test_client");
        c.exec(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname ="
                              " 'nv_test_client') THEN CREATE ROLE nv_test_client NOLOGIN; END IF;"
                              " EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL;"
                              " END $$"));
        c.exec(QStringLiteral("GRANT nv_test_client TO CURRENT_USER"));
        c.exec(QStringLiteral("CREATE TABLE T (Id INTEGER)"));
        c.exec(QStringLiteral("CREATE SCHEMA nv_alt"));
        c.exec(QStringLiteral("CREATE TABLE nv_alt.T (Id INTEGER)"));
        c.exec(QStringLiteral("GRANT USAGE ON SCHEMA nv_alt TO nv_test_client"));
        c.exec(QStringLiteral("GRANT SELECT, INSERT ON T, nv_alt.T TO nv_test_client"));
        const auto user = [&] {
            return c.query(QStringLiteral("SELECT current_user")).value(0, 0).toString();
        };
        const QString login = user();
        const auto count = [&](const char *table) {
            ServerAuthorityScope own(c);
            return c.query(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table))
                .value(0, 0)
                .toInt();
        };
        const QString insert = QStringLiteral("INSERT INTO T (Id) VALUES (?)");
        for (int i = 0; i < 3; ++i)
            c.exec(insert, {i}); // the server's own: public.T, prepared on its second run

        ClientRules rules;
        rules.role = client;
        rules.searchPath = QStringLiteral("nv_alt, public");
        {
            ClientSqlScope scope(c, rules);
            QCOMPARE(user(), client);
            for (int i = 0; i < 3; ++i)
                c.exec(insert, {i}); // the same text resolves among the client's schemas
            QCOMPARE(count("nv_alt.T"), 3);
            QCOMPARE(count("public.T"), 3);
            QCOMPARE(user(), client);

            // The role set inside a savepoint is undone with it.
            c.begin();
            {
                ServerAuthorityScope own(c);
                QCOMPARE(user(), login);
            }
            c.begin();
            QCOMPARE(user(), client);
            c.rollback();
            QCOMPARE(user(), client);
            c.rollback();
            QCOMPARE(user(), client);

            // A commit that rolls back a failed transaction undoes the role set inside it.
            {
                ServerAuthorityScope own(c);
                QCOMPARE(user(), login);
            }
            c.begin();
            QCOMPARE(user(), client);
            QVERIFY_THROWS_EXCEPTION(Error,
                                     c.exec(QStringLiteral("INSERT INTO T (Id) VALUES ('x')")));
            QVERIFY_THROWS_EXCEPTION(Error, c.commit());
            QCOMPARE(user(), client);

            // A new connection starts with the login's role and no prepared statements.
            const int pid = c.query(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0).toInt();
            db.openConnection()->query(QStringLiteral("SELECT pg_terminate_backend(?, 5000)"),
                                       {pid});
            QVERIFY_THROWS_EXCEPTION(Error, user());
            QCOMPARE(user(), client);
            for (int i = 0; i < 3; ++i)
                c.exec(insert, {i});
            QCOMPARE(count("nv_alt.T"), 6);
        }
        QCOMPARE(user(), login);
        c.exec(insert, {9});
        QCOMPARE(count("public.T"), 4);
        c.exec(QStringLiteral("DROP SCHEMA nv_alt CASCADE"));
    }

    void sqliteFile()
    {
        norvane::test::TestDatabase db(Engine::SQLite);
        QVERIFY(db.isOpen());
        Connection &c = db.connection();
        QCOMPARE(c.query(QStringLiteral("PRAGMA journal_mode")).value(0, 0).toString(),
                 QStringLiteral("wal"));
        c.exec(QStringLiteral("CREATE TABLE T (Id INTEGER)"));
        const auto permissions = QFile(db.params().path).permissions();
        QCOMPARE(
            permissions
                & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
            QFile::Permissions());
        QVERIFY_THROWS_EXCEPTION(
            Error,
            Connection::open({Engine::SQLite, db.home().file(QStringLiteral("no/such/dir.db"))}));
        ConnectParams existing{Engine::SQLite, db.home().file(QStringLiteral("Data/none.db"))};
        existing.create = false;
        QVERIFY_THROWS_EXCEPTION(Error, Connection::open(existing));
        QVERIFY(!QFile::exists(existing.path));

        // An expression whose rows hold different kinds keeps each value as it is.
        Result r = c.query(QStringLiteral("SELECT CASE WHEN x = 1 THEN 5 WHEN x = 2 THEN 'b' "
                                          "ELSE 2.5 END FROM (SELECT 1 AS x UNION ALL SELECT 2 "
                                          "UNION ALL SELECT 3) ORDER BY x"));
        QCOMPARE(r.value(0, 0), QVariant(5));
        QCOMPARE(r.value(1, 0), QVariant(QStringLiteral("b")));
        QCOMPARE(r.value(2, 0).value<Currency>(), Currency::fromRaw(25000));
    }

    // A table with administrators' rows that another connection makes after a client's first
    // statement: its guard is made when a client statement first writes it, which then runs;
    // the administrators' row stays refused, whichever row is written first.
    void sqliteGuardsATableMadeLater_data()
    {
        QTest::addColumn<bool>("adminRowFirst");
        QTest::newRow("the client's row first") << false;
        QTest::newRow("the administrators' row first") << true;
    }

    void sqliteGuardsATableMadeLater()
    {
        QFETCH(bool, adminRowFirst);
        norvane::test::TestDatabase db(Engine::SQLite);
        QVERIFY(db.isOpen());
        Connection &c = db.connection();
        ClientRules rules;
        rules.adminRows.insert(QStringLiteral("settings"), {QStringLiteral("setting_id"), {2}});
        const ClientSqlScope scope(c, rules);
        QCOMPARE(c.query(QStringLiteral("SELECT 1")).value(0, 0).toInt(), 1);

        const std::unique_ptr<Connection> other = db.openConnection();
        other->exec(QStringLiteral("CREATE TABLE Settings (Setting_id INTEGER PRIMARY KEY,"
                                   " Setting_value VARCHAR(20))"));
        other->exec(QStringLiteral("INSERT INTO Settings VALUES (1, 'a'), (2, 'b')"));
        const auto write = [&](int row) {
            return c.exec(QStringLiteral("UPDATE Settings SET Setting_value = 'x'"
                                         " WHERE Setting_id = ")
                          + QString::number(row));
        };
        if (adminRowFirst)
            QVERIFY_THROWS_EXCEPTION(Error, write(2));
        QCOMPARE(write(1), 1);
        QVERIFY_THROWS_EXCEPTION(Error, write(2));
        QVERIFY_THROWS_EXCEPTION(Error, c.exec(QStringLiteral("DELETE FROM Settings")));
        QCOMPARE(other
                     ->query(QStringLiteral("SELECT Setting_value FROM Settings"
                                            " ORDER BY Setting_id"))
                     .texts(0),
                 QStringList({QStringLiteral("x"), QStringLiteral("b")}));
    }

    // Writes of a watched table are noted though its table was made after the client's first
    // statement, and again after a rollback took the notes' triggers with it.
    void sqliteWatchesATableMadeLaterAndAfterARollback()
    {
        norvane::test::TestDatabase db(Engine::SQLite);
        QVERIFY(db.isOpen());
        Connection &c = db.connection();
        ClientRules rules;
        rules.watchedRows.insert(QStringLiteral("pos_vouchers"), QStringLiteral("pos_id"));
        const ClientSqlScope scope(c, rules);
        QCOMPARE(c.query(QStringLiteral("SELECT 1")).value(0, 0).toInt(), 1);

        const std::unique_ptr<Connection> other = db.openConnection();
        other->exec(QStringLiteral("CREATE TABLE POS_Vouchers (Voucher_id INTEGER PRIMARY KEY,"
                                   " POS_id INTEGER)"));
        other->exec(QStringLiteral("INSERT INTO POS_Vouchers VALUES (1, 1), (2, 2)"));
        const auto touchedBy = [&](const QString &sql) {
            c.begin();
            c.exec(sql);
            QList<qint64> keys = c.touchedKeys(QStringLiteral("pos_vouchers"));
            std::sort(keys.begin(), keys.end());
            c.rollback();
            return keys;
        };
        const QString moveToThree =
            QStringLiteral("UPDATE POS_Vouchers SET POS_id = 3 WHERE Voucher_id = 2");
        QCOMPARE(touchedBy(moveToThree), QList<qint64>({2, 3}));
        QCOMPARE(touchedBy(moveToThree), QList<qint64>({2, 3}));
        QCOMPARE(touchedBy(QStringLiteral("DELETE FROM POS_Vouchers WHERE Voucher_id = 1")),
                 QList<qint64>({1}));
    }

    // The guard made inside a transaction that is rolled back (with everything the transaction
    // made) is made again.
    void sqliteGuardOutlivesARollback()
    {
        norvane::test::TestDatabase db(Engine::SQLite);
        QVERIFY(db.isOpen());
        Connection &c = db.connection();
        c.exec(QStringLiteral("CREATE TABLE Settings (Setting_id INTEGER PRIMARY KEY,"
                              " Setting_value VARCHAR(20))"));
        c.exec(QStringLiteral("INSERT INTO Settings VALUES (1, 'a'), (2, 'b')"));
        ClientRules rules;
        rules.adminRows.insert(QStringLiteral("settings"), {QStringLiteral("setting_id"), {2}});
        const ClientSqlScope scope(c, rules);
        c.begin();
        QCOMPARE(c.query(QStringLiteral("SELECT COUNT(*) FROM Settings")).value(0, 0).toInt(), 2);
        c.rollback();
        QVERIFY_THROWS_EXCEPTION(Error, c.exec(QStringLiteral("UPDATE Settings SET"
                                                              " Setting_value = 'x'"
                                                              " WHERE Setting_id = 2")));
        c.begin();
        QCOMPARE(c.exec(QStringLiteral("UPDATE Settings SET Setting_value = 'x'"
                                       " WHERE Setting_id = 1")),
                 1);
        c.rollback();
        QVERIFY_THROWS_EXCEPTION(Error, c.exec(QStringLiteral("DELETE FROM Settings")));
        QCOMPARE(c.query(QStringLiteral("SELECT Setting_value FROM Settings"
                                        " ORDER BY Setting_id"))
                     .texts(0),
                 QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    }
};

} // namespace dbdriver_test

NV_TEST_GUILESS_MAIN(dbdriver_test::tst_DbDriver)
#include "tst_dbdriver.moc"
