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

// A stored amount as an amount. SQLite keeps whatever was written: a money column's value that
// no amount can hold fails the read (amountOutOfRange); NaN, which SQLite stores as NULL, reads
// as 0. An expression's value is taken for money by its kind alone (any real): past the range it
// reads as the nearest bound, so that a real that is no amount never stops a whole read.
inline Currency storedMoney(double value, bool column)
{
    if (const std::optional<Currency> c = Currency::tryFromDouble(value))
        return *c;
    if (std::isnan(value))
        return Currency();
    if (column)
        amountOutOfRange(QString::number(value, 'g', 17));
    return Currency::fromRaw(value < 0 ? Currency::MinRaw : Currency::MaxRaw);
}

inline Currency storedMoney(qint64 units, bool column)
{
    constexpr qint64 limit = Currency::MaxRaw / Currency::Scale;
    if (units <= limit && units >= -limit)
        return Currency::fromUnits(units);
    if (column)
        amountOutOfRange(QString::number(units));
    return Currency::fromRaw(units < 0 ? Currency::MinRaw : Currency::MaxRaw);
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
            case Type::Money: {
                const bool column = p.declared[size_t(i)];
                if (storage == SQLITE_INTEGER)
                    out.addMoney(i, storedMoney(sqlite3_column_int64(st, i), column));
                else
                    out.addMoney(i, storedMoney(sqlite3_column_double(st, i), column));
                break;
            }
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
