#pragma once
// Stored rows as text, one line per row with its columns joined by '|': how the tests compare
// what a step stored with the rows they expect, or with what was there before.
#include "platform/db/Connection.h"

#include <QStringList>

#include <initializer_list>

namespace norvane::test {

inline QStringList rowTexts(const db::Result &r)
{
    QStringList rows;
    for (qsizetype row = 0; row < r.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < r.columnCount(); ++column)
            cells << r.text(row, column);
        rows << cells.join(u'|');
    }
    return rows;
}

// The rows of each query in turn, each query's rows closed by an empty line.
inline QString queriesText(db::Connection &conn, std::initializer_list<const char *> queries)
{
    QString out;
    for (const char *sql : queries) {
        for (const QString &row : rowTexts(conn.query(QString::fromLatin1(sql))))
            out += row + u'\n';
        out += u'\n';
    }
    return out;
}

} // namespace norvane::test
