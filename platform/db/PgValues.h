#pragma once
// A statement's values as libpq takes them, and its text with numbered placeholders: shared by
// the PostgreSQL driver's statements and its reads sent ahead.
#include <QByteArray>
#include <QVariantList>

#include <libpq-fe.h>

#include <vector>

namespace norvane::db::pg {

// Values as text (bytes in binary); a null is a null pointer. Parameter types are left to the
// server (0), which infers them from the statement: this keeps money exact and lets an integer
// serve any integer width.
struct PgValues {
    explicit PgValues(const QVariantList &params);
    int count() const { return int(values.size()); }

    std::vector<QByteArray> store;
    std::vector<const char *> values;
    std::vector<int> lengths, formats;
    std::vector<Oid> types;
    bool binary = false; // some value goes in binary (bytes)
};

// '?' placeholders become $1, $2... and '?N' becomes $N, numbered as SQLite numbers them (a
// bare '?' takes the number after the highest so far); quoted text, quoted names and comments
// are left alone.
QByteArray numberPlaceholders(const QByteArray &sql);

} // namespace norvane::db::pg
