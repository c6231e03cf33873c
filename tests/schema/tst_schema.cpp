// The schema as a new database has it, on both engines: tables, columns and types, keys and
// indexes, seed rows, case-insensitive names, the change-log triggers and the functions.
#include "server/foundation/schema/CreateSchema.h"
#include "tests/schema/ExpectedSchema.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDate>
#include <QRegularExpression>
#include <QtTest/QTest>

#include <memory>

namespace schema_test {

using namespace norvane;
using namespace Qt::StringLiterals;
using schema::Stage;

} // namespace schema_test
// The macro specialises a Qt template and has to stand at global scope, so the namespace is closed
// before it and opened again after it. It comes ahead of addStageRows(), which uses Stage as the
// type of a test data column.
Q_DECLARE_METATYPE(schema_test::schema::Stage)
namespace schema_test {

namespace {

// One line of the expected columns text, cut at '|' in the order table, name, type, null mark,
// default, flags. The flags decide at which stage the column exists and whether its type differs
// at the current one.
struct ExpectedColumn {
    QString table, name, type, defaultValue, flags;
    bool notNull = false;
};

// One line of the expected indexes text, in the order table, name, columns, kind, flags. The
// columns keep their order, because a key on (a, b) is not the same as one on (b, a).
struct ExpectedIndex {
    QString table, name, kind, flags;
    QStringList columns;
};

// Blank lines are dropped but blank fields are kept, so "a|b||" gives four fields. Callers index
// the fields directly: a column line needs at least six of them and an index line five, with the
// separators written out even where the last fields are blank.
QList<QStringList> rowsOf(const char *text)
{
    QList<QStringList> rows;
    for (const QString &line : QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts))
        rows << line.split(u'|');
    return rows;
}

// Whether an element with these flags exists at a stage.
bool existsAt(const QString &flags, Stage stage)
{
    // L is tested first and rules the element out at both stages, whatever other flags it has.
    if (flags.contains(u'L'))
        return false;
    // T and S mark what the script stage does not have yet, D what the current stage no longer
    // has. An element with none of these flags exists at both stages.
    if (stage == Stage::Script)
        return !flags.contains(u'T') && !flags.contains(u'S');
    return !flags.contains(u'D');
}

QList<ExpectedColumn> expectedColumns(Stage stage)
{
    QList<ExpectedColumn> list;
    for (const QStringList &r : rowsOf(test::expectedColumns)) {
        // The initialisers follow the order of the struct, not of the text: the default is field
        // 4, the flags field 5, and field 3 becomes true only for exactly "nn".
        ExpectedColumn c{r[0], r[1], r[2], r[4], r[5], r[3] == u"nn"};
        if (!existsAt(c.flags, stage))
            continue;
        // The digits after W are the width at the current stage: "W50" gives Varchar(50), while a
        // bare "W" converts to 0 and gives Varchar(254). The number must end the flags, since a
        // letter after the digits makes the conversion fail and gives 254 as well.
        if (const qsizetype w = c.flags.indexOf(u'W'); stage == Stage::Current && w >= 0) {
            const int length = c.flags.mid(w + 1).toInt();
            c.type = u"Varchar(%1)"_s.arg(length > 0 ? length : 254);
        }
        // Tested after W, so a column with both flags ends up as MONEY.
        if (stage == Stage::Current && c.flags.contains(u'M'))
            c.type = u"MONEY"_s;
        list << c;
    }
    return list;
}

QList<ExpectedIndex> expectedIndexes(Stage stage)
{
    QList<ExpectedIndex> list;
    for (const QStringList &r : rowsOf(test::expectedIndexes)) {
        // The kind is compared as text with what readIndexes() reports, so it must be one of
        // primary, unique, constraint or blank.
        ExpectedIndex i{r[0], r[1], r[3], r[4], r[2].split(u',')};
        if (existsAt(i.flags, stage))
            list << i;
    }
    return list;
}

// The type each engine reports for a type of the documentation.
QString engineType(db::Engine engine, const QString &type)
{
    // Splits a type into its name and up to two numbers: "DECIMAL(18,3)" gives DECIMAL, 18 and 3,
    // and "Varchar(15)" gives VARCHAR and 15 with no third part.
    static const QRegularExpression re(u"^(\\w+)(?:\\((\\d+)(?:,(\\d+))?\\))?$"_s);
    const auto m = re.match(type);
    const QString name = m.captured(1).toUpper();
    const QString n = m.captured(2);
    const bool pg = engine == db::Engine::PostgreSQL;
    // The three small types share one storage type on each engine, so the comparison cannot tell a
    // BIT column from a TINYINT one.
    if (name == u"SMALLINT" || name == u"TINYINT" || name == u"BIT")
        return pg ? u"smallint"_s : u"SMALLINT"_s;
    if (name == u"INTEGER")
        return pg ? u"integer"_s : u"INTEGER"_s;
    if (name == u"MONEY")
        return pg ? u"numeric(19,4)"_s : u"REAL"_s;
    if (name == u"FLOAT")
        return pg ? u"double precision"_s : u"FLOAT"_s;
    if (name == u"DECIMAL")
        return pg ? u"numeric(%1,%2)"_s.arg(n, m.captured(3))
                  : u"DECIMAL(%1,%2)"_s.arg(n, m.captured(3));
    if (name == u"TEXT")
        return pg ? u"citext"_s : u"TEXT"_s;
    // On PostgreSQL the width is part of the type's name, so Varchar(15) is expected as
    // ci_varchar_15 and each width is a type of its own. SQLite reports the declared text,
    // VARCHAR(15).
    if (name == u"VARCHAR" || name == u"NVARCHAR")
        return pg ? u"ci_varchar_"_s + n : u"VARCHAR(%1)"_s.arg(n);
    if (name == u"CHAR")
        return pg ? u"ci_char_"_s + n : u"CHAR(%1)"_s.arg(n);
    // A type not handled above becomes a text that no column reports, so the test fails with the
    // type's name in the message instead of passing over it.
    return u"unknown "_s + type;
}

// One column as the database reports it, brought to the same form on both engines so that it can
// be compared with an ExpectedColumn. The noCase field is filled on SQLite only.
struct ActualColumn {
    QString type, defaultValue;
    bool notNull = false;
    bool identity = false;
    bool noCase = false; // SQLite: declared COLLATE NOCASE
};
using ActualColumns = QMap<QString, QMap<QString, ActualColumn>>; // lower-case table, column

// Brings a default to its bare value, since the engines report it with casts, quotes or
// parentheses around it: "'-1'::integer" becomes -1 and "((0))" becomes 0.
QString normalizedDefault(QString d)
{
    d.remove(QRegularExpression(u"::[a-z_ ]+(\\(\\d+(,\\d+)?\\))?"_s));
    d.remove(u'\'');
    // Runs after the casts and quotes are gone, because a cast behind the closing parenthesis
    // would hide it from endsWith. Each pass takes off one pair: "((0))", then "(0)", then "0".
    while (d.startsWith(u'(') && d.endsWith(u')'))
        d = d.mid(1, d.size() - 2);
    return d;
}

// Reads all columns of the database into a map keyed by lower-case names, so lookups do not depend
// on the spelling an engine keeps. PostgreSQL answers with one catalogue query; SQLite is asked
// table by table.
ActualColumns readColumns(db::Connection &conn)
{
    ActualColumns all;
    if (conn.engine() == db::Engine::PostgreSQL) {
        // Attribute numbers below 1 are system columns, and dropped columns stay in the catalogue
        // with attisdropped set, so both are filtered out. The left join keeps columns without a
        // default, whose value then reads as an empty text.
        const db::Result r =
            conn.query(u"SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod),"
                       " a.attnotnull::int, pg_get_expr(d.adbin, d.adrelid), a.attidentity::text"
                       " FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid"
                       " JOIN pg_namespace s ON s.oid = c.relnamespace"
                       " LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum"
                       " WHERE s.nspname = 'public' AND c.relkind = 'r' AND a.attnum > 0"
                       " AND NOT a.attisdropped"_s);
        for (qsizetype i = 0; i < r.rowCount(); ++i) {
            ActualColumn c;
            c.type = r.value(i, 2).toString();
            c.notNull = r.value(i, 3).toInt() != 0;
            c.defaultValue = normalizedDefault(r.value(i, 4).toString());
            // The letter d stands for an identity generated by default, which still accepts a
            // given value. One generated always is reported as a and would not count here.
            c.identity = r.value(i, 5).toString() == u"d";
            all[r.value(i, 0).toString().toLower()][r.value(i, 1).toString().toLower()] = c;
        }
        return all;
    }
    for (const QString &table : conn.tables()) {
        const QString sql = conn.query(u"SELECT sql FROM sqlite_master WHERE name = ?"_s, {table})
                                .value(0, 0)
                                .toString();
        const db::Result r = conn.query(
            u"SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?)"_s, {table});
        for (qsizetype i = 0; i < r.rowCount(); ++i) {
            ActualColumn c;
            const QString name = r.value(i, 0).toString();
            c.type = r.value(i, 1).toString();
            c.notNull = r.value(i, 2).toInt() != 0;
            c.defaultValue = normalizedDefault(r.value(i, 3).toString());
            // A column's definition starts after the opening parenthesis or a comma and runs to
            // the next comma. The blank required after the name keeps Name from matching Name_a. A
            // type with a comma inside, such as DECIMAL(18,2), ends the match at that comma, so
            // what follows it is not seen.
            const QString definition =
                u"[(,]\\s*"_s + QRegularExpression::escape(name) + u"\\s[^,]*"_s;
            const QString own =
                QRegularExpression(definition, QRegularExpression::CaseInsensitiveOption)
                    .match(sql)
                    .captured(0);
            // Both searches are case-sensitive, so they rely on the generated SQL writing these
            // keywords in capitals.
            c.identity = own.contains(u"AUTOINCREMENT"_s);
            c.noCase = own.contains(u"COLLATE NOCASE"_s);
            all[table.toLower()][name.toLower()] = c;
        }
    }
    return all;
}

// One index or key as the database reports it. A blank kind is a plain index that allows
// duplicates.
struct ActualIndex {
    QString kind; // primary, unique, constraint or blank
    QStringList columns;
};
using ActualIndexes = QMap<QString, QMap<QString, ActualIndex>>; // lower-case table, index

QStringList lowered(const QStringList &list)
{
    QStringList l;
    for (const QString &s : list)
        l << s.toLower();
    return l;
}

// Reads the keys and indexes of all tables into a map keyed like that of readColumns(). Each
// engine's answers are reduced to the same four kinds, so keysAndIndexes() can mostly compare them
// without knowing the engine.
ActualIndexes readIndexes(db::Connection &conn)
{
    ActualIndexes all;
    if (conn.engine() == db::Engine::PostgreSQL) {
        // WITH ORDINALITY numbers the key columns so that the list keeps the index's own order. A
        // part that is an expression has column number 0 and finds no attribute, so it shows as
        // '(expression)'. The join to pg_constraint tells a unique constraint from a plain unique
        // index.
        const db::Result r = conn.query(
            u"SELECT t.relname, i.relname, ix.indisunique::int, ix.indisprimary::int,"
            " COALESCE(con.contype::text, ''), array_to_string(ARRAY("
            "   SELECT COALESCE(a.attname, '(expression)') FROM unnest(ix.indkey)"
            "   WITH ORDINALITY k(num, ord) LEFT JOIN pg_attribute a ON a.attrelid = t.oid"
            "   AND a.attnum = k.num ORDER BY k.ord),"
            " ',') FROM pg_index ix JOIN pg_class i ON i.oid = ix.indexrelid"
            " JOIN pg_class t ON t.oid = ix.indrelid JOIN pg_namespace s ON s.oid = t.relnamespace"
            " LEFT JOIN pg_constraint con ON con.conindid = ix.indexrelid AND con.contype = 'u'"
            " WHERE s.nspname = 'public'"_s);
        for (qsizetype i = 0; i < r.rowCount(); ++i) {
            ActualIndex x;
            // The order of the tests matters: the index behind a primary key or a unique
            // constraint is unique too, so testing for unique first would hide the other two.
            x.kind = r.value(i, 3).toInt()              ? u"primary"_s
                     : r.value(i, 4).toString() == u"u" ? u"constraint"_s
                     : r.value(i, 2).toInt()            ? u"unique"_s
                                                        : QString();
            x.columns = lowered(r.value(i, 5).toString().split(u','));
            all[r.value(i, 0).toString().toLower()][r.value(i, 1).toString().toLower()] = x;
        }
        return all;
    }
    for (const QString &table : conn.tables()) {
        const QString sql = conn.query(u"SELECT sql FROM sqlite_master WHERE name = ?"_s, {table})
                                .value(0, 0)
                                .toString();
        // The primary key: named in the table's text where it has a name.
        const db::Result pk = conn.query(
            u"SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"_s, {table});
        // The pk value is 0 for a column outside the key and otherwise its place in the key, so
        // sorting by it gives the key's order rather than the table's.
        if (!pk.isEmpty()) {
            ActualIndex x{u"primary"_s, {}};
            for (qsizetype i = 0; i < pk.rowCount(); ++i)
                x.columns << pk.value(i, 0).toString().toLower();
            // An unnamed key is stored as "(primary)". The parentheses keep it apart from names
            // found here, since the pattern takes only letters, digits and underscores.
            const auto m = QRegularExpression(u"CONSTRAINT (\\w+) PRIMARY KEY"_s).match(sql);
            all[table.toLower()][m.hasMatch() ? m.captured(1).toLower() : u"(primary)"_s] = x;
        }
        const db::Result list =
            conn.query(u"SELECT name, \"unique\", origin FROM pragma_index_list(?)"_s, {table});
        for (qsizetype i = 0; i < list.rowCount(); ++i) {
            const QString origin = list.value(i, 2).toString();
            // The key was already taken from the table's columns above. That source is needed
            // because a single INTEGER PRIMARY KEY is the row id itself and has no entry in the
            // index list.
            if (origin == u"pk")
                continue;
            ActualIndex x;
            // Origin u is a UNIQUE constraint in the table's definition; an index made by CREATE
            // INDEX has origin c and counts as unique only by its flag.
            x.kind = origin == u"u"             ? u"constraint"_s
                     : list.value(i, 1).toInt() ? u"unique"_s
                                                : QString();
            // The name is null for an expression, so it gets the same text as in the PostgreSQL
            // branch.
            const db::Result cols = conn.query(
                u"SELECT COALESCE(name, '(expression)') FROM pragma_index_info(?) ORDER BY seqno"_s,
                {list.value(i, 0)});
            for (qsizetype c = 0; c < cols.rowCount(); ++c)
                x.columns << cols.value(c, 0).toString().toLower();
            all[table.toLower()][list.value(i, 0).toString().toLower()] = x;
        }
    }
    return all;
}

// Gives a test one row per stage. The column must be called "stage", because the tests fetch it by
// that name.
void addStageRows()
{
    QTest::addColumn<Stage>("stage");
    QTest::addRow("script") << Stage::Script;
    QTest::addRow("current") << Stage::Current;
}

// The schema of a stage, built once per process and engine; a case gets a copy of it.
const test::DatabaseTemplate *stageSchema(Stage stage)
{
    // The templates are static, so the pointer handed out stays valid until the process ends, and
    // the one for a stage is the same object on each call.
    static const test::DatabaseTemplate script{u"schemascript"_s, [](db::Connection &conn) {
                                                   schema::createSchema(conn, Stage::Script);
                                               }};
    static const test::DatabaseTemplate current{u"schemacurrent"_s, [](db::Connection &conn) {
                                                    schema::createSchema(conn, Stage::Current);
                                                }};
    return stage == Stage::Script ? &script : &current;
}

// The date as the log tables write it, moved by a number of days. The log test accepts the
// neighbouring days too, since the database's clock may be past midnight when the test's is not,
// or the other way round.
QString today(int offset)
{
    return QDate::currentDate().addDays(offset).toString(u"yyyyMMdd"_s);
}

} // namespace

