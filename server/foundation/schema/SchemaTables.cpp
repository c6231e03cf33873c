// The tables of common/schema/Tables.def as builder calls: each area's description is included
// into the function that defines the area, so that every table takes its place among the others
// as the description orders them.
#include "server/foundation/schema/LineAmounts.h"
#include "server/foundation/schema/SchemaBuilder.h"

namespace norvane::schema {

// clang-format off
#define NV_BUILDER_LIST(...) {__VA_ARGS__}
// Key arrives in parentheses because its commas would otherwise split the macro's arguments;
// ("User_id", "Sec_ID") becomes {"User_id", "Sec_ID"}. The expansion has no semicolon, so the
// entries that follow chain onto the returned builder until NV_END closes the statement. It names
// b, so each function that includes a description must call its parameter b.
#define NV_TABLE(Table, PrimaryKeyName, Key, Record)                                              \
    b.table(#Table, PrimaryKeyName, NV_BUILDER_LIST Key)
#define NV_END(Table, Record) ;
#define NV_PLAIN_TABLE(Table, PrimaryKeyName, Key)                                                \
    b.table(#Table, PrimaryKeyName, NV_BUILDER_LIST Key)
#define NV_PLAIN_END(Table) ;
#define NV_STARTUP_TABLE() .createdAtStartup()
// Kind, Field and Read are dropped here, so an NV_FIELD gives the same builder call as an
// NV_COLUMN with the same first four arguments.
#define NV_FIELD(Column, Type, Null, Default, Kind, Field, Read) .col(#Column, Type, Null, Default)
#define NV_COLUMN(Column, Type, Null, Default) .col(#Column, Type, Null, Default)
#define NV_STARTUP(...) .startup(__VA_ARGS__)
// Variadic so that an entry may pass a width or none: NV_WIDEN(4000) gives .widen(4000) and
// NV_WIDEN() gives .widen().
#define NV_WIDEN(...) .widen(__VA_ARGS__)
#define NV_LEGACY() .legacy()
#define NV_IDENTITY() .identity()
// Expands to nothing, so such an entry adds no column to the table.
#define NV_EXTRA(Kind, Field)
#define NV_INDEX(Name, Columns) .index(Name, NV_BUILDER_LIST Columns)
#define NV_UNIQUE_INDEX(Name, Columns) .index(Name, NV_BUILDER_LIST Columns, Unique)
#define NV_PARTIAL_INDEX(Name, Columns, Where) .partialIndex(Name, NV_BUILDER_LIST Columns, Where)
#define NV_CUSTOMER_TO_MONEY(Name, Columns, UniqueConstraint, DropPrimaryKey)                     \
    .customerToMoney(Name, NV_BUILDER_LIST Columns, UniqueConstraint, DropPrimaryKey)
#define NV_EINVOICE_COLUMNS() .eInvoiceColumns()
// clang-format on

TableBuilder &TableBuilder::eInvoiceColumns()
{
    // The included entries continue this expression as chained calls and the lone semicolon after
    // them ends it. An entry that expands to a full statement would break the chain.
    return (*this)
#include "common/schema/EInvoiceColumns.def"
        ;
}

void defineSecurityAndLists(SchemaBuilder &b)
{
#include "common/schema/SecurityTables.def"
}

void defineParties(SchemaBuilder &b)
{
#include "common/schema/PartiesTables.def"
}

void defineItems(SchemaBuilder &b)
{
#include "common/schema/ItemsTables.def"
}

void defineDocuments(SchemaBuilder &b)
{
#include "common/schema/DocumentsTables.def"
}

void defineOffersAndOrders(SchemaBuilder &b)
{
#include "common/schema/OrdersTables.def"
}

void defineVouchers(SchemaBuilder &b)
{
#include "common/schema/VouchersTables.def"
}

void defineCustody(SchemaBuilder &b)
{
#include "common/schema/CustodyTables.def"
}

void defineLookupTables(SchemaBuilder &b)
{
#include "common/schema/LookupTables.def"
}

void defineChangeLogTables(SchemaBuilder &b)
{
#include "common/schema/ChangeLogTables.def"
}

} // namespace norvane::schema
