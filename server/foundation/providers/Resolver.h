#pragma once
// Writes a client's delta into the provider's base table, all of it in one transaction or none.
//
// Rows are found by the primary key plus the original values of the fields the client changed,
// so a row another user changed in those fields (or removed) is reported "changed by another
// user" instead of being overwritten. Only the provider's own field definitions (the columns of
// its query, with their origins) decide which table and columns are written: names in the delta
// only select among them.
#include "platform/data/DataPacket.h"
#include "platform/data/PackedDelta.h"
#include "platform/db/Connection.h"

namespace norvane::providers {

struct ResolveOptions {
    // Stop after this many row errors; 0 stops at the first, -1 collects them all. Whatever the
    // count, a delta with any error is rolled back whole.
    int maxErrors = 0;
    // Messages of the resolver in Arabic (the session's client language).
    bool arabic = false;
};

// The error code of a row that no longer matches its original values.
inline constexpr int RecordChangedCode = 1;

// Applies the delta. `source` is the provider's field definitions (its query's columns). The
// values are bound from the delta's bytes as they are.
data::ApplyResult applyDelta(db::Connection &conn, const QList<data::FieldDef> &source,
                             const data::PackedDelta &delta, const ResolveOptions &options = {});
// The same for a delta held as values (packed first).
data::ApplyResult applyDelta(db::Connection &conn, const QList<data::FieldDef> &source,
                             const data::Delta &delta, const ResolveOptions &options = {});

// The base table the provider writes: the table of its key columns, else of its first column
// with an origin; empty when nothing can be written.
QString baseTableOf(const QList<data::FieldDef> &source);

} // namespace norvane::providers