// Each test takes its own copy of a schema or an empty database, so what one case inserts is not
// seen by the next. Only the function tests share a database, which is made on first use and let
// go when the tests end.
class tst_schema : public QObject
{
    Q_OBJECT

private slots:
    // Qt runs each test once per row given here, on top of the rows of the test's own data
    // function. A test with the two stage rows therefore runs twice for each engine.
    void initTestCase_data() { test::addEngineRows(); }
    void tablesAndColumns_data() { addStageRows(); }
    void tablesAndColumns();
    void keysAndIndexes_data() { addStageRows(); }
    void keysAndIndexes();
    void seedRows_data() { addStageRows(); }
    void seedRows();
    void namesIgnoreCase_data() { addStageRows(); }
    void namesIgnoreCase();
    void creationIsAllOrNothing();
    void changeLogsReplay();
    void functions_data();
    void functions();
    void descriptionForUpgrade();
    void upgradeBuildingBlocks();
    void cleanupTestCase() { m_functionsDb.reset(); }

private:
    // The functions are only read: one copy of the current schema serves every row.
    std::unique_ptr<test::TestDatabase> m_functionsDb;
};

// Compares in both directions: first each expected column with the database, then each column of
// the database with the expected names. Differences are gathered and reported together, so one run
// shows all of them.
void tst_schema::tablesAndColumns()
{
    QFETCH(Stage, stage);
    NV_TEST_DATABASE_FROM(db, stageSchema(stage));
    const ActualColumns actual = readColumns(db.connection());
    const bool pg = db.engine() == db::Engine::PostgreSQL;

    // Columns of a primary key are never null.
    QSet<QString> keyColumns;
    // The key columns are collected first, because the expected text need not mark them nn.
    // PostgreSQL makes them NOT NULL by itself, but SQLite in general does not, so there the
    // schema has to declare it.
    for (const ExpectedIndex &i : expectedIndexes(stage)) {
        if (i.kind == u"primary")
            for (const QString &c : i.columns)
                keyColumns.insert(i.table.toLower() + u'.' + c.toLower());
    }

    QSet<QString> expectedTables;
    QSet<QString> expectedNames;
    QStringList problems;
    for (const ExpectedColumn &e : expectedColumns(stage)) {
        const QString t = e.table.toLower();
        const QString c = e.name.toLower();
        expectedTables.insert(t);
        expectedNames.insert(t + u'.' + c);
        if (!actual.contains(t) || !actual[t].contains(c)) {
            problems << u"missing %1.%2"_s.arg(e.table, e.name);
            // A missing column has nothing to compare, so the remaining checks are left out for
            // it.
            continue;
        }
        const ActualColumn a = actual.value(t).value(c);
        const QString type = engineType(db.engine(), e.type);
        if (a.type.compare(type, Qt::CaseInsensitive) != 0)
            problems << u"%1.%2 is %3, not %4"_s.arg(e.table, e.name, a.type, type);
        const bool notNull = e.notNull || keyColumns.contains(t + u'.' + c);
        if (a.notNull != notNull)
            problems << u"%1.%2 not null is %3"_s.arg(e.table, e.name).arg(a.notNull);
        // "identity" in the default field is a marker and not a value: such a column is checked
        // for numbering itself, and its reported default is not compared.
        if (e.defaultValue == u"identity") {
            if (!a.identity)
                problems << u"%1.%2 is no identity"_s.arg(e.table, e.name);
        } else if (a.defaultValue != e.defaultValue) {
            problems << u"%1.%2 default is '%3', not '%4'"_s.arg(e.table, e.name, a.defaultValue,
                                                                 e.defaultValue);
        }
        // Found from the engine's type, so it covers VARCHAR, CHAR and TEXT. Only SQLite needs the
        // collation on each column; on PostgreSQL the citext and ci_ types are checked by the type
        // comparison above.
        const bool text = type.contains(u"char"_s, Qt::CaseInsensitive)
                          || type.contains(u"text"_s, Qt::CaseInsensitive);
        if (!pg && text && !a.noCase)
            problems << u"%1.%2 is not COLLATE NOCASE"_s.arg(e.table, e.name);
    }
    // The way back catches what the database has beyond the expected text. An unknown table gives
    // one message and its columns are skipped.
    for (auto t = actual.cbegin(); t != actual.cend(); ++t) {
        if (!expectedTables.contains(t.key())) {
            problems << u"unexpected table "_s + t.key();
            continue;
        }
        for (auto c = t->cbegin(); c != t->cend(); ++c) {
            if (!expectedNames.contains(t.key() + u'.' + c.key()))
                problems << u"unexpected column %1.%2"_s.arg(t.key(), c.key());
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"\n"_s)));
    // The checks above only compare the database with the text, so a table lost from both would go
    // unnoticed. The fixed counts catch that, and they must be changed along with the schema.
    QCOMPARE(expectedTables.size(), stage == Stage::Script ? 113 : 117);
}

