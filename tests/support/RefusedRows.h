#pragma once
// A trigger that makes the database refuse inserting (or updating) rows of a table with a message
// ("row refused"), all of them or those meeting a condition, for as long as the object lives: a
// case that shares its database with the class's other cases leaves no trigger behind.
#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <QtGlobal>

namespace norvane::test {

// What is refused: `when` a condition on the row (for example "NEW.Trans_id = 3" or
// "OLD.Vendor_id = 1"; empty: every row), and the message (letters and spaces).
struct Refusal {
    QString when;
    QString event = QStringLiteral("INSERT"); // or "UPDATE" or "DELETE"
    QString message = QStringLiteral("row refused");
};

class RefusedRows
{
public:
    RefusedRows(db::Connection &c, const QString &table, const Refusal &r = {})
        : m_c(c), m_table(table)
    {
        const QString trigger = QStringLiteral("CREATE TRIGGER refuse_row BEFORE ") + r.event
                                + QStringLiteral(" ON ") + table;
        if (currentEngine() == db::Engine::SQLite) {
            c.exec(trigger + (r.when.isEmpty() ? QString() : QStringLiteral(" WHEN ") + r.when)
                   + QStringLiteral(" BEGIN SELECT RAISE(ABORT, '%1'); END").arg(r.message));
            return;
        }
        c.exec(QStringLiteral(
                   "CREATE FUNCTION refuse_row() RETURNS trigger AS $$ BEGIN IF %1"
                   " THEN RAISE EXCEPTION '%2'; END IF; IF TG_OP = 'DELETE' THEN RETURN OLD;"
                   " END IF; RETURN NEW; END $$"
                   " LANGUAGE plpgsql")
                   .arg(r.when.isEmpty() ? QStringLiteral("TRUE") : r.when, r.message));
        c.exec(trigger + QStringLiteral(" FOR EACH ROW EXECUTE FUNCTION refuse_row()"));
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
