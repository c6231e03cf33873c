#pragma once
// The rows some tables hold, kept to put them back: what a server shared by a test class's cases
// held when it started, restored before each case. A table the server makes on first use (not
// there yet when the rows are kept) is emptied.
#include "platform/db/Connection.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace norvane::test {

class TableRows
{
public:
    // `tables`: children before parents, so that deleting in that order and inserting in the
    // reverse order never breaks a reference between them.
    TableRows(db::Connection &conn, QStringList tables) : m_tables(std::move(tables))
    {
        const QStringList present = conn.tables();
        for (const QString &table : m_tables) {
            const bool there = present.contains(table, Qt::CaseInsensitive);
            m_absent.push_back(!there);
            m_rows.push_back(there ? conn.query(QStringLiteral("SELECT * FROM ") + table)
                                   : db::Result());
        }
    }

    // Every table back at its kept rows, in one transaction.
    void restore(db::Connection &conn) const
    {
        conn.begin();
        try {
            refill(conn);
        } catch (...) {
            conn.rollback();
            throw;
        }
        conn.commit();
    }

private:
    void refill(db::Connection &conn) const
    {
        const QStringList present = conn.tables();
        for (qsizetype t = 0; t < m_tables.size(); ++t) {
            if (!m_absent[size_t(t)] || present.contains(m_tables.at(t), Qt::CaseInsensitive))
                conn.exec(QStringLiteral("DELETE FROM ") + m_tables.at(t));
        }
        for (qsizetype t = m_tables.size() - 1; t >= 0; --t)
            insertKept(conn, t);
        // A table that the database's triggers write (a change log) gained rows while the others
        // were refilled: it is refilled once more, now that nothing writes to it.
        for (qsizetype t = 0; t < m_tables.size(); ++t) {
            if (m_absent[size_t(t)]
                && !conn.tables().contains(m_tables.at(t), Qt::CaseInsensitive))
                continue;
            const QString table = m_tables.at(t);
            if (conn.query(QStringLiteral("SELECT COUNT(*) FROM ") + table).integer(0, 0)
                == m_rows[size_t(t)].rowCount())
                continue;
            conn.exec(QStringLiteral("DELETE FROM ") + table);
            insertKept(conn, t);
        }
    }

    void insertKept(db::Connection &conn, qsizetype t) const
    {
        if (m_absent[size_t(t)])
            return;
        const db::Result &rows = m_rows[size_t(t)];
        QStringList names;
        QStringList marks;
        for (const db::Column &column : rows.columns()) {
            names << column.name;
            marks << QStringLiteral("?");
        }
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(m_tables.at(t), names.join(u','), marks.join(u','));
        for (qsizetype row = 0; row < rows.rowCount(); ++row) {
            QVariantList values;
            for (int column = 0; column < rows.columnCount(); ++column)
                values << rows.value(row, column);
            conn.exec(insert, values);
        }
    }

    QStringList m_tables;
    std::vector<db::Result> m_rows;
    std::vector<bool> m_absent;
};

} // namespace norvane::test