// Each index that is found gets erased from the map, so whatever is left at the end was not
// expected. The lookup goes by name first and then, where an engine keeps no name, by kind or
// columns.
void tst_schema::keysAndIndexes()
{
    QFETCH(Stage, stage);
    NV_TEST_DATABASE_FROM(db, stageSchema(stage));
    ActualIndexes actual = readIndexes(db.connection());
    const bool pg = db.engine() == db::Engine::PostgreSQL;

    QStringList problems;
    for (const ExpectedIndex &e : expectedIndexes(stage)) {
        const QString t = e.table.toLower();
        QString name = e.name.toLower();
        // The start-up upgrade adds a widened key again as PK_<table>s.
        if (stage == Stage::Current && e.kind == u"primary") {
            // Items is such a table: its key column is widened, so the key is looked up as PK_ +
            // Items + s, in lower case pk_itemss. At the script stage the name from the text is
            // used as it is.
            for (const ExpectedColumn &c : expectedColumns(stage)) {
                if (c.table == e.table && c.flags.contains(u'W')
                    && e.columns.contains(c.name, Qt::CaseInsensitive))
                    name = (u"PK_"_s + e.table + u's').toLower();
            }
        }
        // A reference, so that erasing below changes the map itself. A table without any index
        // gets an empty entry here, and the index is then reported as missing.
        auto &indexes = actual[t];
        auto found = indexes.find(name);
        if (found == indexes.end() && e.kind == u"primary") {
            // An unnamed key is named by the engine; SQLite names none.
            for (auto i = indexes.begin(); i != indexes.end(); ++i) {
                // On PostgreSQL a key with an expected name must carry it, and only an unnamed one
                // is accepted under another name. On SQLite the primary key is accepted whatever
                // it is called.
                if (i->kind == u"primary" && (name.isEmpty() || !pg))
                    found = i;
            }
        }
        if (found == indexes.end() && e.kind == u"constraint" && !pg) {
            // SQLite keeps no name for a unique constraint.
            for (auto i = indexes.begin(); i != indexes.end(); ++i) {
                // The engine's automatic name says nothing about the constraint, so the columns
                // identify it, in their order.
                if (i->kind == u"constraint" && i->columns == lowered(e.columns))
                    found = i;
            }
        }
        if (found == indexes.end()) {
            problems << u"missing %1 %2 on %3"_s.arg(e.kind, e.name, e.table);
            continue;
        }
        // Copies, since the kind may be rewritten below for the comparison while the entry in the
        // map stays as it was read.
        QString kind = found->kind;
        QStringList columns = found->columns;
        // SQLite numbers rows only through a one-column key: a log table keyed with its store
        // has the identity as key and the full key as a unique index of the key's name.
        if (!pg && e.kind == u"primary" && kind == u"unique" && columns == lowered(e.columns))
            kind = e.kind;
        if (kind != e.kind || columns != lowered(e.columns))
            problems << u"%1 on %2 is %3 (%4)"_s.arg(e.name, e.table, kind, columns.join(u','));
        // Also done when kind or columns differ, so a wrong index is reported once and not a
        // second time as unexpected.
        indexes.erase(found);
    }
    for (auto t = actual.cbegin(); t != actual.cend(); ++t) {
        for (auto i = t->cbegin(); i != t->cend(); ++i) {
            // What remains of such a log table is its one-column key on p_id, as the full key was
            // matched by its unique index. It is let through on SQLite only; on PostgreSQL it
            // would be an unexpected index.
            const bool rowidKey =
                !pg && i->kind == u"primary" && i->columns == QStringList{u"p_id"_s};
            if (!rowidKey)
                problems << u"unexpected index %1 on %2"_s.arg(i.key(), t.key());
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"\n"_s)));
}

