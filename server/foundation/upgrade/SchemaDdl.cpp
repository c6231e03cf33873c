/*
 * Turns the schema description into SQL text for one engine, and inserts seed rows that a table
 * still lacks. The functions that return text touch no database: they lean on the schema's SQL
 * generators, ask for Stage::Current where a stage is needed, and leave it to the caller to run
 * the result, lists in their order. insertMissingSeedRows instead works directly on the connection
 * and lets its errors through. The shared schema::Schema instance is read for seeds and keys but
 * not changed.
 */
#include "SchemaDdl.h"

#include "server/foundation/schema/SchemaSql.h"

namespace norvane::upgrade::SchemaDdl {

using schema::Stage;

namespace {

// A declared SQLite type in the schema's notation, by SQLite's own affinity rules.
schema::ColumnType typeOfDeclared(const QString &declared)
{
    // The first match wins, as in SQLite, so the order of the tests matters: CHARINT holds both
    // INT and CHAR and becomes an integer. VARCHAR(250) gives TEXT, while DECIMAL(10,2) matches no
    // test and falls through to MONEY.
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("INT")))
        return schema::ColumnType::parse(QStringLiteral("INTEGER"));
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB"))
        || t.contains(QLatin1String("TEXT")) || t.isEmpty())
        return schema::ColumnType::parse(QStringLiteral("TEXT"));
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA"))
        || t.contains(QLatin1String("DOUB")))
        return schema::ColumnType::parse(QStringLiteral("FLOAT"));
    return schema::ColumnType::parse(QStringLiteral("MONEY"));
}

} // namespace

QString columnType(const schema::ColumnType &type, db::Engine engine)
{
    return schema::sqlType(engine, type);
}

QString ensureType(const schema::ColumnType &type, db::Engine engine)
{
    return schema::ensureTypeSql(engine, type);
}

QString columnDefinition(const schema::Column &column, db::Engine engine)
{
    return schema::columnDefinition(engine, column, Stage::Current);
}

QString stepColumnDefinition(const QString &name, const QString &type, const QString &defaultValue,
                             db::Engine engine)
{
    schema::Column c;
    c.name = name;
    c.type = c.currentType = schema::ColumnType::parse(type);
    c.defaultValue = defaultValue;
    return columnDefinition(c, engine);
}

QStringList createTable(const schema::Table &table, db::Engine engine)
{
    const db::Engine e = engine;
    QStringList list;
    // Needed types go ahead of the table, since CREATE TABLE fails on a domain that does not
    // exist. Columns that share a domain yield the same statement, which is kept once.
    for (const schema::Column *c : table.columnsAt(Stage::Current)) {
        const QString ensure = schema::ensureTypeSql(e, c->currentType);
        if (!ensure.isEmpty() && !list.contains(ensure))
            list << ensure;
    }
    list << schema::createTableSql(e, table, Stage::Current);
    list << schema::createIndexesSql(e, table, Stage::Current);
    for (const schema::SeedRows &seed : schema::Schema::instance().seeds()) {
        if (seed.table.compare(table.name, Qt::CaseInsensitive) == 0
            && seed.origin != schema::Origin::UpgradeOnly)
            list << schema::insertSeedSql(e, seed);
    }
    return list;
}

QStringList rebuildTable(const schema::Table &table, db::Engine engine, const QString &tempName,
                         const QList<QPair<QString, QString>> &extraColumns)
{
    const db::Engine e = engine;
    // Working on a copy keeps the temporary name and the extra columns out of the caller's
    // description.
    schema::Table copy = table;
    copy.name = tempName;
    for (const auto &[name, declared] : extraColumns) {
        schema::Column c;
        c.name = name;
        c.type = c.currentType = typeOfDeclared(declared);
        copy.columns << c;
    }
    return {schema::createTableSql(e, copy, Stage::Current)};
}

QStringList createIndexes(const schema::Table &table, db::Engine engine)
{
    return schema::createIndexesSql(engine, table, Stage::Current);
}

QString createIndex(const schema::Table &table, const schema::Index &index, db::Engine engine)
{
    // A unique constraint is a constraint on PostgreSQL, as a new table has it; SQLite cannot
    // add constraints to a table, so there it becomes a unique index of the same name.
    if (index.constraint && engine == db::Engine::PostgreSQL) {
        return QStringLiteral("ALTER TABLE ") + table.name + QStringLiteral(" ADD CONSTRAINT ")
               + index.name + QStringLiteral(" UNIQUE (")
               + index.columns.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // A constraint need not have its own unique flag set, so the copy sets it; a plain index would
    // let duplicates in.
    schema::Index plain = index;
    plain.unique = index.unique || index.constraint;
    return schema::createIndexSql(engine, table, plain);
}

QString dropIndex(const schema::Table &table, const schema::Index &index, db::Engine engine)
{
    // Mirrors createIndex: PostgreSQL refuses DROP INDEX on an index that belongs to a constraint,
    // so the constraint is dropped and takes its index along.
    if (index.constraint && engine == db::Engine::PostgreSQL)
        return QStringLiteral("ALTER TABLE ") + table.name + QStringLiteral(" DROP CONSTRAINT ")
               + index.name;
    return QStringLiteral("DROP INDEX ") + index.name;
}

int insertMissingSeedRows(db::Connection &conn, const schema::SeedRows &seed)
{
    const schema::Table *table = schema::Schema::instance().table(seed.table);
    if (!table)
        return 0;
    QStringList key = table->primaryKeyColumns(Stage::Current);
    QList<int> keyPositions;
    for (const QString &k : key) {
        for (int i = 0; i < seed.columns.size(); ++i) {
            if (seed.columns[i].compare(k, Qt::CaseInsensitive) == 0)
                keyPositions << i;
        }
    }
    QList<bool> flag;
    for (const QString &c : seed.columns) {
        const schema::Column *col = table->column(c);
        flag << (col && col->type.base == schema::BaseType::Bit);
    }
    QStringList marks, conditions;
    for (int i = 0; i < seed.columns.size(); ++i)
        marks << QStringLiteral("?");
    for (int p : keyPositions)
        conditions << seed.columns[p] + QStringLiteral(" = ?");
    const QString exists = QStringLiteral("SELECT 1 FROM ") + table->name
                           + QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    const QString insert = QStringLiteral("INSERT INTO ") + table->name + QStringLiteral(" (")
                           + seed.columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                           + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    int inserted = 0;
    for (const QVariantList &row : seed.rows) {
        // The lookup needs the full primary key. When the table has no key, or the seed omits one
        // of its columns, rows are inserted unchecked and the text in exists goes unused.
        if (!keyPositions.isEmpty() && keyPositions.size() == key.size()) {
            QVariantList keyValues;
            for (int p : keyPositions)
                keyValues << row.at(p);
            // A row whose key is present stays as stored, even where its other values differ from
            // the seed.
            if (!conn.query(exists, keyValues).isEmpty())
                continue;
        }
        QVariantList values;
        // Bit columns are normalised: -1 becomes 1, and 0 or null becomes 0. A row must not be
        // longer than seed.columns, which sizes flag.
        for (int i = 0; i < row.size(); ++i)
            values << (flag.at(i) ? QVariant(row.at(i).toInt() != 0 ? 1 : 0) : row.at(i));
        // A failure throws and skips the remaining rows; those already inserted stay unless the
        // caller rolls back a transaction.
        conn.exec(insert, values);
        ++inserted;
    }
    return inserted;
}

} // namespace norvane::upgrade::SchemaDdl
