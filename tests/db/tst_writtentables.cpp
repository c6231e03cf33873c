// The tables a statement writes as the engine resolves its names (SQLite's authorizer,
// PostgreSQL's plan): quoted, escaped, aliased and qualified names count for the table they
// name, a view for its base table, a session's temporary tables apart, and nothing is run.
#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>

namespace writtentables_test {

using namespace norvane;
using namespace norvane::db;

// Each case creates the same small set of tables, asks writtenTables about one statement and
// compares the returned names and the temporary flag with the data row. A last count shows that
// the statement itself was not carried out.
class TestWrittenTables : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { norvane::test::addEngineRows(); }

    void resolvedTables_data()
    {
        QTest::addColumn<QString>("engines"); // "both", "sqlite" or "pg"
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<bool>("temporary");
        // Expected names are in lower case, while the tables are created as Cust_ledger and
        // Cash_ledger: the result does not keep the spelling of the statement or of the table.
        const QStringList cust{QStringLiteral("cust_ledger")};
        const QStringList cash{QStringLiteral("cash_ledger")};
        QTest::newRow("read") << "both"
                              << "SELECT * FROM Cust_ledger" << QStringList{} << false;
        QTest::newRow("plain") << "both"
                               << "DELETE FROM Cust_ledger WHERE 1 = 1" << cust << false;
        // PostgreSQL folds the unquoted name of the CREATE TABLE to lower case, and SQLite ignores
        // case in names, so the quoted lower-case name reaches the same table on both.
        QTest::newRow("double-quoted name") << "both"
                                            << "DELETE FROM \"cust_ledger\"" << cust << false;
        // SQLite accepts a string literal in single quotes where a name is expected; PostgreSQL
        // reports a syntax error.
        QTest::newRow("single-quoted name")
            << "sqlite"
            << "DELETE FROM 'Cust_ledger' WHERE 1=1" << cust << false;
        // The expected result is the table and not its alias x.
        QTest::newRow("quoted name with an alias")
            << "sqlite"
            << "UPDATE 'Cash_ledger' AS x SET End_debits = 999999" << cash << false;
        QTest::newRow("quoted insert with an alias")
            << "sqlite"
            << "INSERT INTO 'POS_Vouchers' AS v (POS_id, Trans_type) VALUES (1, 3)"
            << QStringList{QStringLiteral("pos_vouchers")} << false;
        QTest::newRow("qualified by the main schema")
            << "sqlite"
            << "DELETE FROM main.Cust_ledger" << cust << false;
        QTest::newRow("qualified by the public schema")
            << "pg"
            << "DELETE FROM public.cust_ledger" << cust << false;
        // The escape \0063 is the letter c, so the name reads cust_ledger once the engine has
        // decoded it.
        QTest::newRow("unicode-escaped name")
            << "pg"
            << "DELETE FROM U&\"\\0063ust_ledger\" WHERE true" << cust << false;
        // E'\'' is a string of one quote. A plain text scan that ignores the backslash would end
        // the string early, take the next quote as an opening one and see the DELETE as part of a
        // literal that closes at the quote in the trailing comment.
        QTest::newRow("behind an escaped quote")
            << "pg"
            << "WITH a AS (SELECT E'\\'' AS q), b AS (DELETE FROM cust_ledger RETURNING 1)"
               " SELECT 1 FROM a, b -- '"
            << cust << false;
        // The outer statement is a SELECT; the write stands inside the WITH clause, which
        // PostgreSQL allows.
        QTest::newRow("in a common table expression")
            << "pg"
            << "WITH d AS (DELETE FROM Cust_ledger RETURNING *) SELECT COUNT(*) FROM d" << cust
            << false;
        // PostgreSQL passes an update of a simple view on to its base table, so cash_ledger is
        // expected and not cash_view. SQLite views take no updates without a trigger.
        QTest::newRow("through a view") << "pg"
                                        << "UPDATE Cash_view SET End_debits = 1" << cash << false;
        // The insert and the update of the conflict branch both write Cash_ledger, which is
        // expected in the list once.
        QTest::newRow("upsert") << "both"
                                << "INSERT INTO Cash_ledger (Id, End_debits) VALUES (1, 2)"
                                   " ON CONFLICT (Id) DO UPDATE SET End_debits = 3"
                                << cash << false;
        // A temporary table is reported through the flag alone and leaves the list empty.
        QTest::newRow("temporary table")
            << "both"
            << "INSERT INTO Scratch (a) VALUES (1)" << QStringList{} << true;
    }
    void resolvedTables()
    {
        QFETCH(QString, engines);
        QFETCH(QString, sql);
        QFETCH(QStringList, tables);
        QFETCH(bool, temporary);
        NV_TEST_DATABASE(db);
        Connection &c = db.connection();
        const bool pg = c.engine() == Engine::PostgreSQL;
        // A pg case on SQLite compares true with false and is skipped, as is an sqlite case on
        // PostgreSQL (false with true).
        if (engines != u"both" && (engines == u"pg") != pg)
            QSKIP("a case of the other engine");
        c.exec(QStringLiteral("CREATE TABLE Cust_ledger (Cust_id INTEGER)"));
        c.exec(QStringLiteral("CREATE TABLE Cash_ledger (Id INTEGER PRIMARY KEY, End_debits "
                              "INTEGER)"));
        c.exec(QStringLiteral("CREATE TABLE POS_Vouchers (POS_id INTEGER, Trans_type INTEGER)"));
        c.exec(QStringLiteral("CREATE VIEW Cash_view AS SELECT * FROM Cash_ledger"));
        // One row for the final count: a DELETE that was really run would leave 0.
        c.exec(QStringLiteral("INSERT INTO Cust_ledger VALUES (4)"));
        c.exec(QStringLiteral("CREATE TEMP TABLE Scratch (a INTEGER)"));
        bool wroteTemporary = false;
        QCOMPARE(c.writtenTables(sql, &wroteTemporary), tables);
        QCOMPARE(wroteTemporary, temporary);
        // Resolved, not run.
        QCOMPARE(c.query(QStringLiteral("SELECT COUNT(*) FROM Cust_ledger")).value(0, 0).toInt(),
                 1);
    }

    // A statement the engine cannot prepare is an error; inside a transaction the failure
    // leaves the transaction usable.
    void unprepared()
    {
        NV_TEST_DATABASE(db);
        Connection &c = db.connection();
        c.exec(QStringLiteral("CREATE TABLE Cust_ledger (Cust_id INTEGER)"));
        c.begin();
        // PostgreSQL refuses further statements in a transaction after an error, so the failure
        // must be contained for the next call to work.
        QVERIFY_THROWS_EXCEPTION(Error,
                                 c.writtenTables(QStringLiteral("DELETE FROM No_such_table")));
        QCOMPARE(c.writtenTables(QStringLiteral("DELETE FROM Cust_ledger")),
                 QStringList{QStringLiteral("cust_ledger")});
        c.exec(QStringLiteral("INSERT INTO Cust_ledger VALUES (1)"));
        c.commit();
        // The table was empty before the insert, so a count of 1 shows that both the insert and
        // the commit went through after the failure.
        QCOMPARE(c.query(QStringLiteral("SELECT COUNT(*) FROM Cust_ledger")).value(0, 0).toInt(),
                 1);
    }
};

} // namespace writtentables_test

NV_TEST_GUILESS_MAIN(writtentables_test::TestWrittenTables)
#include "tst_writtentables.moc"
