#pragma once
// Shared helpers of the provider tests.
#include "platform/data/DataTypes.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <QStringList>
#include <QTest>

namespace norvane::test {

// The rows of a query as "a|b|c" lines joined by spaces; null shows as "-", money exactly.
inline QString dumpRows(db::Connection &c, const QString &sql)
{
    const db::Result r = c.query(sql);
    QStringList lines;
    for (qsizetype i = 0; i < r.rowCount(); ++i) {
        QStringList cells;
        for (int col = 0; col < r.columnCount(); ++col) {
            const QVariant &v = r.value(i, col);
            cells << (!v.isValid()          ? QStringLiteral("-")
                      : data::isCurrency(v) ? v.value<Currency>().toString()
                                            : v.toString());
        }
        lines << cells.join(u'|');
    }
    return lines.join(u' ');
}

// Column transport, the rows "tcp" and "http".
inline void addTransportRows()
{
    QTest::addColumn<QString>("transport");
    for (const char *t : {"tcp", "http"})
        QTest::addRow("%s", t) << QString::fromLatin1(t);
}

} // namespace norvane::test
