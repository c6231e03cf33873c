/*
 * Reads a table's columns, indexes and primary key from the database's own catalogue and keeps the
 * answer per table. The public questions go through info(), which queries on the first use of a
 * table name and answers from m_tables after that. PostgreSQL and SQLite are asked with different
 * queries, but both fill the same TableInfo, so callers need not know the engine. Since answers
 * are kept, code that changes a table must call invalidate() before it asks again.
 */
#include "Catalog.h"

#include <QRegularExpression>

namespace norvane::upgrade {

using db::Engine;

// The result is meant for comparing, not for use in SQL: blanks inside the type are removed too,
// so "double precision" becomes "doubleprecision". Two texts are comparable only when both went
// through here.
QString Catalog::normaliseType(const QString &type)
{
    // simplified() turns tabs, line breaks and runs of blanks into one blank, which the clause
    // search below depends on.
    QString t = type.simplified().toLower();
    // Each clause is searched with its leading blank, so this must happen before the blanks are
    // removed. "VARCHAR(50) COLLATE NOCASE NOT NULL" is cut at " collate" and leaves
    // "varchar(50)".
    for (const char *clause : {" collate", " not null", " null", " default", " primary", " unique",
                               " check", " references", " generated"}) {
        const qsizetype at = t.indexOf(QLatin1String(clause));
        if (at >= 0)
            t.truncate(at);
    }
    t.remove(QLatin1Char(' '));
    static const struct {
        const char *from;
        const char *to;
    } synonyms[] = {
        {"charactervarying", "varchar"},
        {"character", "char"},
        {"int4", "integer"},
        {"int2", "smallint"},
        {"int8", "bigint"},
        {"float8", "doubleprecision"},
        {"decimal", "numeric"},
        {"bool", "boolean"},
    };
    // Only the first match is applied, and the order of the list counts: "charactervarying" stands
    // before "character", or "charactervarying(254)" would turn into "charvarying(254)". The rest
    // after the prefix is kept, so "decimal(10,2)" becomes "numeric(10,2)".
    for (const auto &s : synonyms) {
        if (t.startsWith(QLatin1String(s.from))) {
            t = QLatin1String(s.to) + t.mid(qsizetype(qstrlen(s.from)));
            break;
        }
    }
    // Compared as a whole and not as a prefix, because "integer" and "interval" begin with the
    // same letters.
    if (t == QLatin1String("int"))
        t = QStringLiteral("integer");
    return t;
}

// Loads a table on first use. The reference points into m_tables, so it should be used at once:
// loading another table or invalidating may move or remove the entry.
Catalog::TableInfo &Catalog::info(const QString &table)
{
    // operator[] adds an empty entry for a new name, whose loaded flag is false and so leads to
    // the queries below.
    TableInfo &ti = m_tables[table.toLower()];
    if (ti.loaded)
        return ti;
    ti = TableInfo();
    ti.loaded = true;
    if (m_conn.engine() == Engine::PostgreSQL) {
        // format_type includes the length, for example "character varying(50)", which
        // normaliseType stores as "varchar(50)". Views are accepted besides tables, while system
        // columns (attnum below 1) and dropped columns are left out.
        const db::Result cols = m_conn.query(
            QStringLiteral(
                "SELECT a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
                "JOIN pg_class c ON c.oid = a.attrelid "
                "JOIN pg_namespace n ON n.oid = c.relnamespace "
                "WHERE n.nspname = current_schema() AND lower(c.relname) = lower(?) "
                "AND c.relkind IN ('r', 'p', 'v') AND a.attnum > 0 AND NOT a.attisdropped"),
            {table});
        for (qsizetype r = 0; r < cols.rowCount(); ++r)
            ti.columnTypes.insert(cols.value(r, 0).toString().toLower(),
                                  normaliseType(cols.value(r, 1).toString()));
        const db::Result idx = m_conn.query(
            QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() "
                           "AND lower(tablename) = lower(?)"),
            {table});
        for (qsizetype r = 0; r < idx.rowCount(); ++r)
            ti.indexes << idx.value(r, 0).toString().toLower();
        const db::Result pk = m_conn.query(
            QStringLiteral(
                "SELECT k.conname FROM pg_constraint k JOIN pg_class c ON c.oid = k.conrelid "
                "JOIN pg_namespace n ON n.oid = c.relnamespace "
                "WHERE n.nspname = current_schema() AND lower(c.relname) = lower(?) "
                "AND k.contype = 'p'"),
            {table});
        // PostgreSQL allows one primary key per table, so the first row is enough. The name keeps
        // its stored spelling because it is later put into ALTER TABLE.
        if (!pk.isEmpty())
            ti.primaryKey = pk.value(0, 0).toString();
    } else {
        const db::Result cols = m_conn.query(
            QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"), {table});
        bool hasKey = false;
        for (qsizetype r = 0; r < cols.rowCount(); ++r) {
            ti.columnTypes.insert(cols.value(r, 0).toString().toLower(),
                                  normaliseType(cols.value(r, 1).toString()));
            // The pk field is 0 for a column outside the key and its position (1, 2, ...) for a
            // key column, so any value above 0 shows that there is a key.
            hasKey = hasKey || cols.value(r, 2).toInt() > 0;
        }
        const db::Result idx =
            m_conn.query(QStringLiteral("SELECT name FROM pragma_index_list(?)"), {table});
        for (qsizetype r = 0; r < idx.rowCount(); ++r)
            ti.indexes << idx.value(r, 0).toString().toLower();
        if (hasKey)
            ti.primaryKey = QStringLiteral("primary");
        // Named constraints of the table (its key, unique constraints) count as its indexes.
        const db::Result table_sql =
            m_conn.query(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND "
                                        "lower(name) = lower(?)"),
                         {table});
        if (!table_sql.isEmpty()) {
            // From "CONSTRAINT PK_Items PRIMARY KEY" this takes "PK_Items", stored as "pk_items".
            // An unnamed constraint adds nothing.
            static const QRegularExpression named(QStringLiteral("\\bCONSTRAINT\\s+(\\w+)"),
                                                  QRegularExpression::CaseInsensitiveOption);
            auto it = named.globalMatch(table_sql.value(0, 0).toString());
            while (it.hasNext())
                ti.indexes << it.next().captured(1).toLower();
        }
    }
    // A missing table makes the queries return no rows instead of failing, so having no columns is
    // what marks it as absent.
    ti.exists = !ti.columnTypes.isEmpty();
    return ti;
}

// A negative answer is kept as well: after a table is created, this still says false until
// invalidate() is called for it.
bool Catalog::tableExists(const QString &table)
{
    return info(table).exists;
}

bool Catalog::columnExists(const QString &table, const QString &column)
{
    return info(table).columnTypes.contains(column.toLower());
}

QString Catalog::columnType(const QString &table, const QString &column)
{
    return info(table).columnTypes.value(column.toLower());
}

bool Catalog::indexExists(const QString &table, const QString &index)
{
    return info(table).indexes.contains(index.toLower());
}

QString Catalog::primaryKeyName(const QString &table)
{
    return info(table).primaryKey;
}

// Only drops the stored answer; the next question about the table reads the database again.
void Catalog::invalidate(const QString &table)
{
    m_tables.remove(table.toLower());
}

void Catalog::invalidateAll()
{
    m_tables.clear();
}

} // namespace norvane::upgrade
