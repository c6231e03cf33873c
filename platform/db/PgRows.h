#pragma once
// How the PostgreSQL driver reads the rows of a result: one routine for every reader, so that
// a result's column store and a packet written straight from the result read each value alike.
#include "platform/core/Currency.h"
#include "platform/db/AmountRange.h"
#include "platform/db/Connection.h"

#include <QByteArrayView>

#include <libpq-fe.h>

#include <charconv>
#include <optional>
#include <vector>

namespace norvane::db::pg {

// Type numbers of the PostgreSQL catalog that the driver reads specially.
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    BpcharOid = 1042,
    VarcharOid = 1043,
    NumericOid = 1700,
};

inline qint64 integerValue(const char *s, int len)
{
    qint64 v = 0;
    std::from_chars(s, s + len, v);
    return v;
}

inline std::optional<Currency> moneyValue(const char *s, int len)
{
    char16_t buffer[64];
    if (len <= 64) {
        for (int i = 0; i < len; ++i)
            buffer[i] = char16_t(uchar(s[i]));
        return Currency::parse(QStringView(buffer, len));
    }
    return Currency::parse(QString::fromLatin1(s, len));
}

inline double realValue(const char *s, int len)
{
    double v = 0;
    std::from_chars(s, s + len, v);
    return v;
}

// Reads every row of a result whose columns were described as `columns` (a NUMERIC of more
// than four decimals is Real). For each row: out.beginRow(); per column either
// out.addNull(column) or one of out.addInteger(column, qint64), addMoney(column, Currency),
// addReal(column, double), addText(column, QByteArrayView utf8), addBlob(column,
// QByteArrayView); then out.endRow(). Throws Error for an amount no Currency holds.
template <class Out>
void readPgRows(PGresult *r, const QList<Column> &columns, Out &out)
{
    const int count = int(columns.size());
    const int rows = PQntuples(r);
    std::vector<Oid> oids(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Oid type = PQftype(r, i);
        oids[size_t(i)] =
            type == NumericOid && columns.at(i).type == Type::Real ? Float8Oid : type;
    }
    for (int row = 0; row < rows; ++row) {
        out.beginRow();
        for (int i = 0; i < count; ++i) {
            if (PQgetisnull(r, row, i)) {
                out.addNull(i);
                continue;
            }
            const char *s = PQgetvalue(r, row, i);
            const int len = PQgetlength(r, row, i);
            switch (oids[size_t(i)]) {
            case BoolOid:
                out.addInteger(i, s[0] == 't' ? 1 : 0);
                break;
            case Int2Oid:
            case Int4Oid:
            case Int8Oid:
            case OidOid:
                out.addInteger(i, integerValue(s, len));
                break;
            case Float4Oid:
            case Float8Oid:
                out.addReal(i, realValue(s, len));
                break;
            case NumericOid:
                if (const std::optional<Currency> money = moneyValue(s, len))
                    out.addMoney(i, *money);
                else if (QByteArrayView(s, len) == "NaN")
                    out.addNull(i);
                else
                    amountOutOfRange(QString::fromLatin1(s, len));
                break;
            case ByteaOid: {
                size_t n = 0;
                unsigned char *bytes =
                    PQunescapeBytea(reinterpret_cast<const unsigned char *>(s), &n);
                out.addBlob(i, QByteArrayView(reinterpret_cast<char *>(bytes), qsizetype(n)));
                PQfreemem(bytes);
                break;
            }
            default:
                out.addText(i, QByteArrayView(s, len));
                break;
            }
        }
        out.endRow();
    }
}

} // namespace norvane::db::pg
