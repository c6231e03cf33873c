/*
 * Holds the schema description in memory and answers which tables, columns, indexes and keys exist
 * at a stage. The Schema constructor runs the define functions, whose builder calls append tables,
 * seed rows and change logs to its lists; it then settles each table and checks the seed rows
 * against them. Names match without regard to case, and settling rewrites references to the
 * column's own spelling so that later exact comparisons work. An unknown type, column or seed
 * table ends the program through qFatal during construction. Afterwards the description is only
 * read, through one shared instance.
 */
#include "server/foundation/schema/Schema.h"

#include "server/foundation/schema/SchemaBuilder.h"

#include <QRegularExpression>

namespace norvane::schema {

namespace {

struct TypeName {
    const char *name;
    BaseType base;
};

// Read in both directions: parse() finds a base by name, toString() a name by base. Each base
// therefore has one entry, and its spelling here is the one written out, so "varchar(15)" comes
// back as "Varchar(15)".
const TypeName typeNames[] = {
    {"SMALLINT", BaseType::SmallInt}, {"INTEGER", BaseType::Integer},
    {"TINYINT", BaseType::TinyInt},   {"MONEY", BaseType::Money},
    {"FLOAT", BaseType::Float},       {"DECIMAL", BaseType::Decimal},
    {"BIT", BaseType::Bit},           {"TEXT", BaseType::Text},
    {"Varchar", BaseType::Varchar},   {"CHAR", BaseType::Char},
    {"NVarchar", BaseType::NVarchar},
};

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

ColumnType ColumnType::parse(const QString &text)
{
    // "DECIMAL(38,17)" captures the name, 38 and 17; "SMALLINT" captures only the name, and the
    // absent numbers then read as 0.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\w+)\s*(?:\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))?\s*$)"));
    const auto m = re.match(text);
    if (m.hasMatch()) {
        for (const TypeName &t : typeNames) {
            if (!sameName(m.captured(1), QLatin1String(t.name)))
                continue;
            ColumnType type;
            type.base = t.base;
            type.length = m.captured(2).toInt();
            type.scale = m.captured(3).toInt();
            const bool sized = type.base == BaseType::Varchar || type.base == BaseType::Char
                               || type.base == BaseType::NVarchar
                               || type.base == BaseType::Decimal;
            // A size must be given exactly when the type takes one: "Varchar" alone and
            // "INTEGER(4)" both fall through to the abort below, while "Varchar(15)" passes. The
            // scale is not part of the test, so "DECIMAL(10)" has scale 0.
            if (sized == (type.length > 0))
                return type;
        }
    }
    qFatal("schema: unknown column type \"%s\"", qPrintable(text));
}

QString ColumnType::toString() const
{
    for (const TypeName &t : typeNames) {
        if (t.base != base)
            continue;
        QString s = QLatin1String(t.name);
        if (base == BaseType::Decimal)
            s += QStringLiteral("(%1,%2)").arg(length).arg(scale);
        else if (length > 0)
            s += QStringLiteral("(%1)").arg(length);
        return s;
    }
    return {};
}

bool ColumnType::isText() const
{
    return base == BaseType::Text || base == BaseType::Varchar || base == BaseType::Char
           || base == BaseType::NVarchar;
}

// The one place that maps an origin to the stages. Legacy and UpgradeOnly elements exist at
// neither stage, so the ...At() lists leave them out, although Table::column() still finds a
// legacy column.
static bool originExistsAt(Origin origin, Stage stage)
{
    switch (origin) {
    case Origin::Script:
        return true;
    case Origin::Startup:
        return stage == Stage::Current;
    case Origin::Legacy:
    case Origin::UpgradeOnly:
        return false;
    }
    return false;
}

bool Column::existsAt(Stage stage) const
{
    return originExistsAt(origin, stage);
}

bool Index::existsAt(Stage stage) const
{
    // Tested before the origin, since a dropped index usually has origin Script, which alone would
    // keep it in the current stage.
    if (stage == Stage::Current && droppedAtStartup)
        return false;
    return originExistsAt(origin, stage);
}

bool Table::existsAt(Stage stage) const
{
    return originExistsAt(origin, stage);
}

// Searches the columns of every origin, whatever the stage; callers that care about a stage ask
// existsAt() as well. The pointer leads into this table's list and lasts only while that list is
// unchanged.
const Column *Table::column(const QString &columnName) const
{
    for (const Column &c : columns) {
        if (sameName(c.name, columnName))
            return &c;
    }
    return nullptr;
}

QList<const Column *> Table::columnsAt(Stage stage) const
{
    QList<const Column *> list;
    for (const Column &c : columns) {
        if (c.existsAt(stage))
            list.append(&c);
    }
    return list;
}

QList<const Index *> Table::indexesAt(Stage stage) const
{
    QList<const Index *> list;
    for (const Index &i : indexes) {
        if (i.existsAt(stage))
            list.append(&i);
    }
    return list;
}

// An empty result can mean no key at this stage or a key that the engine names, so
// primaryKeyColumns() is the one to ask whether a key exists.
QString Table::primaryKeyName(Stage stage) const
{
    if (primaryKeyColumns(stage).isEmpty())
        return {};
    return stage == Stage::Script ? primaryKey.name : primaryKey.currentName;
}

QStringList Table::primaryKeyColumns(Stage stage) const
{
    if (stage == Stage::Current && primaryKey.droppedAtStartup)
        return {};
    return primaryKey.columns;
}

// ---- builders

TableBuilder &TableBuilder::col(const char *name, const char *type, Nullability nn,
                                const char *defaultValue)
{
    Column c;
    c.name = QString::fromLatin1(name);
    c.type = ColumnType::parse(QString::fromLatin1(type));
    // Both stages start with the same type; widen() and customerToMoney() later change currentType
    // alone, and that difference is what changesAtStartup() reports.
    c.currentType = c.type;
    c.notNull = nn == NotNull;
    if (defaultValue)
        c.defaultValue = QString::fromLatin1(defaultValue);
    t.columns.append(c);
    return *this;
}

// The column modifiers act through this, so a col() call must come before them in the chain.
Column &TableBuilder::last()
{
    Q_ASSERT(!t.columns.isEmpty());
    return t.columns.last();
}

TableBuilder &TableBuilder::startup(const char *existingRows)
{
    last().origin = Origin::Startup;
    if (existingRows)
        last().existingRowsValue = QString::fromLatin1(existingRows);
    return *this;
}

TableBuilder &TableBuilder::legacy()
{
    last().origin = Origin::Legacy;
    return *this;
}

TableBuilder &TableBuilder::widen(int length)
{
    // Only the current type grows: a Varchar(15) column stays so at the Script stage and is
    // Varchar(254) at the Current one. If it belongs to a primary key that is kept, settle() also
    // renames the key.
    last().currentType.length = length;
    return *this;
}

TableBuilder &TableBuilder::identity()
{
    last().identity = true;
    return *this;
}

TableBuilder &TableBuilder::index(const char *name, std::initializer_list<const char *> columns,
                                  Uniqueness unique)
{
    Index i;
    i.name = QString::fromLatin1(name);
    for (const char *c : columns)
        i.columns.append(QString::fromLatin1(c));
    i.unique = unique == Unique;
    t.indexes.append(i);
    return *this;
}

TableBuilder &TableBuilder::partialIndex(const char *name,
                                         std::initializer_list<const char *> columns,
                                         const char *where)
{
    index(name, columns);
    t.indexes.last().where = QString::fromLatin1(where);
    return *this;
}

// Call this after Cust_id and the indexes on it have been added, because it changes only what the
// table already holds.
TableBuilder &TableBuilder::customerToMoney(const char *name,
                                            std::initializer_list<const char *> columns,
                                            bool uniqueConstraint, bool dropPrimaryKey)
{
    const QString customer = QStringLiteral("Cust_id");
    for (Column &c : t.columns) {
        if (sameName(c.name, customer))
            c.currentType = ColumnType{BaseType::Money};
    }
    for (Index &i : t.indexes) {
        // Indexes that combine Cust_id with other columns stay; only those on it alone are marked
        // as dropped.
        if (i.columns.size() == 1 && sameName(i.columns.first(), customer))
            i.droppedAtStartup = true;
    }
    if (dropPrimaryKey)
        t.primaryKey.droppedAtStartup = true;
    // Added after the loop above, which would otherwise mark the new index as dropped when it too
    // covers Cust_id alone.
    index(name, columns, uniqueConstraint ? Unique : Plain);
    t.indexes.last().constraint = uniqueConstraint;
    t.indexes.last().origin = Origin::Startup;
    return *this;
}

TableBuilder &TableBuilder::createdAtStartup()
{
    t.origin = Origin::Startup;
    return *this;
}

TableBuilder SchemaBuilder::table(const char *name, const char *primaryKeyName,
                                  std::initializer_list<const char *> primaryKey)
{
    Table t;
    t.name = QString::fromLatin1(name);
    if (primaryKeyName)
        t.primaryKey.name = QString::fromLatin1(primaryKeyName);
    for (const char *c : primaryKey)
        t.primaryKey.columns.append(QString::fromLatin1(c));
    s.m_tables.append(t);
    // The builder refers to the table inside the schema's list. Adding another table can move the
    // list's elements, so finish one table's calls before starting the next.
    return TableBuilder(s.m_tables.last());
}

void SchemaBuilder::seed(const char *table, std::initializer_list<const char *> columns,
                         QList<QVariantList> rows, Origin origin)
{
    SeedRows seed;
    seed.table = QString::fromLatin1(table);
    for (const char *c : columns)
        seed.columns.append(QString::fromLatin1(c));
    seed.rows = std::move(rows);
    seed.origin = origin;
    s.m_seeds.append(seed);
}

void SchemaBuilder::changeLog(const ChangeLog &log)
{
    s.m_changeLogs.append(log);
}

// ---- the schema

// Spells every column reference as its column and settles what the start-up upgrade changes in
// the primary keys. A reference to a missing column is a programming error.
static void settle(Table &t)
{
    const auto spell = [&t](QStringList &names, const char *what) {
        for (QString &n : names) {
            // An index part in parentheses is an expression of the row's columns.
            if (n.startsWith(u'('))
                continue;
            const Column *c = t.column(n);
            if (!c)
                qFatal("schema: %s of %s names unknown column %s", what, qPrintable(t.name),
                       qPrintable(n));
            n = c->name;
        }
    };
    spell(t.primaryKey.columns, "primary key");
    for (Index &i : t.indexes)
        spell(i.columns, "index");

    // Widening a key column drops the primary key and adds it again as PK_<table>s.
    t.primaryKey.currentName = t.primaryKey.name;
    // One changed key column is enough: Items with a widened Item_id gets "PK_" + "Items" + "s",
    // PK_Itemss. A key dropped at start-up is not added again and keeps its name.
    for (const QString &k : t.primaryKey.columns) {
        if (t.column(k)->changesAtStartup() && !t.primaryKey.droppedAtStartup)
            t.primaryKey.currentName = QStringLiteral("PK_") + t.name + QLatin1Char('s');
    }
    // Columns of a key may not be null, whatever the table says.
    for (Column &c : t.columns) {
        if (t.primaryKey.columns.contains(c.name))
            c.notNull = true;
    }
}

Schema::Schema()
{
    SchemaBuilder b(*this);
    defineSecurityAndLists(b);
    defineParties(b);
    defineItems(b);
    defineDocuments(b);
    defineOffersAndOrders(b);
    defineVouchers(b);
    defineCustody(b);
    defineLookups(b);
    defineChangeLogs(b);
    // Runs once all define functions are done, since any of them may still add tables, and before
    // the seed rows are checked against the tables.
    for (Table &t : m_tables)
        settle(t);
    for (SeedRows &s : m_seeds) {
        const Table *t = table(s.table);
        if (!t)
            qFatal("schema: seed rows for unknown table %s", qPrintable(s.table));
        for (QString &c : s.columns) {
            if (!t->column(c))
                qFatal("schema: seed column %s.%s unknown", qPrintable(s.table), qPrintable(c));
            // The seed column takes the table's spelling, as the key and index columns did in
            // settle().
            c = t->column(c)->name;
        }
    }
}

// Built on the first call and kept until the program ends, so pointers to its tables and columns
// stay valid. The language makes sure that concurrent first calls construct it once.
const Schema &Schema::instance()
{
    static const Schema schema;
    return schema;
}

QList<const Table *> Schema::tablesAt(Stage stage) const
{
    QList<const Table *> list;
    for (const Table &t : m_tables) {
        if (t.existsAt(stage))
            list.append(&t);
    }
    return list;
}

const Table *Schema::table(const QString &name) const
{
    for (const Table &t : m_tables) {
        if (sameName(t.name, name))
            return &t;
    }
    return nullptr;
}

// Gives the first match only; further rows seeded for the same table and origin are reached
// through seeds().
const SeedRows *Schema::seedRows(const QString &tableName, Origin origin) const
{
    for (const SeedRows &s : m_seeds) {
        if (sameName(s.table, tableName) && s.origin == origin)
            return &s;
    }
    return nullptr;
}

} // namespace norvane::schema
