// The tables of common/schema/Tables.def, the ones the shared records are rows of, as builder
// calls: one defineTable<Table>() each, called where the table takes its place among the others,
// and the e-invoice columns that the invoice headers share.
#include "server/foundation/schema/SchemaBuilder.h"

namespace norvane::schema {

// clang-format off
#define NV_BUILDER_LIST(...) {__VA_ARGS__}
#define NV_TABLE(Table, PrimaryKeyName, Key, Record)                                              \
    void defineTable##Table(SchemaBuilder &b)                                                     \
    {                                                                                             \
        b.table(#Table, PrimaryKeyName, NV_BUILDER_LIST Key)
#define NV_FIELD(Column, Type, Null, Default, Kind, Field, Read) .col(#Column, Type, Null, Default)
#define NV_COLUMN(Column, Type, Null, Default) .col(#Column, Type, Null, Default)
#define NV_STARTUP(...) .startup(__VA_ARGS__)
#define NV_WIDEN() .widen()
#define NV_LEGACY() .legacy()
#define NV_EXTRA(Kind, Field)
#define NV_INDEX(Name, Columns) .index(Name, NV_BUILDER_LIST Columns)
#define NV_PARTIAL_INDEX(Name, Columns, Where) .partialIndex(Name, NV_BUILDER_LIST Columns, Where)
#define NV_CUSTOMER_TO_MONEY(Name, Columns, UniqueConstraint, DropPrimaryKey)                     \
    .customerToMoney(Name, NV_BUILDER_LIST Columns, UniqueConstraint, DropPrimaryKey)
#define NV_END(Table, Record)                                                                     \
    ;                                                                                             \
    }
// clang-format on

TableBuilder &TableBuilder::eInvoiceColumns()
{
    return (*this)
#include "common/schema/EInvoiceColumns.def"
        ;
}

#include "common/schema/Tables.def"

#undef NV_BUILDER_LIST

} // namespace norvane::schema
