// The connection component on both engines: neutral answers, messages, next ids, scripts,
// record sets, the settings table and the dated error log.
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/db/SqlScript.h"
#include "library/generations/data/adoconn/Tk47AdoConnection.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QtTest/QtTest>

#include <thread>

namespace adoconnection_test {

using n47::Tk47AdoConnection;
using norvane::Currency;
using norvane::db::Engine;
using norvane::test::TestDatabase;

namespace {

// A component connected to the test database, with the program home set to the test's home.
std::unique_ptr<Tk47AdoConnection> component(const TestDatabase &db)
{
    // The home and the name are program-wide settings. They are set before the connection is
    // created, so whatever it does while opening already sees them; the name also begins the error
    // log's file name.
    n47::SetProgramHome(db.home().path());
    n47::SetAppName(QStringLiteral("NorvaneSvr"));
    auto conn = std::make_unique<Tk47AdoConnection>();
    conn->SetConnectParams(db.params());
    conn->Open();
    return conn;
}

QStringList errorLogLines()
{
    // Entries end in CR LF, so the split leaves an empty piece at the end, which is removed. A log
    // without entries thus gives an empty list, and a message with a line break of its own would
    // count as two lines.
    const QByteArray text = norvane::test::readFile(Tk47AdoConnection::ErrorLogFileName());
    QStringList lines = QString::fromUtf8(text).split(QStringLiteral("\r\n"));
    lines.removeAll(QString());
    return lines;
}

} // namespace

// Runs the connection component against real databases. Most tests take a database, open a
// component on it with component(), build their tables through Exec and then compare answers,
// ErrorMessage and the lines of the error log. Failures come in two kinds that the tests keep
// apart: some calls give a neutral answer and leave the reason in ErrorMessage, others throw.
class tst_AdoConnection : public QObject
{
    Q_OBJECT
    const norvane::test::ScopedGlobal<bool> m_direction{n47::IsRightToLeft, n47::SetRightToLeft,
                                                        false};

private slots:
    // Rows added in initTestCase_data are global: Qt Test repeats each test function, with each of
    // its own data rows, for each engine row.
    void initTestCase_data() { norvane::test::addEngineRows(); }
    // Resets the language before each test rather than after it, so a test that ended in Arabic
    // does not affect the next one.
    void init() { m_direction.set(false); }

    void closedConnectionAnswersNeutral()
    {
        Tk47AdoConnection c;
        QVERIFY(!c.Connected());
        // An invalid variant means there was no connection. With an open connection a lookup that
        // finds nothing gives the integer 0 instead.
        QVERIFY(!c.DLookup(QStringLiteral("T"), QStringLiteral("x"), QString()).isValid());
        QCOMPARE(c.DCount(QStringLiteral("T"), QString()), 0);
        QVERIFY(!c.DMax(QStringLiteral("T"), QStringLiteral("x"), QString()).isValid());
        QVERIFY(!c.DMin(QStringLiteral("T"), QStringLiteral("x"), QString()).isValid());
        // A closed connection gives the sum as the text "0", whereas an open one gives the integer
        // 0 when no row matches.
        QCOMPARE(c.DSum(QStringLiteral("T"), QStringLiteral("x"), QString()),
                 QVariant(QStringLiteral("0")));
        QVERIFY(!c.GetNextID(QStringLiteral("T"), QStringLiteral("x"), QString()).isValid());
        QVERIFY(!c.Exec(QStringLiteral("DELETE FROM T")));
        QVERIFY(!c.OpenRecordSet(QStringLiteral("SELECT 1")));
        QVERIFY(!c.TableExists(QStringLiteral("T")));
        QVERIFY(!c.FieldExists(QStringLiteral("T"), QStringLiteral("x")));
        // The caller's default comes back, so settings can be asked for before a connection
        // exists.
        QCOMPARE(c.ReadSetting(1, QStringLiteral("3.0.51")), QVariant(QStringLiteral("3.0.51")));
        // Filled beforehand to show that a failed lookup clears the slots and does not leave old
        // values in them.
        QVariantList values{1, 2};
        QVERIFY(!c.DLookup(QStringLiteral("SELECT 1, 2"), values));
        QVERIFY(!values.at(0).isValid());
        // Using a closed connection is not recorded as an error, so an empty ErrorMessage does not
        // mean that the calls worked.
        QVERIFY(c.ErrorMessage.isEmpty());
        QCOMPARE(c.SettingsTableName(), QStringLiteral("Settings"));
        QCOMPARE(c.TotalUsers(), 0);
    }