// Checks the seed rows in three steps: the number of rows per table, single values picked from
// them, and rules that hold across the two country lists.
void tst_schema::seedRows()
{
    QFETCH(Stage, stage);
    NV_TEST_DATABASE_FROM(db, stageSchema(stage));
    db::Connection &conn = db.connection();

    // The zeros are checks too: a new database has no settings, users or items, and making it
    // leaves nothing in the item log.
    const QList<std::pair<const char *, int>> counts = {
        {"LTType", 12},
        {"LVType", 9},
        {"POS_LVType", 5},
        {"Payment_methods", 2},
        {"LPayMethod", 3},
        {"PayMethods", 3},
        {"LPurchaseTypes", 2},
        {"LDealType", 3},
        {"LCCard", 2},
        {"LMonth", 12},
        {"LDeliveryState", 7},
        {"Custody_LTType", 5},
        {"L00", 4},
        {"L01", 4},
        {"L03", 4},
        {"CVoucherTypes", 11},
        {"List_Names", 8},
        {"Lists", 16},
        {"DataVer", 1},
        {"LCountry", 184},
        {"LNational", 184},
        {"Settings", 0},
        {"secUsers", 0},
        {"Items", 0},
        {"Items_Log", 0},
    };
    for (auto [table, count] : counts) {
        const int n =
            conn.query(u"SELECT COUNT(*) FROM "_s + QLatin1String(table)).value(0, 0).toInt();
        QVERIFY2(n == count, qPrintable(u"%1 has %2 rows"_s.arg(QLatin1String(table)).arg(n)));
    }
    const bool current = stage == Stage::Current;
    // VoucherTypes must be absent at the script stage and present at the current one, so its rows
    // can be counted only in the second case.
    QCOMPARE(conn.tables().contains(u"VoucherTypes"_s, Qt::CaseInsensitive), current);
    if (current)
        QCOMPARE(conn.query(u"SELECT COUNT(*) FROM VoucherTypes"_s).value(0, 0).toInt(), 11);

    // The expected value is a text for every column, so numbers are written as they convert: a
    // flag that is set is "1".
    struct Sample {
        const char *table;
        const char *where;
        const char *column;
        QString text;
    };
    // The texts are compared character by character. Leading and trailing spaces, tabs, commas and
    // the spelling belong to the stored data, so tidying them here makes the test fail.
    const QList<Sample> samples = {
        {"LTType", "Item_id = 12", "Name_a", u"تحويلات معلقة"_s},
        {"LTType", "Item_id = 12", "Name_e", u"Posponded Transformation"_s},
        {"LVType", "Item_id = 8", "Name_a", u"سند مصروفات فاتورة بيع"_s},
        {"Payment_methods", "id = 0", "name_a", u"آجل"_s},
        {"LPayMethod", "Item_id = 2", "Name_a", u"بطاقة إئتمان"_s},
        {"LPurchaseTypes", "Item_Id = 1", "Name_a", u"طلب شراء "_s},
        {"LPurchaseTypes", "Item_Id = 1", "Name_E", u"Purchase order "_s},
        {"LPurchaseTypes", "Item_Id = 2", "Name_a", u",نواقص"_s},
        {"LMonth", "Item_id = 7", "Name_a", u"يوليو"_s},
        {"LDeliveryState", "Item_id = 1", "Name_a", u"االغى بواسطة العميل"_s},
        {"LDeliveryState", "Item_id = 3", "Name_e", u"Waiting- Processing"_s},
        {"Custody_LTType", "Item_id = 5", "Name_e", u"Purchase"_s},
        {"L00", "Item_id = 2", "Name_e", u"Double declining-balance"_s},
        {"L03", "Item_id = 1", "Name_a", u"خارج الموقع"_s},
        {"CVoucherTypes", "Voucher_type = 0", "Name_a", u" سند قبض عهدة"_s},
        {"CVoucherTypes", "Voucher_type = 5", "Name_a", u"سند قبض تأمين "_s},
        {"CVoucherTypes", "Voucher_type = 10", "Name_e", u"Custody Credit Card Draw"_s},
        {"List_Names", "List_Id = 9", "Name_a", u"الحالة الاجتماعية "_s},
        {"List_Names", "List_Id = 11", "Name_a", u"انواع المصروفات "_s},
        {"List_Names", "List_Id = 1", "Can_Add", u"1"_s},
        {"List_Names", "List_Id = 6", "Can_Add", u"0"_s},
        {"List_Names", "List_Id = 8", "Is_system", u"0"_s},
        {"Lists", "List_Id = 6 AND Item_Id = 7", "Name_a", u"يوليو\t"_s},
        {"Lists", "List_Id = 6 AND Item_Id = 2", "Name_e", u" Feb"_s},
        {"Lists", "List_Id = 6 AND Item_Id = 10", "Name_e", u"Oct"_s},
        {"Lists", "List_Id = 6 AND Item_Id = 1", "Can_Del", u"1"_s},
        {"Lists", "List_Id = 6 AND Item_Id = 1", "Can_Edit", u"0"_s},
        {"Lists", "List_Id = 8 AND Item_Id = 1", "Name_a", u"مسلم\t"_s},
        {"Lists", "List_Id = 8 AND Item_Id = 4", "Can_Edit", u"1"_s},
        {"DataVer", "ID = 1", "App_ver", u"2.0.74"_s},
        {"DataVer", "ID = 1", "Ver_date", u"20101226"_s},
        {"LCountry", "Item_id = 82", "Name_e", u"Korea/South"_s},
        {"LNational", "National_id = 82", "Name_e", u"South Korea"_s},
        {"LCountry", "Item_id = 966", "Name_a", u"السعودية"_s},
        {"LCountry", "Item_id = 20", "Name_a", u"مصر"_s},
        {"LCountry", "Item_id = 245", "Name_e", u"غينيا بيساو"_s},
        {"LNational", "National_id = 18099", "Name_a", u"سانت فينسنت"_s},
        {"LNational", "National_id = 1", "Name_e", u"Canada & USA"_s},
        {"LCountry", "Item_id = 3471", "Name_e", u"Balearic Island"_s},
    };
    for (const Sample &s : samples) {
        const QString sql = u"SELECT %1 FROM %2 WHERE %3"_s.arg(
            QLatin1String(s.column), QLatin1String(s.table), QLatin1String(s.where));
        const db::Result r = conn.query(sql);
        // The condition must pick exactly one row. None or several would make the value compared
        // below meaningless, and the message shows the query.
        QVERIFY2(r.rowCount() == 1, qPrintable(sql));
        QCOMPARE(r.value(0, 0).toString(), s.text);
    }
    // Twelve rows carry the Arabic name in both columns; no other row has an Arabic English
    // name, and every row has an Arabic name.
    for (const char *table : {"LCountry", "LNational"}) {
        const QString t = QLatin1String(table);
        const int same = conn.query(u"SELECT COUNT(*) FROM "_s + t + u" WHERE Name_a = Name_e"_s)
                             .value(0, 0)
                             .toInt();
        QCOMPARE(same, 12);
        const db::Result names = conn.query(u"SELECT Name_a FROM "_s + t);
        for (qsizetype i = 0; i < names.rowCount(); ++i) {
            const QString name = names.value(i, 0).toString();
            // The whole name must consist of characters of the Arabic block and spaces, at least
            // one of them, so an empty name fails as well as one with Latin letters.
            QVERIFY2(name.contains(QRegularExpression(u"^[\\x{0600}-\\x{06FF} ]+$"_s)),
                     qPrintable(name));
        }
    }
    // Joins the two lists by their number and counts the pairs that agree in both names. Of 184
    // rows 183 agree; the odd one is 82, which is "Korea/South" in one list and "South Korea" in
    // the other, as the samples above show.
    const db::Result differ = conn.query(
        u"SELECT c.Item_id FROM LCountry c JOIN LNational n ON n.National_id = c.Item_id"
        " WHERE c.Name_a = n.Name_a AND c.Name_e = n.Name_e"_s);
    QCOMPARE(differ.rowCount(), 183);
}

