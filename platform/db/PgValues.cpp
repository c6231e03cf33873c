/*
 * Turns statement parameters and SQL text with '?' placeholders into the form libpq takes. The
 * constructor fills parallel arrays with one entry per parameter: store owns the bytes and values
 * points into it, so the object has to live as long as those pointers are used.
 * numberPlaceholders() works on the text alone and shares no state with the arrays.
 */
#include "platform/db/PgValues.h"

#include "platform/core/Currency.h"
#include "platform/db/PgRows.h"
#include "platform/db/SqlText.h"
#include "platform/db/ValueKind.h"

#include <algorithm>

namespace norvane::db::pg {

PgValues::PgValues(const QVariantList &params)
    : store(size_t(params.size())), values(size_t(params.size()), nullptr),
      lengths(size_t(params.size()), 0), formats(size_t(params.size()), 0),
      types(size_t(params.size()), 0)
{
    for (size_t i = 0; i < store.size(); ++i) {
        const QVariant &v = params.at(qsizetype(i));
        QByteArray &b = store[i];
        switch (valueKind(v)) {
        case ValueKind::Null:
            // Keeps the initial nullptr, which libpq sends as NULL; an empty text gets a non-null
            // pointer instead.
            continue;
        case ValueKind::Money:
            b = v.value<Currency>().toString().toLatin1();
            break;
        case ValueKind::Bool:
            b = v.toBool() ? "1" : "0";
            break;
        case ValueKind::Integer:
            b = QByteArray::number(v.toLongLong());
            break;
        case ValueKind::Real:
            // 17 significant digits bring a finite double back unchanged.
            b = QByteArray::number(v.toDouble(), 'g', 17);
            break;
        case ValueKind::Bytes:
            b = v.toByteArray();
            types[i] = ByteaOid;
            formats[i] = 1;
            binary = true;
            break;
        case ValueKind::Text:
            // libpq texts end at a NUL, which PostgreSQL text cannot hold anyway.
            b = v.toString().remove(QChar(0)).toUtf8();
            break;
        }
        // b refers into store, whose size was fixed in the initializer list; resizing store or
        // changing b after this line could leave the pointer dangling.
        values[i] = b.constData();
        lengths[i] = int(b.size());
    }
}

QByteArray numberPlaceholders(const QByteArray &sql)
{
    QByteArray out;
    out.reserve(sql.size() + 16);
    int n = 0;
    const char *p = sql.constData();
    const qsizetype size = sql.size();
    qsizetype i = 0;
    while (i < size) {
        const qsizetype skipped = skipQuotedOrComment(p, size, i);
        if (skipped != i) {
            out.append(p + i, skipped - i);
            i = skipped;
        } else if (p[i] == '?') {
            qsizetype k = i + 1;
            int number = 0;
            // Reading stops once number reaches 100000, so a long run of digits cannot overflow
            // the int.
            while (k < size && p[k] >= '0' && p[k] <= '9' && number < 100000)
                number = number * 10 + (p[k++] - '0');
            if (k == i + 1)
                number = n + 1;
            // In "?3 ?" the first sets n to 3 and the bare one becomes $4; a later ?1 does not
            // lower n.
            n = std::max(n, number);
            out += '$';
            out += QByteArray::number(number);
            i = k;
        } else {
            out += p[i++];
        }
    }
    return out;
}

} // namespace norvane::db::pg
