#pragma once
// Builders that the schema is made with: SchemaTables.cpp turns the tables' description
// (common/schema/Tables.def) into their calls, the other Schema*.cpp files add seed rows and
// change logs. Not part of the interface.
#include "server/foundation/schema/Schema.h"

#include <initializer_list>

namespace norvane::schema {

enum Nullability { Nullable, NotNull };
enum Uniqueness { Plain, Unique };

// Adds columns and indexes to one table. Each call applies to the table; startup(), legacy(),
// widen() and identity() apply to the column added last.
class TableBuilder
{
public:
    explicit TableBuilder(Table &table) : t(table) {}

    TableBuilder &col(const char *name, const char *type, Nullability nn = Nullable,
                      const char *defaultValue = nullptr);
    // The column is added by the start-up upgrade, which writes existingRows (if given) into the
    // rows present at that moment.
    TableBuilder &startup(const char *existingRows = nullptr);
    // The column exists only in databases upgraded from before 3.0.31.
    TableBuilder &legacy();
    // The start-up upgrade widens this text column.
    TableBuilder &widen(int length = 254);
    TableBuilder &identity();
    TableBuilder &index(const char *name, std::initializer_list<const char *> columns,
                        Uniqueness unique = Plain);
    // An index of the rows that meet `where` only.
    TableBuilder &partialIndex(const char *name, std::initializer_list<const char *> columns,
                               const char *where);
    // At start-up Cust_id becomes MONEY: the indexes on Cust_id alone are dropped (and the
    // primary key when dropPrimaryKey) and `name` takes their place, a unique constraint when
    // uniqueConstraint, else a plain index.
    TableBuilder &customerToMoney(const char *name, std::initializer_list<const char *> columns,
                                  bool uniqueConstraint, bool dropPrimaryKey);

    // The start-up upgrade creates the table.
    TableBuilder &createdAtStartup();
    // The electronic-invoice columns and TransTime that the start-up upgrade adds to invoices
    // (common/schema/EInvoiceColumns.def).
    TableBuilder &eInvoiceColumns();

private:
    Column &last();
    Table &t;
};

class SchemaBuilder
{
public:
    explicit SchemaBuilder(Schema &schema) : s(schema) {}

    TableBuilder table(const char *name, const char *primaryKeyName,
                       std::initializer_list<const char *> primaryKey);
    void seed(const char *table, std::initializer_list<const char *> columns,
              QList<QVariantList> rows, Origin origin = Origin::Script);
    void changeLog(const ChangeLog &log);

private:
    Schema &s;
};

// The pieces of the schema, one per area: the tables of each area's description
// (SchemaTables.cpp); the lookups' and the change logs' pieces add seed rows and change logs.
void defineSecurityAndLists(SchemaBuilder &b);
void defineParties(SchemaBuilder &b);
void defineItems(SchemaBuilder &b);
void defineDocuments(SchemaBuilder &b);
void defineOffersAndOrders(SchemaBuilder &b);
void defineVouchers(SchemaBuilder &b);
void defineCustody(SchemaBuilder &b);
void defineLookups(SchemaBuilder &b);
void defineChangeLogs(SchemaBuilder &b);
// The lookup tables and the tables of the change logs, which defineLookups() and
// defineChangeLogs() begin with.
void defineLookupTables(SchemaBuilder &b);
void defineChangeLogTables(SchemaBuilder &b);

} // namespace norvane::schema