void tst_schema::namesIgnoreCase()
{
    QFETCH(Stage, stage);
    NV_TEST_DATABASE_FROM(db, stageSchema(stage));
    db::Connection &conn = db.connection();
    const QString insert =
        u"INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id) VALUES (?, ?, ?, 1)"_s;
    // Stored in mixed case and then looked for in other cases: by key with a bound value, by part
    // of the name with LIKE, and by a literal.
    conn.exec(insert, {u"Ab-1"_s, u"صنف"_s, u"Green Tea"_s});
    QCOMPARE(conn.query(u"SELECT Name_e FROM Items WHERE Item_id = ?"_s, {u"AB-1"_s}).rowCount(),
             1);
    QCOMPARE(
        conn.query(u"SELECT Item_id FROM Items WHERE Name_e LIKE ?"_s, {u"%TEA%"_s}).rowCount(),
        1);
    QCOMPARE(conn.query(u"SELECT Item_id FROM Items WHERE Name_e = 'green tea'"_s).rowCount(), 1);
    QCOMPARE(conn.query(u"SELECT Item_id FROM Items ORDER BY Name_e"_s).value(0, 0).toString(),
             u"Ab-1"_s);
    // The unique name index holds without regard to case.
    QVERIFY_THROWS_EXCEPTION(db::Error, conn.exec(insert, {u"X"_s, u"آخر"_s, u"GREEN TEA"_s}));

    // Widths hold on PostgreSQL; item codes take 254 characters once widened.
    if (db.engine() == db::Engine::PostgreSQL) {
        // One character more than the stage allows: 16 against Varchar(15), 255 against
        // Varchar(254). The names are new, so the refusal cannot come from the unique name index.
        // SQLite does not enforce widths, which is why it is left out.
        const QString code(stage == Stage::Script ? 16 : 255, u'x');
        QVERIFY_THROWS_EXCEPTION(db::Error, conn.exec(insert, {code, u"ب"_s, u"b"_s}));
        if (stage == Stage::Current)
            conn.exec(insert, {QString(254, u'x'), u"ب"_s, u"b"_s});
    }
    // A salted password hash fits the password columns.
    const QString hash = u"pbkdf2$600000$"_s + QString(24, u's') + u'$' + QString(150, u'h');
    // The value has 14 + 24 + 1 + 150 = 189 characters, so on PostgreSQL both columns must be at
    // least that wide or the insert is refused.
    conn.exec(u"INSERT INTO secUsers (User_id, User_name, User_pass) VALUES (1, 'admin', ?)"_s,
              {hash});
    conn.exec(u"INSERT INTO Employees (Emp_id, Emp_Code, Password) VALUES (1, 'E1', ?)"_s, {hash});
    // Reads the hash back in full, through a user name written in another case.
    QCOMPARE(conn.query(u"SELECT User_pass FROM secUsers WHERE User_name = 'ADMIN'"_s)
                 .value(0, 0)
                 .toString(),
             hash);
}

