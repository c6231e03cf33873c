#pragma once
// The database schema as one description: tables, columns, keys, indexes, seed rows and change
// logs. Creation, upgrade, migration and tests all read this description; the SQL of each engine
// is generated from it (SchemaSql.h).
//
// Two stages exist. The creation script makes the "Script" stage (schema version 3.0.51 as a new
// database starts). The start-up upgrade then adds columns and tables, widens the item codes and
// turns the customer numbers into MONEY; the result is the "Current" stage, the schema that the
// rest of the system works on. Every element says in which stage it appears.
#include "platform/core/ProgramVersion.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace norvane::schema {

// Column types in the notation of the schema; SchemaSql maps them to each engine.
enum class BaseType {
    SmallInt, // 16-bit integer
    Integer,  // 32-bit integer: document numbers, dates yyyymmdd, times hhmm
    TinyInt,  // 8-bit unsigned integer
    Money,    // fixed point with four decimals (amounts, prices, quantities)
    Float,    // double precision
    Decimal,  // exact decimal of the given precision and scale
    Bit,      // flag 0/1
    Text,     // long text (memo)
    Varchar,  // text of at most `length` characters
    Char,     // fixed-width text
    NVarchar, // Unicode text of at most `length` characters
};

struct ColumnType {
    BaseType base = BaseType::Integer;
    int length = 0; // characters of a text type; precision of Decimal
    int scale = 0;  // Decimal only

    // Reads the notation "SMALLINT", "Varchar(15)", "DECIMAL(38,17)" (case ignored). Unknown
    // text is a programming error and aborts.
    static ColumnType parse(const QString &text);
    // The notation again: "SMALLINT", "Varchar(15)", "DECIMAL(38,17)".
    QString toString() const;
    // Varchar, Char, NVarchar and Text: compared without regard to case on both engines.
    bool isText() const;
    bool operator==(const ColumnType &) const = default;
};

enum class Stage {
    Script,  // as the creation script leaves a new database
    Current, // after the start-up upgrade: what the system works on
};

// Where an element comes from.
enum class Origin {
    Script,      // made by the creation script
    Startup,     // added by the start-up upgrade (present in Stage::Current only)
    Legacy,      // exists only in databases upgraded from before 3.0.31 (never created here)
    UpgradeOnly, // seed rows that only the upgrade of an older database inserts
};

struct Column {
    QString name;
    ColumnType type;        // as the creation script makes it
    ColumnType currentType; // after the start-up upgrade (wider item codes, MONEY customers)
    bool notNull = false;
    QString defaultValue;      // SQL literal ("0", "4095"); empty when the column has none
    QString existingRowsValue; // what the start-up upgrade writes into rows present when it
                               // adds the column; empty when it writes nothing
    bool identity = false;     // numbered by the engine in insertion order
    Origin origin = Origin::Script;

    ColumnType typeAt(Stage stage) const { return stage == Stage::Script ? type : currentType; }
    bool existsAt(Stage stage) const;
    // The start-up upgrade changes the type (widening or conversion to MONEY).
    bool changesAtStartup() const { return type != currentType; }
};

struct Index {
    QString name;
    QStringList columns;
    bool unique = false;
    bool constraint = false; // a UNIQUE table constraint rather than an index
    Origin origin = Origin::Script;
    bool droppedAtStartup = false; // the start-up upgrade removes it
    QString where;                 // a partial index: the condition of its rows; empty for all

    bool existsAt(Stage stage) const;
};

struct PrimaryKey {
    QString name;        // empty: the engine names it
    QStringList columns; // empty: the table has no primary key
    bool droppedAtStartup = false;
    QString currentName; // the name after the start-up upgrade (PK_Itemss after widening Item_id)
};

struct Table {
    QString name;
    QList<Column> columns;
    PrimaryKey primaryKey;
    QList<Index> indexes;
    Origin origin = Origin::Script;

    bool existsAt(Stage stage) const;
    // Case-insensitive lookup; nullptr when the table has no such column.
    const Column *column(const QString &name) const;
    QList<const Column *> columnsAt(Stage stage) const;
    QList<const Index *> indexesAt(Stage stage) const;
    // Name and columns of the primary key at a stage; empty columns when there is none.
    QString primaryKeyName(Stage stage) const;
    QStringList primaryKeyColumns(Stage stage) const;
};

// Fixed rows of one table. Values are int or QString, exactly as the rows are written; a flag
// column may say -1, which is stored as 1.
struct SeedRows {
    QString table;
    QStringList columns;
    QList<QVariantList> rows;
    Origin origin = Origin::Script; // Startup: rows of a table the start-up upgrade creates
};

// A table whose row changes are written as SQL statements into a change log (branch exchange).
struct ChangeLog {
    QString table;
    QString logTable;      // Items_Log or Items_Stock_Log
    QStringList columns;   // the columns the statements carry, in order
    QStringList keys;      // the columns that find the row
    QString insertTrigger; // trigger names: after insert, after delete, after update
    QString deleteTrigger;
    QString updateTrigger;
    QString fixedColumn; // a carried column always written with fixedValue (Items.User_Id: -1)
    QString fixedValue;
    QString blankWhenNull; // a text column written as '' when it is null (Items_alter.Remarks)
    bool perStore = false; // the log row also records the row's Store_id
};

class Schema
{
public:
    static const Schema &instance();

    QString version() const { return QString::fromLatin1(core::ProgramVersion); }
    const QList<Table> &tables() const { return m_tables; }
    QList<const Table *> tablesAt(Stage stage) const;
    // Case-insensitive lookup; nullptr when there is no such table.
    const Table *table(const QString &name) const;
    const QList<SeedRows> &seeds() const { return m_seeds; }
    // The seed rows of one table with the given origin; nullptr when there are none.
    const SeedRows *seedRows(const QString &table, Origin origin = Origin::Script) const;
    const QList<ChangeLog> &changeLogs() const { return m_changeLogs; }

private:
    Schema();
    QList<Table> m_tables;
    QList<SeedRows> m_seeds;
    QList<ChangeLog> m_changeLogs;

    friend class SchemaBuilder;
};

} // namespace norvane::schema
