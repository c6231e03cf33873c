#pragma once
// Every table's rows as sorted lines of text, by lower-case table name, and the tables two such
// snapshots differ in: how the till's money tests show that a refused step left the database as
// it was. The logs and the book of numbers handed out (Issued_Ids) are left out: restoring rows
// writes to the logs, and a refused new document may still have taken its number.
#include "platform/db/Connection.h"
#include "tests/support/QueryRows.h"

#include <QStringList>

#include <map>

namespace norvane::test {

inline std::map<QString, QStringList> everyRow(db::Connection &conn)
{
    std::map<QString, QStringList> all;
    for (const QString &table : conn.tables()) {
        if (table.endsWith(u"_log", Qt::CaseInsensitive)
            || table.compare(u"Issued_Ids", Qt::CaseInsensitive) == 0)
            continue;
        const db::Result r = conn.query(QStringLiteral("SELECT * FROM ") + table);
        QStringList rows = rowTexts(r);
        rows.sort();
        all[table.toLower()] = rows;
    }
    return all;
}

// The tables whose rows differ, with both sides' rows.
inline QString differences(const std::map<QString, QStringList> &a,
                           const std::map<QString, QStringList> &b)
{
    QStringList out;
    for (const auto &[table, rows] : a) {
        const auto other = b.find(table);
        const QStringList there = other == b.end() ? QStringList() : other->second;
        if (rows != there)
            out << table + QStringLiteral(": ") + rows.join(u';') + QStringLiteral(" <> ")
                       + there.join(u';');
    }
    return out.join(u'\n');
}

} // namespace norvane::test