void tst_schema::creationIsAllOrNothing()
{
    NV_TEST_DATABASE(db);
    db::Connection &conn = db.connection();
    // This table is in the way of the schema's own Trans_b, so the creation fails when it gets
    // there.
    conn.exec(u"CREATE TABLE Trans_b (x INTEGER)"_s);
    QVERIFY_THROWS_EXCEPTION(db::Error, schema::createSchema(conn));
    // Only the table made above may be left. Tables created before the failure would show up here
    // if the creation did not undo them.
    QCOMPARE(lowered(conn.tables()), QStringList{u"trans_b"_s});
}

// Every change of an item is logged as a statement; the statements, run in order on another
// new database, give the same items there.
void tst_schema::changeLogsReplay()
{
    NV_TEST_DATABASE_FROM(db, stageSchema(Stage::Current));
    db::Connection &conn = db.connection();
    const QString insert =
        u"INSERT INTO Items (Item_id, Name_a, Name_e, Group_id, Unit_id, Use_date,"
        " Country_Of_Origin_id, User_id) VALUES (?, ?, ?, ?, 1, ?, ?, 7)"_s;
    // The quote and the semicolon are there on purpose: the logged statement has to double the one
    // and survive the other when it is run again. The next row covers null values.
    conn.exec(insert, {u"A1"_s, u"شاي 'أخضر'"_s, u"Tea; green"_s, 3, 1, 966});
    conn.exec(insert, {u"A2"_s, u"قهوة"_s, u"Coffee"_s, QVariant(), 0, QVariant()});
    conn.exec(insert, {u"A3"_s, u"سكر"_s, u"Sugar"_s, 4, 0, 20});
    // The condition says 'a1' while the row holds 'A1'. It changes the key itself, so the logged
    // statement has to find the row by its former key.
    conn.exec(u"UPDATE Items SET Item_id = 'B1', Name_e = 'Tea' WHERE Item_id = 'a1'"_s);
    conn.exec(u"UPDATE Items SET Group_id = 9, Can_sell = 0 WHERE Item_id <> 'A3'"_s);
    conn.exec(u"UPDATE Items SET Item_id = 'a3' WHERE Item_id = 'A3'"_s);
    conn.exec(u"DELETE FROM Items WHERE Item_id = 'A2'"_s);
    conn.exec(u"INSERT INTO Items_stock (Store_id, Item_id, Qty_in) VALUES (2, 'B1', 12.5)"_s);
    conn.exec(u"UPDATE Items_stock SET Qty_out = 2 WHERE Item_id = 'b1'"_s);

    const db::Result log =
        conn.query(u"SELECT P_Id, Ch_Date, Ch_Time, SQL_Batch FROM Items_Log ORDER BY P_Id"_s);
    // Three inserts, one update of A1, one update that touches B1 and A2 and so logs two rows, one
    // change of case, one delete: 3 + 1 + 2 + 1 + 1 = 8. The log has a row per changed item, not
    // per statement.
    QCOMPARE(log.rowCount(), 8);
    const auto batch = [&log](int row) { return log.value(row, 3).toString(); };
    // The two engines' triggers write the word in different case, and the logged text is compared
    // exactly.
    const QString nullWord = db.engine() == db::Engine::PostgreSQL ? u"Null"_s : u"NULL"_s;
    // Columns the insert did not name are logged with their defaults, here Is_asm 0, Can_buy 1 and
    // Can_sell 1. The user is logged as -1 and not as the 7 that was stored.
    QCOMPARE(batch(0),
             u"Insert Into Items (Item_id, Name_a, Name_e, Group_id, Unit_id, Use_date, Is_asm,"
             " Can_buy, Can_sell, Country_Of_Origin_id, User_Id) Values ('A1', 'شاي ''أخضر''',"
             " 'Tea; green', 3, 1, 1, 0, 1, 1, 966, -1)"_s);
    QCOMPARE(batch(1),
             u"Insert Into Items (Item_id, Name_a, Name_e, Group_id, Unit_id, Use_date, Is_asm,"
             " Can_buy, Can_sell, Country_Of_Origin_id, User_Id) Values ('A2', 'قهوة',"
             " 'Coffee', %1, 1, 0, 0, 1, 1, %1, -1)"_s.arg(nullWord));
    // Although only two columns were changed, the statement sets the others again too. The new key
    // is set last and the condition uses the old one, in its stored spelling 'A1'.
    QCOMPARE(
        batch(3),
        u"Update Items Set Name_a = 'شاي ''أخضر''', Name_e = 'Tea', Group_id = 3, Unit_id = 1,"
        " Use_date = 1, Is_asm = 0, Can_buy = 1, Can_sell = 1, Country_Of_Origin_id = 966,"
        " User_Id = -1, Item_id = 'B1' where Item_id = 'A1'"_s);
    // Row 6 because the update of two items took rows 4 and 5. A key that changes only in case
    // must still be logged with the new spelling.
    QVERIFY2(batch(6).endsWith(u", Item_id = 'a3' where Item_id = 'A3'"_s), qPrintable(batch(6)));
    QCOMPARE(batch(7), u"Delete from Items where Item_id = 'A2'"_s);
    for (qsizetype i = 0; i < log.rowCount(); ++i) {
        const QString date = log.value(i, 1).toString();
        QVERIFY2(date == today(0) || date == today(-1) || date == today(1), qPrintable(date));
        // The time is a number with the hour in front of six more digits and the minutes next:
        // 13054512 gives hour 13 and, from 1305 % 100, minute 5. The last four digits are not
        // checked.
        const int time = log.value(i, 2).toInt();
        QVERIFY(time >= 0 && time / 1000000 < 24 && time / 10000 % 100 < 60);
    }
    const db::Result stock =
        conn.query(u"SELECT Store_Id, SQL_Batch FROM Items_Stock_Log ORDER BY P_Id"_s);
    QCOMPARE(stock.rowCount(), 2);
    QCOMPARE(stock.value(0, 0).toInt(), 2);
    // Only Qty_out was updated, yet the unchanged Qty_in is written as well. The condition checked
    // next names the full key, with the batch and expiry date left at 0 by the insert.
    QVERIFY2(stock.value(1, 1).toString().startsWith(u"Update Items_stock Set Qty_in = 12.5"_s),
             qPrintable(stock.value(1, 1).toString()));
    QVERIFY(stock.value(1, 1).toString().endsWith(
        u" where Item_id = 'B1' and Store_id = 2 and Batch_id = 0 and Exp_date = 0"_s));

    test::TestDatabase branch(db.engine(), stageSchema(Stage::Current));
    QVERIFY2(branch.isOpen(), qPrintable(branch.problem()));
    // The statements run in the order of P_Id. Another order would break the replay, as row 6 and
    // the delete rely on the items the first three rows insert.
    for (qsizetype i = 0; i < log.rowCount(); ++i)
        branch.connection().exec(batch(int(i)));
    for (qsizetype i = 0; i < stock.rowCount(); ++i)
        branch.connection().exec(stock.value(i, 1).toString());

    // User_id is left out because it differs by design: 7 here and -1 on the replayed side.
    const QString items = u"SELECT Item_id, Name_a, Name_e, Group_id, Unit_id, Use_date, Is_asm,"
                          " Can_buy, Can_sell, Country_Of_Origin_id FROM Items ORDER BY Item_id"_s;
    const db::Result here = conn.query(items);
    const db::Result there = branch.connection().query(items);
    // Three items were inserted and A2 was deleted, which leaves B1 and a3. The fixed number also
    // keeps two empty results from passing as equal.
    QCOMPARE(there.rowCount(), 2);
    QCOMPARE(here.rowCount(), there.rowCount());
    for (qsizetype r = 0; r < here.rowCount(); ++r) {
        for (int c = 0; c < here.columnCount(); ++c)
            QCOMPARE(there.value(r, c), here.value(r, c));
    }
    QCOMPARE(there.value(0, 0).toString(), u"a3"_s); // names sort without regard to case
    // Rows that arrive through the exchange are marked with user -1.
    QCOMPARE(branch.connection()
                 .query(u"SELECT COUNT(*) FROM Items WHERE User_id = -1"_s)
                 .value(0, 0)
                 .toInt(),
             2);
    // No order is needed, as each side holds the single stock row of B1.
    const QString stockSql = u"SELECT Store_id, Item_id, Qty_in, Qty_out FROM Items_stock"_s;
    QCOMPARE(branch.connection().query(stockSql).value(0, 3), conn.query(stockSql).value(0, 3));
    QCOMPARE(branch.connection().query(stockSql).value(0, 2), conn.query(stockSql).value(0, 2));
}

