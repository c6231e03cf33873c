#pragma once
// How the SQLite driver reads the rows of a statement: one routine for every reader, so that a
// result's column store and a packet written while stepping read each value alike.
//
// A column's declared kind decides how its values are read; a column without one (an
// expression) takes the kind of each stored value, and the first value that is not NULL names
// the column's type (a REAL is money, rounded to four decimals).
#include "platform/core/Currency.h"
#include "platform/db/AmountRange.h"
#include "platform/db/SqliteConnection.h"

#include <QByteArrayView>

#include <sqlite3.h>

#include <cmath>
#include <optional>
#include <vector>

namespace norvane::db {

// A stored amount as an amount. SQLite keeps whatever was written: a value no amount can hold
// fails the read (amountOutOfRange); NaN, which SQLite stores as NULL, reads as 0.
inline Currency storedMoney(double value)
{
    if (const std::optional<Currency> c = Currency::tryFromDouble(value))
        return *c;
    if (std::isnan(value))
        return Currency();
    amountOutOfRange(QString::number(value, 'g', 17));
}

inline Currency storedMoney(qint64 units)
{
    constexpr qint64 limit = Currency::MaxRaw / Currency::Scale;
    if (units > limit || units < -limit)
        amountOutOfRange(QString::number(units));
    return Currency::fromUnits(units);
}

// Reads every row of a statement that has been stepped once (`row`: it stands on a row). For
// each row: out.beginRow(); per column either out.addNull(column) or one of
// out.addInteger(column, qint64), addMoney(column, Currency), addReal(column, double),
// addText(column, QByteArrayView utf8), addBlob(column, QByteArrayView); then out.endRow().
// `columns` are the statement's described columns; an expression's type is set on its first
// value, before that value is handed out. Throws Error when a step fails.
template <class Out>
void readSqliteRows(SqliteConnection &conn, SqliteConnection::Prepared &p, bool row,
                    QList<Column> &columns, Out &out)
{
    sqlite3_stmt *st = p.stmt;
    const int count = int(columns.size());
    std::vector<Type> types(size_t(count), Type::Null);
    for (int i = 0; i < count; ++i) {
        if (p.declared[size_t(i)])
            types[size_t(i)] = columns.at(i).type;
    }
    for (; row; row = conn.step(p)) {
        out.beginRow();
        for (int i = 0; i < count; ++i) {
            const int storage = sqlite3_column_type(st, i);
            if (storage == SQLITE_NULL) {
                out.addNull(i);
                continue;
            }
            Type type = types[size_t(i)];
            if (type == Type::Null) {
                type = storage == SQLITE_INTEGER ? Type::Integer
                       : storage == SQLITE_FLOAT ? Type::Money
                       : storage == SQLITE_BLOB  ? Type::Blob
                                                 : Type::Text;
                if (columns.at(i).type == Type::Null)
                    columns[i].type = type;
            }
            switch (type) {
            case Type::Integer:
                if (storage == SQLITE_FLOAT)
                    out.addReal(i, sqlite3_column_double(st, i));
                else
                    out.addInteger(i, sqlite3_column_int64(st, i));
                break;
            case Type::Money:
                if (storage == SQLITE_INTEGER)
                    out.addMoney(i, storedMoney(sqlite3_column_int64(st, i)));
                else
                    out.addMoney(i, storedMoney(sqlite3_column_double(st, i)));
                break;
            case Type::Real:
                out.addReal(i, sqlite3_column_double(st, i));
                break;
            case Type::Blob: {
                const void *data = sqlite3_column_blob(st, i);
                const int n = sqlite3_column_bytes(st, i);
                out.addBlob(i, QByteArrayView(static_cast<const char *>(data), n));
                break;
            }
            case Type::Text:
            case Type::Null: {
                const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
                const int n = sqlite3_column_bytes(st, i);
                out.addText(i, QByteArrayView(data, n));
                break;
            }
            }
        }
        out.endRow();
    }
}

} // namespace norvane::db
