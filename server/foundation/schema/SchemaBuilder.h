#pragma once
// Builders used by the files that define the tables (Schema*.cpp); not part of the interface.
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

    // Column groups that several tables share.
    // Start_, Trans_ and End_ debits and credits of a monthly money ledger (MONEY, default 0).
    TableBuilder &ledgerBalances();
    // The electronic-invoice columns and TransTime that the start-up upgrade adds to invoices.
    TableBuilder &eInvoiceColumns();
    // Contact, phones, fax, mobile, e-mail, web, address and remarks of a bank, customer or
    // vendor.
    TableBuilder &contactColumns();
    // Contact person, title, phone, fax, address, web, e-mail and remarks of a maker or dealer.
    TableBuilder &supplierContactColumns();

private:
    Column &last();
    Table &t;
};

class SchemaBuilder
{
public:
    explicit SchemaBuilder(Schema &schema) : s(schema) {}

    TableBuilder table(const char *name, const char *primaryKeyName,
                       std::initializer_list<const char *> primaryKey,
                       Origin origin = Origin::Script);
    // A lookup table: a SMALLINT code (its key) and an Arabic and an English name, not null.
    void lookup(const char *name, const char *primaryKeyName, const char *code, const char *arabic,
                const char *english, int width, Origin origin = Origin::Script);
    void seed(const char *table, std::initializer_list<const char *> columns,
              QList<QVariantList> rows, Origin origin = Origin::Script);
    void changeLog(const ChangeLog &log);

private:
    Schema &s;
};

// The pieces of the description, one per area (each in its own file).
void defineSecurityAndLists(SchemaBuilder &b);
void defineParties(SchemaBuilder &b);
void defineItems(SchemaBuilder &b);
void defineDocuments(SchemaBuilder &b);
void defineOffersAndOrders(SchemaBuilder &b);
void defineVouchers(SchemaBuilder &b);
void defineCustody(SchemaBuilder &b);
void defineLookups(SchemaBuilder &b);
void defineChangeLogs(SchemaBuilder &b);

// The tables of common/schema/Tables.def, one function each: defineTableTrans_a(b), ...
#define NV_TABLE(Table, PrimaryKeyName, Key, Record) void defineTable##Table(SchemaBuilder &b);
#define NV_FIELD(Column, Type, Null, Default, Kind, Field, Read)
#define NV_COLUMN(Column, Type, Null, Default)
#define NV_STARTUP(...)
#define NV_WIDEN()
#define NV_LEGACY()
#define NV_EXTRA(Kind, Field)
#define NV_INDEX(Name, Columns)
#define NV_PARTIAL_INDEX(Name, Columns, Where)
#define NV_CUSTOMER_TO_MONEY(Name, Columns, UniqueConstraint, DropPrimaryKey)
#define NV_END(Table, Record)
#include "common/schema/Tables.def"

} // namespace norvane::schema