// Each row is an SQL expression and the text it must give. The expression is read as Latin-1, so
// Arabic can stand only in the expected text.
void tst_schema::functions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char *tag, const char *expression, const QString &expected) {
        QTest::addRow("%s", tag) << QString::fromLatin1(expression) << expected;
    };
    // The number is the time as hours and minutes, 905 being 09:05. The second argument asks for
    // the 12-hour form with a suffix and the third for the Arabic suffix. Noon counts as
    // afternoon, and 0 gives an empty text while 45 gives 00:45.
    row("int-time", "dbo.sp_IntToTimeStr(905, 0, 0)", u"09:05"_s);
    row("int-time-pm", "dbo.sp_IntToTimeStr(1830, 1, 0)", u"06:30p"_s);
    row("int-time-pm-ar", "dbo.sp_IntToTimeStr(1830, 1, 1)", u"06:30م"_s);
    row("int-time-am", "dbo.sp_IntToTimeStr(905, 1, 0)", u"09:05a"_s);
    row("int-time-noon", "dbo.sp_IntToTimeStr(1200, 1, 1)", u"12:00م"_s);
    row("int-time-zero", "dbo.sp_IntToTimeStr(0, 0, 0)", QString());
    row("int-time-minutes", "dbo.sp_IntToTimeStr(45, 0, 0)", u"00:45"_s);
    row("min-time-zero", "dbo.sp_MinIndexToTimeStr(0, 0, 0)", QString());
    row("min-time-negative", "dbo.sp_MinIndexToTimeStr(-5, 1, 0)", QString());
    // Here the number counts minutes from midnight: 545 = 9 x 60 + 5 gives 09:05, and 1110 = 18 x
    // 60 + 30 gives 18:30, shown as 06:30 in the 12-hour form. Zero and negative numbers give an
    // empty text.
    row("min-time", "dbo.sp_MinIndexToTimeStr(545, 0, 0)", u"09:05"_s);
    row("min-time-pm", "dbo.sp_MinIndexToTimeStr(1110, 1, 1)", u"06:30م"_s);
    // Days are numbered from Saturday as 1 to Friday as 7, and a number outside gives an empty
    // text. The date functions below use the same numbering, so a Wednesday is 5.
    row("day-1", "dbo.DayName(1, 0)", u"Saturday"_s);
    row("day-7-ar", "dbo.DayName(7, 1)", u"الجمعة"_s);
    row("day-2-ar", "dbo.DayName(2, 1)", u"الاحد"_s);
    row("day-out", "dbo.DayName(8, 0)", QString());
    row("day-no", "dbo.DateDayNo(20231216, 0)", u"1"_s); // a Saturday
    row("day-no-fri", "dbo.DateDayNo(20231215, 0)", u"7"_s);
    row("day-no-hijri", "dbo.DateDayNo(14450101, 1)", u"5"_s); // 19 July 2023, a Wednesday
    row("day-name", "dbo.DateDayName(20231218, 0, 0)", u"Monday"_s);
    row("day-name-hijri", "dbo.DateDayName(14450101, 1, 1)", u"الاربعاء"_s);
    // The second argument turns the order round: day first with 0, year first with 1.
    row("date-str", "dbo.IntToDateStr(20230705, 0)", u"05/07/2023"_s);
    row("date-str-rtl", "dbo.IntToDateStr(20230705, 1)", u"2023/07/05"_s);
}

void tst_schema::functions()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    // The functions of the PostgreSQL schema.
    if (test::currentEngine() != db::Engine::PostgreSQL)
        QSKIP("PostgreSQL functions");
    // Made by the first row that gets here and kept for the later ones. A copy that did not open
    // is made again for the next row.
    if (!m_functionsDb || !m_functionsDb->isOpen())
        m_functionsDb = std::make_unique<test::TestDatabase>(db::Engine::PostgreSQL,
                                                             stageSchema(Stage::Current));
    // Asked before isOpen(), so that a database the run should go without gives a skip and only a
    // real problem gives a failure.
    if (m_functionsDb->shouldSkip())
        QSKIP(qPrintable(m_functionsDb->problem()));
    QVERIFY2(m_functionsDb->isOpen(), qPrintable(m_functionsDb->problem()));
    const QVariant v = m_functionsDb->connection().query(u"SELECT "_s + expression).value(0, 0);
    // A null result converts to an empty text, so the rows that expect an empty text accept null
    // as well.
    QCOMPARE(v.toString(), expected);
}

