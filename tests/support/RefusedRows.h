#pragma once
// A trigger that makes the database refuse inserting rows into a table ("row refused"), all of
// them or those meeting a condition on NEW, for as long as the object lives: a case that
// shares its database with the class's other cases leaves no trigger behind.
#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <QtGlobal>

namespace norvane::test {

class RefusedRows
{
public:
    // `when`: a condition on the new row (for example "NEW.Trans_id = 3"); empty: every row.
    RefusedRows(db::Connection &c, const QString &table, const QString &when = {})
        : m_c(c), m_table(table)
    {
        if (currentEngine() == db::Engine::SQLite) {
            c.exec(QStringLiteral("CREATE TRIGGER refuse_row BEFORE INSERT ON ") + table
                   + (when.isEmpty() ? QString() : QStringLiteral(" WHEN ") + when)
                   + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'row refused'); END"));
            return;
        }
        c.exec(QStringLiteral("CREATE FUNCTION refuse_row() RETURNS trigger AS $$ BEGIN IF ")
               + (when.isEmpty() ? QStringLiteral("TRUE") : when)
               + QStringLiteral(" THEN RAISE EXCEPTION 'row refused'; END IF; RETURN NEW; END $$"
                                " LANGUAGE plpgsql"));
        c.exec(QStringLiteral("CREATE TRIGGER refuse_row BEFORE INSERT ON ") + table
               + QStringLiteral(" FOR EACH ROW EXECUTE FUNCTION refuse_row()"));
    }
    ~RefusedRows()
    {
        try {
            if (currentEngine() == db::Engine::SQLite) {
                m_c.exec(QStringLiteral("DROP TRIGGER refuse_row"));
                return;
            }
            m_c.exec(QStringLiteral("DROP TRIGGER refuse_row ON ") + m_table);
            m_c.exec(QStringLiteral("DROP FUNCTION refuse_row()"));
        } catch (const std::exception &e) {
            qWarning("the refusing trigger stays: %s", e.what());
        }
    }
    RefusedRows(const RefusedRows &) = delete;
    RefusedRows &operator=(const RefusedRows &) = delete;

private:
    db::Connection &m_c;
    QString m_table;
};

} // namespace norvane::test