    void fixMySQLStatement()
    {
        Tk47AdoConnection c;
        const QString text = QStringLiteral("Select Count (*) From [dbo].[Items]");
        // The text passes through untouched until the database type is set to MySQL. No open
        // connection is needed for either case.
        QCOMPARE(c.FixMySQLStatement(text), text);
        c.SetAppDBType(n47::etMySQL_);
        // Four changes at once: lower case, no blank between count and its parenthesis, no
        // brackets and no dbo prefix.
        QCOMPARE(c.FixMySQLStatement(text), QStringLiteral("select count(*) from items"));
        // The function is also renamed, because plain dayname would be MySQL's built-in function,
        // which takes a date.
        QCOMPARE(c.FixMySQLStatement(QStringLiteral("Select dbo.DayName(1)")),
                 QStringLiteral("select daynames(1)"));
    }

    void splitScript_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");
        // Pieces are trimmed and blank ones dropped, so stray semicolons do not become empty
        // statements.
        QTest::newRow("empty pieces")
            << QStringLiteral("update A set x=1;;  ; update B set y=2")
            << QStringList{QStringLiteral("update A set x=1"), QStringLiteral("update B set y=2")};
        // Semicolons inside single or double quotes do not split, and the last statement needs no
        // semicolon after it.
        QTest::newRow("quoted") << QStringLiteral("insert into T values ('a;b', \"c;d\");x")
                                << QStringList{QStringLiteral("insert into T values ('a;b', "
                                                              "\"c;d\")"),
                                               QStringLiteral("x")};
        // A doubled quote stands for one quote inside the literal. The semicolon after it is
        // therefore still text, and only the one after the closing quote splits.
        QTest::newRow("doubled quote")
            << QStringLiteral("select 'it''s;';y")
            << QStringList{QStringLiteral("select 'it''s;'"), QStringLiteral("y")};
        // Semicolons in comments do not split either. The line comment ends at the line break, so
        // the semicolon on the next line counts; the comments themselves stay in the statements.
        QTest::newRow("comments") << QStringLiteral("a -- x;y\n;/* p;q */ b;")
                                  << QStringList{QStringLiteral("a -- x;y"),
                                                 QStringLiteral("/* p;q */ b")};
        QTest::newRow("blank") << QStringLiteral(" ; \n ;") << QStringList();
    }
    void splitScript()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, statements);
        QCOMPARE(norvane::db::splitSqlScript(script), statements);
    }

    void lookups()
    {
        NV_TEST_DATABASE(db);
        auto c = component(db);
        QVERIFY(c->Exec(
            QStringLiteral("CREATE TABLE Units (Unit_id INTEGER PRIMARY KEY, Name_a VARCHAR(50), "
                           "Name_e VARCHAR(50), Price ")
            + c->Sql().moneyType()
            + QStringLiteral(");"
                             "INSERT INTO Units VALUES (1, 'حبة', 'Piece', 1.5);"
                             "INSERT INTO Units VALUES (2, NULL, 'Box', 2.25);"
                             "INSERT INTO Units VALUES (3, 'كرتون', NULL, NULL)")));
        const QString units = QStringLiteral("Units");
        QCOMPARE(c->DLookup(units, QStringLiteral("Name_e"), QStringLiteral("Unit_id=1")),
                 QVariant(QStringLiteral("Piece")));
        // No row and NULL both give the integer 0.
        QCOMPARE(c->DLookup(units, QStringLiteral("Name_e"), QStringLiteral("Unit_id=9")),
                 QVariant(0));
        QCOMPARE(c->DLookup(units, QStringLiteral("Name_e"), QStringLiteral("Unit_id=3")),
                 QVariant(0));
        // Blank criteria: no Where clause.
        QCOMPARE(c->DCount(units, QStringLiteral("   ")), 3);
        QCOMPARE(c->DCount(units, QStringLiteral("Unit_id>1")), 2);
        // Currency keeps four decimals in an integer, so 1.5 + 2.25 = 3.75 is raw 37500. The NULL
        // price of row 3 is left out of the sum.
        QCOMPARE(c->DSum(units, QStringLiteral("Price"), QString()).value<Currency>(),
                 Currency::fromRaw(37500));
        // A sum over no rows is NULL in SQL and comes back as the integer 0, like a lookup without
        // a result.
        QCOMPARE(c->DSum(units, QStringLiteral("Price"), QStringLiteral("Unit_id>5")),
                 QVariant(0));
        QCOMPARE(c->DMax(units, QStringLiteral("Unit_id"), QString()), QVariant(3));
        QCOMPARE(c->DMin(units, QStringLiteral("Price"), QString()).value<Currency>(),
                 Currency::fromRaw(15000));

        QCOMPARE(c->NameLookup(units, QStringLiteral("Unit_id=3"), true, QStringLiteral("Name_a"),
                               QStringLiteral("Name_e")),
                 QStringLiteral("كرتون"));
        // The flag alone picks the field: true takes the first name, false the second. Row 3 has
        // no English name, and the answer is empty, not the Arabic name.
        QCOMPARE(c->NameLookup(units, QStringLiteral("Unit_id=3"), false, QStringLiteral("Name_a"),
                               QStringLiteral("Name_e")),
                 QString());
        // Field names are matched without regard to case, and the same field may be given for both
        // languages.
        QCOMPARE(c->NameLookup(units, QStringLiteral("Unit_id=1"), false, QStringLiteral("NAME_E"),
                               QStringLiteral("NAME_E")),
                 QStringLiteral("Piece"));
        // A missing name field is reported to the caller in the language, never as a box.
        norvane::test::PromptRecorder prompts;
        // Gives the text of the exception only if ErrorMessage holds the same text, otherwise an
        // empty string. One comparison thus checks that the call threw and that both texts agree.
        const auto nameLookupError = [&](bool rtl, const QString &a, const QString &e) {
            try {
                c->NameLookup(units, QString(), rtl, a, e);
            } catch (const n47::Exception &x) {
                return x.message() == c->ErrorMessage ? x.message() : QString();
            }
            return QString();
        };
        QCOMPARE(nameLookupError(false, QStringLiteral("Name_a"), QStringLiteral("Name_x")),
                 QStringLiteral("Either [Name_a] or [Name_e] field doesn't exist."));
        // Stays in force to the end of the test, so the calls below also run in Arabic.
        const norvane::test::ScopedGlobal language(n47::IsRightToLeft, n47::SetRightToLeft, true);
        QCOMPARE(nameLookupError(true, QStringLiteral("Name_x"), QStringLiteral("Name_e")),
                 QStringLiteral("ربما أحد أو كلا الحقلين [Name_a] و [Name_e] غير موجود."));

        // The size of the list says how many fields the caller expects; two slots match the two
        // fields selected.
        QVariantList values{QVariant(), QVariant()};
        QVERIFY(c->DLookup(QStringLiteral("SELECT Unit_id, Name_a FROM Units WHERE Unit_id = 3"),
                           values));
        QCOMPARE(values, (QVariantList{3, QStringLiteral("كرتون")}));
        QVariantList three{QVariant(), QVariant(), QVariant()};
        // Three slots for two fields are refused outright, and the two that would fit do not make
        // the call succeed.
        QVERIFY(!c->DLookup(QStringLiteral("SELECT Unit_id, Name_a FROM Units"), three));
        QCOMPARE(c->ErrorMessage,
                 QStringLiteral("DLookup: number of fields not the same as output array."));
        // Covers the missing name fields and the wrong slot count above: both are told to the
        // caller without a message box.
        QVERIFY(prompts.requests.isEmpty());
        // The list form answers false when no row is found, so here the caller can tell that from
        // a found 0.
        QVERIFY(
            !c->DLookup(QStringLiteral("SELECT Unit_id, Name_a FROM Units WHERE 1 = 0"), values));

        QVERIFY(c->TableExists(QStringLiteral("UNITS")));
        QVERIFY(!c->TableExists(QStringLiteral("Nothing")));
        QVERIFY(c->FieldExists(QStringLiteral("units"), QStringLiteral("NAME_A")));
        QVERIFY(!c->FieldExists(QStringLiteral("units"), QStringLiteral("Name_x")));
        // The missing name fields and the wrong slot count set ErrorMessage but add nothing to the
        // log.
        QVERIFY(errorLogLines().isEmpty());
    }
    void failuresAreLogged()
    {
        NV_TEST_DATABASE(db);
        auto c = component(db);
        // A missing table gives the same 0 as a missing row, so only ErrorMessage tells the two
        // apart.
        QCOMPARE(
            c->DLookup(QStringLiteral("No_Table"), QStringLiteral("x"), QStringLiteral("1=1")),
            QVariant(0));
        QVERIFY(!c->ErrorMessage.isEmpty());
        QStringList lines = errorLogLines();
        QCOMPARE(lines.size(), 1);
        // An entry is the message, a colon and the statement with its values replaced: the
        // criteria 1=1, wrapped in parentheses, become (?=?).
        QCOMPARE(lines.at(0),
                 c->ErrorMessage + QStringLiteral(":Select x From No_Table Where (?=?)"));
        // The log has one file per day. On 11 March 2024, for example, it would be
        // NorvaneSvr20240311.log.
        QCOMPARE(QFileInfo(Tk47AdoConnection::ErrorLogFileName()).fileName(),
                 QStringLiteral("NorvaneSvr") + QDate::currentDate().toString(u"yyyyMMdd")
                     + QStringLiteral(".log"));

        QVERIFY(!c->OpenRecordSet(QStringLiteral("SELECT * FROM No_Table")));
        lines = errorLogLines();
        QCOMPARE(lines.size(), 2);
        // ErrorMessage holds a line break before the statement, but the log has grown by just one
        // line, so the entry is written without that break.
        QVERIFY(c->ErrorMessage.endsWith(QStringLiteral("\r\nSELECT * FROM No_Table")));
        QVERIFY(lines.at(1).endsWith(QStringLiteral(":SELECT * FROM No_Table")));

        // A failed lookup inside a transaction leaves the transaction usable.
        QVERIFY(c->Exec(QStringLiteral("CREATE TABLE T (Id INTEGER)")));
        // The order matters: the failing count comes between BeginTrans and the insert. On an
        // engine that blocks a transaction after an error, such as PostgreSQL, the insert would
        // fail unless the lookup undid its own failure.
        c->BeginTrans();
        c->DCount(QStringLiteral("No_Table"), QString());
        c->Execute(QStringLiteral("INSERT INTO T VALUES (1)"));
        c->CommitTrans();
        QCOMPARE(c->DCount(QStringLiteral("T"), QString()), 1);
        // Execute throws where Exec returns false, so callers of Execute need a handler.
        QVERIFY_THROWS_EXCEPTION(norvane::db::Error, c->Execute(QStringLiteral("bad sql")));
    }

    void exec()
    {
        NV_TEST_DATABASE(db);
        auto c = component(db);
        // Exec takes a whole script. The value 'a;b' checks that it is split by the same quoting
        // rules as in splitScript, which the next lookup confirms.
        QVERIFY(c->Exec(QStringLiteral("CREATE TABLE A (x INTEGER, t VARCHAR(20)); "
                                       "CREATE TABLE B (y INTEGER); INSERT INTO A VALUES (0, "
                                       "'a;b'); INSERT INTO B VALUES (0)")));
        QCOMPARE(c->DLookup(QStringLiteral("A"), QStringLiteral("t"), QString()),
                 QVariant(QStringLiteral("a;b")));
        QVERIFY(c->Exec(QStringLiteral("update A set x=1;;  ; update B set y=2")));
        QCOMPARE(c->DLookup(QStringLiteral("A"), QStringLiteral("x"), QString()), QVariant(1));
        QCOMPARE(c->DLookup(QStringLiteral("B"), QStringLiteral("y"), QString()), QVariant(2));

        // All or nothing: the first statement is undone when the second fails.
        QVERIFY(!c->Exec(QStringLiteral("update A set x=5; update No_Table set y=3; "
                                        "update B set y=4")));
        // x is still 1 from the earlier script: the 5 was written and then rolled back.
        QCOMPARE(c->DLookup(QStringLiteral("A"), QStringLiteral("x"), QString()), QVariant(1));
        QCOMPARE(c->DLookup(QStringLiteral("B"), QStringLiteral("y"), QString()), QVariant(2));
        const QStringList lines = errorLogLines();
        QCOMPARE(lines.size(), 1);
        // Only the statement that failed is logged, not the whole script, and its value 3 appears
        // as a question mark.
        QCOMPARE(lines.at(0), c->ErrorMessage + QStringLiteral(":update No_Table set y=?"));

        // A failing first statement: the second is not run.
        QVERIFY(!c->Exec(QStringLiteral("update No_Table set y=3; update B set y=9")));
        QCOMPARE(c->DLookup(QStringLiteral("B"), QStringLiteral("y"), QString()), QVariant(2));
        // A script with nothing to run counts as a success.
        QVERIFY(c->Exec(QStringLiteral(" ; ")));
    }

    // The error log keeps a failing statement's shape, never the values it carried.
    void failuresLoggedWithoutValues_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("shape");
        // The doubled quote belongs to the literal, so the whole of 'pass''word' becomes one '?'.
        // Stopping at the first inner quote would leave the rest of the value in the log.
        QTest::newRow("text") << "update No_Table set Pass = 'pass''word' where Id = 'x'"
                              << "update No_Table set Pass = '?' where Id = '?'";
        // The sign stays and the number goes, and the 2 of Id2 is kept because it is part of a
        // name.
        QTest::newRow("numbers") << "update No_Table set y = -12.5 where Id2 = 7"
                                 << "update No_Table set y = -? where Id2 = ?";
        // Double quotes mark a name, which is kept. 3e5 is replaced as one number, and the comment
        // is dropped with its content, leaving two blanks at the end.
        QTest::newRow("quoted name, comment") << "update \"No_Table\" set y = 3e5 /* 4111 */"
                                              << "update \"No_Table\" set y = ?  ";
    }
    void failuresLoggedWithoutValues()
    {
        QFETCH(QString, sql);
        QFETCH(QString, shape);
        NV_TEST_DATABASE(db);
        auto c = component(db);
        // The rows fail because No_Table does not exist, so nothing else in the statements has to
        // be wrong.
        QVERIFY(!c->Exec(sql));
        const QStringList lines = errorLogLines();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.at(0), c->ErrorMessage + u':' + shape);
    }

    void nextId_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QVariant>("again");
        const QString text = QStringLiteral("VARCHAR(20)");
        const QString integer = QStringLiteral("INTEGER");
        const QString money = QStringLiteral("MONEY");
        auto row = [&](const char *name, const QString &type, const QStringList &keys,
                       const QVariant &expected, const QVariant &again) {
            QTest::addRow("%s", name) << type << keys << expected << again;
        };
        // The expected values are the answers of two calls in a row with no key written between
        // them, which is why the second is one higher.
        row("text empty", text, {}, QStringLiteral("1"), QStringLiteral("2"));
        row("text A9", text, {QStringLiteral("A9")}, QStringLiteral("A10"), QStringLiteral("A11"));
        // A key without digits at its end gets a 1 appended, while the A9 row has its trailing
        // number raised.
        row("text B", text, {QStringLiteral("B")}, QStringLiteral("B1"), QStringLiteral("B2"));
        // Numbers decide, not text order: as text "A5" sorts after "A19" and would lead to A6, but
        // the answer is A20.
        row("text A19", text, {QStringLiteral("A19"), QStringLiteral("A5")}, QStringLiteral("A20"),
            QStringLiteral("A21"));
        row("text digits", text, {QStringLiteral("9"), QStringLiteral("19")}, QStringLiteral("20"),
            QStringLiteral("21"));
        row("text A9 A10", text, {QStringLiteral("A9"), QStringLiteral("A10")},
            QStringLiteral("A11"), QStringLiteral("A12"));
        // 99 + 1 fills all three places, so 099 is followed by 100.
        row("text zeros", text, {QStringLiteral("007"), QStringLiteral("099")},
            QStringLiteral("100"), QStringLiteral("101"));
        row("integer empty", integer, {}, 1, 2);
        row("integer 41", integer, {QStringLiteral("41"), QStringLiteral("7")}, 42, 43);
        // The answer has the type of the column, so a money column gives a Currency and not an
        // integer.
        row("money 41", money, {QStringLiteral("41")},
            QVariant::fromValue(Currency::fromUnits(42)),
            QVariant::fromValue(Currency::fromUnits(43)));
    }
    void nextId()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, keys);
        QFETCH(QVariant, expected);
        QFETCH(QVariant, again);
        NV_TEST_DATABASE(db);
        auto c = component(db);
        // MONEY is only a marker in the table of rows, since the type's real name depends on the
        // engine and is known once a connection exists.
        if (type == QLatin1String("MONEY"))
            type = c->Sql().moneyType();
        QVERIFY(c->Exec(QStringLiteral("CREATE TABLE K (Code ") + type
                        + QStringLiteral(", Kind INTEGER)")));
        for (const QString &k : keys)
            c->Connection()->exec(QStringLiteral("INSERT INTO K VALUES (?, 1)"), {k});
        // A higher key of another kind. If GetNextID ignored its criteria, the answer would follow
        // 900 and not the keys of kind 1.
        c->Connection()->exec(
            QStringLiteral("INSERT INTO K VALUES (?, 2)"),
            {type == QLatin1String("INTEGER") ? QVariant(900) : QVariant(QStringLiteral("900"))});
        const QString table = QStringLiteral("K"), field = QStringLiteral("Code");
        const QString kind = QStringLiteral("Kind = 1");
        QCOMPARE(c->GetNextID(table, field, kind), expected);
        // Not written, and asked again (here by another session): never the same key twice.
        auto other = component(db);
        // K has not changed since the first call, so the higher key can only come from what
        // GetNextID itself recorded in the database, where the other session sees it.
        QCOMPARE(other->GetNextID(table, field, kind), again);
        QVERIFY(errorLogLines().isEmpty());
    }

    void nextIdErrors()
    {
        NV_TEST_DATABASE(db);
        auto c = component(db);
        QVERIFY(c->Exec(QStringLiteral("CREATE TABLE P (Photo ") + c->Sql().blobType()
                        + QStringLiteral(")")));
        // A column type that cannot be counted up gives an invalid variant and a log entry, while
        // a missing table, checked below, throws.
        QVERIFY(!c->GetNextID(QStringLiteral("P"), QStringLiteral("Photo"), QString()).isValid());
        QVERIFY(errorLogLines().join(u'\n').contains(
            QStringLiteral("GetNextID error: Unsupported field data type.:P.Photo")));
        QVERIFY_THROWS_EXCEPTION(norvane::db::Error, c->GetNextID(QStringLiteral("No_Table"),
                                                                  QStringLiteral("x"), QString()));

        // Keys handed out inside a transaction that is rolled back: the table of handed-out
        // keys goes with it, and the next call makes it again.
        QVERIFY(c->Exec(QStringLiteral("CREATE TABLE N (Id INTEGER)")));
        // Nothing is ever inserted into N, so the numbers depend on the handed-out keys alone: 1,
        // then 1 again after the rollback, then 2.
        c->BeginTrans();
        QCOMPARE(c->GetNextID(QStringLiteral("N"), QStringLiteral("Id"), QString()), QVariant(1));
        c->RollbackTrans();
        QCOMPARE(c->GetNextID(QStringLiteral("N"), QStringLiteral("Id"), QString()), QVariant(1));
        QCOMPARE(c->GetNextID(QStringLiteral("N"), QStringLiteral("Id"), QString()), QVariant(2));
    }

    // Two sessions asking for their first key at once on a database without the table of
    // handed-out keys: the second waits for the first one's table and gets the next key.
    void firstNextIdsAtOnce()
    {
        NV_TEST_DATABASE(db);
        auto first = component(db);
        QVERIFY(first->Exec(QStringLiteral("CREATE TABLE N (Id INTEGER)")));
        // The transaction stays open while the second session asks, so the first key and its table
        // are not yet committed.
        first->BeginTrans();
        QCOMPARE(first->GetNextID(QStringLiteral("N"), QStringLiteral("Id"), QString()),
                 QVariant(1));
        QVariant second;
        // The thread opens a connection of its own and shares none with the first session. It
        // writes second, which is read only after join().
        std::thread other([&] {
            auto c = component(db);
            second = c->GetNextID(QStringLiteral("N"), QStringLiteral("Id"), QString());
        });
        // Gives the thread time to reach GetNextID and wait there. If it is slower than this the
        // result is still 2, but the waiting is not exercised.
        QThread::msleep(300);
        // The commit has to come before join(): the thread waits for this transaction, so joining
        // first would leave each side waiting for the other.
        first->CommitTrans();
        other.join();
        QCOMPARE(second, QVariant(2));
        QVERIFY(errorLogLines().isEmpty());
    }

    void settings()
    {
        NV_TEST_DATABASE(db);
        auto c = component(db);
        QVERIFY(c->Exec(QStringLiteral(
            "CREATE TABLE Settings (Setting_id INTEGER NOT NULL, Setting_name VARCHAR(50), "
            "Setting_value VARCHAR(128), Dept_ID INTEGER DEFAULT 0, User_ID INTEGER DEFAULT 0, "
            "PRIMARY KEY (Setting_id, Dept_ID, User_ID))")));
        // A missing row is inserted with the default and an empty name.
        QCOMPARE(c->ReadSetting(1, QStringLiteral("3.0.51")), QVariant(QStringLiteral("3.0.51")));
        // This record set stays open through the saves below and shows their effect only after
        // Requery.
        auto row = c->OpenRecordSet(QStringLiteral("SELECT * FROM Settings WHERE Setting_id = 1"));
        QVERIFY(row);
        QCOMPARE(row->RecordCount(), 1);
        QCOMPARE(row->FieldByName(u"SETTING_VALUE").toString(), QStringLiteral("3.0.51"));
        QCOMPARE(row->FieldByName(u"setting_name").toString(), QString());
        // The name is filled by the next save; an existing name stays.
        c->SaveSetting(1, QStringLiteral("Version"), QStringLiteral("3.0.52"));
        c->SaveSetting(1, QStringLiteral("Other"), QStringLiteral("3.0.53"));
        row->Requery();
        QCOMPARE(row->FieldByName(u"Setting_name").toString(), QStringLiteral("Version"));
        QCOMPARE(row->FieldByName(u"Setting_value").toString(), QStringLiteral("3.0.53"));
        // A stored value wins over the default passed in.
        QCOMPARE(c->ReadSetting(1, QStringLiteral("x")), QVariant(QStringLiteral("3.0.53")));
        // An empty stored value gives the default.
        c->SaveSetting(5, QStringLiteral("BackupLastDate"), QString());
        // The default comes back as given, here an integer, whereas stored values are read back as
        // text.
        QCOMPARE(c->ReadSetting(5, 20260101), QVariant(20260101));
        c->SaveSetting(3, QStringLiteral("DoBackup"), true);
        // A boolean is stored as the text TRUE. A real boolean variant would print as "true", so
        // the comparison also shows that text comes back.
        QCOMPARE(c->ReadSetting(3, false).toString(), QStringLiteral("TRUE"));
        c->SaveSetting(6, QStringLiteral("Amount"), QVariant::fromValue(Currency::fromRaw(12345)));
        // Raw 12345 with four decimals is written as 1.2345.
        QCOMPARE(c->ReadSetting(6, 0).toString(), QStringLiteral("1.2345"));
        // Settings 1, 5, 3 and 6 have one row each: saving again updates the row and does not add
        // another.
        QCOMPARE(c->DCount(QStringLiteral("Settings"), QString()), 4);
        QVERIFY_THROWS_EXCEPTION(n47::Exception, row->FieldByName(u"Nothing"));

        c->SetSettingsTableName(QStringLiteral("No_Settings"));
        // Opening a missing settings table only leaves a message; the error is thrown when a
        // setting is read.
        c->OpenSettingsTable();
        QVERIFY(!c->ErrorMessage.isEmpty());
        QVERIFY_THROWS_EXCEPTION(norvane::db::Error, c->ReadSetting(1, 0));
    }

    void recordSets()
    {
        NV_TEST_DATABASE(db);
        auto c = component(db);
        QVERIFY(c->Exec(QStringLiteral("CREATE TABLE R (Id INTEGER, Name VARCHAR(9)); "
                                       "INSERT INTO R VALUES (1, 'One'); "
                                       "INSERT INTO R VALUES (2, 'Two')")));
        auto set = c->OpenRecordSet(QStringLiteral("SELECT Id, Name FROM R ORDER BY Id"));
        QVERIFY(set);
        QVERIFY(set->ReadOnly());
        // A new record set already stands on its first record, and record numbers start at 1.
        QCOMPARE(set->RecNo(), 1);
        QStringList names;
        for (set->First(); !set->Eof(); set->Next())
            names << set->FieldByName(u"NAME").toString();
        QCOMPARE(names, (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
        // The loop has run past the last record, where there is no current row, so a field gives
        // an invalid variant.
        QVERIFY(!set->Fields(0).isValid());
        // Locate ignores case in the field name and in the value, and works from the end position
        // the loop left behind. On success it moves to the record found, hence Id 2 below.
        QVERIFY(set->Locate(u"name", QStringLiteral("two")));
        QCOMPARE(set->Fields(0), QVariant(2));
        // Compared in lower case because engines differ in how they report the case of table
        // names.
        QCOMPARE(set->FieldDef(0).baseTable.toLower(), QStringLiteral("r"));

        c->Execute(QStringLiteral("INSERT INTO R VALUES (3, 'Three')"));
        // Refresh on the connection also rereads the record sets that are open, so the third row
        // shows up without a Requery on the set.
        c->Refresh();
        QCOMPARE(set->RecordCount(), 3);

        // The user counter: a second Open counts, a Close undoes one.
        c->Open();
        QCOMPARE(c->TotalUsers(), 2);
        c->Close();
        // One Close ends the connection although it was opened twice: the counter goes from 2 to
        // 1, not to 0.
        QCOMPARE(c->TotalUsers(), 1);
        QVERIFY(!c->Connected());
        // The record set outlives the connection as an object, but reading it again throws.
        QVERIFY_THROWS_EXCEPTION(norvane::db::Error, set->Requery());
    }
};

} // namespace adoconnection_test

NV_TEST_GUILESS_MAIN(adoconnection_test::tst_AdoConnection)
#include "tst_adoconnection.moc"