// What the start-up upgrade reads from the description.
void tst_schema::descriptionForUpgrade()
{
    using namespace schema;
    const Schema &s = Schema::instance();
    QCOMPARE(s.version(), u"3.0.51"_s);
    const Table *items = s.table(u"ITEMS"_s);
    // The table is found in any case but keeps its own spelling. The pointer is checked first
    // because the lines below use it.
    QVERIFY(items && items->name == u"Items"_s);
    // The description holds both widths of a changed column: type is the one of the script stage
    // and currentType the one after the upgrade.
    QCOMPARE(items->column(u"item_ID"_s)->type.toString(), u"Varchar(15)"_s);
    QCOMPARE(items->column(u"item_ID"_s)->currentType.toString(), u"Varchar(254)"_s);
    QCOMPARE(items->primaryKeyName(Stage::Script), u"PK_ITEMS"_s);
    QCOMPARE(items->primaryKeyName(Stage::Current), u"PK_Itemss"_s);

    const Table *customers = s.table(u"Customers"_s);
    // The key on Cust_id exists at the script stage only. At the current stage the column is of
    // the Money type and the table has no primary key.
    QCOMPARE(customers->primaryKeyColumns(Stage::Script), QStringList{u"Cust_id"_s});
    QVERIFY(customers->primaryKeyColumns(Stage::Current).isEmpty());
    QCOMPARE(customers->column(u"Cust_id"_s)->currentType.base, BaseType::Money);
    const Column *points = customers->column(u"Points"_s);
    QCOMPARE(points->origin, Origin::Startup);
    QCOMPARE(points->existingRowsValue, u"0"_s);
    // The same description gives different SQL per engine: SQLite's text columns get COLLATE
    // NOCASE, while on PostgreSQL the type itself ignores case.
    QCOMPARE(columnDefinition(db::Engine::PostgreSQL, *points, Stage::Current),
             u"Points INTEGER DEFAULT 0"_s);
    QCOMPARE(columnDefinition(db::Engine::SQLite, *customers->column(u"VAT_NO"_s), Stage::Current),
             u"VAT_NO VARCHAR(50) COLLATE NOCASE"_s);
    QCOMPARE(s.table(u"Trans_a"_s)->column(u"TransTime"_s)->existingRowsValue, u"1"_s);
    QCOMPARE(s.table(u"Trans_pos_b"_s)->column(u"Trans_dateH"_s)->origin, Origin::Legacy);
    QCOMPARE(s.table(u"GrVouchers"_s)->origin, Origin::Startup);

    // The forty columns the start-up pass adds from its list.
    int listed = 0;
    for (const char *t : {"Trans_pos_a", "Customers", "Cust_class", "IGroups", "Items"}) {
        for (const Column &c : s.table(QLatin1String(t))->columns) {
            // Start-up columns outside the list of forty are sorted out by name, either by these
            // two patterns or by the list that follows. A new start-up column in one of the five
            // tables is counted unless it matches, and then changes the total.
            const bool einvoice = c.name.startsWith(u"Inv_"_s) || c.name == u"TransTime"_s;
            const bool later =
                QStringList{u"VAT_NO"_s,      u"Build_No"_s,     u"street_Name"_s,
                            u"District"_s,    u"City"_s,         u"Country"_s,
                            u"Postal_code"_s, u"Aditional_No"_s, u"RegistrationName"_s,
                            u"Acc_Debits"_s,  u"Acc_Credits"_s}
                    .contains(c.name);
            if (c.origin == Origin::Startup && !einvoice && !later)
                ++listed;
        }
    }
    QCOMPARE(listed, 40);
    const SeedRows *upgradeLists = s.seedRows(u"Lists"_s, Origin::UpgradeOnly);
    QVERIFY(upgradeLists);
    QCOMPARE(upgradeLists->rows.size(), 8);
    QCOMPARE(s.seedRows(u"VoucherTypes"_s, Origin::Startup)->rows.size(), 11);
}

// A database made by the creation script, given the start-up tables and columns with the SQL
// the description generates, has the columns of a database made at the current stage.
void tst_schema::upgradeBuildingBlocks()
{
    using namespace schema;
    NV_TEST_DATABASE_FROM(db, stageSchema(Stage::Script));
    db::Connection &conn = db.connection();
    const bool pg = engine == db::Engine::PostgreSQL;
    for (const Table &t : Schema::instance().tables()) {
        // A start-up table is made whole in its current form with its indexes. The continue keeps
        // its columns from being added a second time below.
        if (t.origin == Origin::Startup) {
            conn.exec(createTableSql(engine, t, Stage::Current));
            for (const QString &sql : createIndexesSql(engine, t, Stage::Current))
                conn.exec(sql);
            continue;
        }
        for (const Column &c : t.columns) {
            if (c.origin == Origin::Startup)
                conn.exec(u"ALTER TABLE "_s + t.name + u" ADD "_s
                          + columnDefinition(engine, c, Stage::Current));
            if (c.changesAtStartup() && pg) {
                // The target type has to exist before the column can be changed to it. The SQL is
                // empty where nothing has to be created.
                if (const QString sql = ensureTypeSql(engine, c.currentType); !sql.isEmpty())
                    conn.exec(sql);
                conn.exec(u"ALTER TABLE "_s + t.name + u" ALTER COLUMN "_s + c.name + u" TYPE "_s
                          + sqlType(engine, c.currentType));
            }
        }
    }
    ActualColumns upgraded = readColumns(conn);

    test::TestDatabase fresh(db.engine(), stageSchema(Stage::Current));
    QVERIFY2(fresh.isOpen(), qPrintable(fresh.problem()));
    const ActualColumns current = readColumns(fresh.connection());
    // The maps are sorted by name, so the lists compare equal even though added columns stand at
    // the end of an upgraded table. Equal names also mean that the lookups below find an entry on
    // both sides.
    QCOMPARE(upgraded.keys(), current.keys());
    for (const QString &table : current.keys()) {
        const Table *t = Schema::instance().table(table);
        QCOMPARE(upgraded[table].keys(), current[table].keys());
        for (const QString &column : current[table].keys()) {
            // SQLite cannot change a column's type; the engine does not enforce widths.
            if (!pg && t->column(column)->changesAtStartup())
                continue;
            QVERIFY2(upgraded[table][column].type == current[table][column].type,
                     qPrintable(table + u'.' + column));
            QCOMPARE(upgraded[table][column].defaultValue, current[table][column].defaultValue);
        }
    }
}

} // namespace schema_test

// Runs the tests without a GUI application. The class is declared in a .cpp file, so its moc
// output is included after this line.
NV_TEST_GUILESS_MAIN(schema_test::tst_schema)
#include "tst_schema.moc"
