#pragma once
// A trigger refusing every insert (or update) of a table on either engine, for the tests of a
// save that must leave nothing behind when one of its writes is refused.
#include "tests/pos/PosLineSeed.h"

namespace norvane::test {

// A trigger refusing every insert (or update) of the table, dropped when it goes.
class RefusingTrigger
{
public:
    RefusingTrigger(PosLineServer &s, const QString &table,
                    const QString &operation = QStringLiteral("INSERT"))
        : m_c(s.db.connection()), m_table(table)
    {
        m_sqlite = s.db.engine() == db::Engine::SQLite;
        if (m_sqlite) {
            m_c.exec(QStringLiteral("CREATE TRIGGER refuse_insert BEFORE %2 ON %1"
                                    " BEGIN SELECT RAISE(ABORT, 'no receipts today'); END")
                         .arg(table, operation));
            return;
        }
        m_c.exec(QStringLiteral("CREATE FUNCTION refuse_insert() RETURNS trigger AS"
                                " $$ BEGIN RAISE EXCEPTION 'no receipts today'; END $$"
                                " LANGUAGE plpgsql"));
        m_c.exec(QStringLiteral("CREATE TRIGGER refuse_insert BEFORE %2 ON %1"
                                " FOR EACH ROW EXECUTE FUNCTION refuse_insert()")
                     .arg(table, operation));
    }
    ~RefusingTrigger()
    {
        if (m_sqlite) {
            m_c.exec(QStringLiteral("DROP TRIGGER refuse_insert"));
            return;
        }
        m_c.exec(QStringLiteral("DROP TRIGGER refuse_insert ON %1").arg(m_table));
        m_c.exec(QStringLiteral("DROP FUNCTION refuse_insert()"));
    }

private:
    db::Connection &m_c;
    QString m_table;
    bool m_sqlite = true;
};

} // namespace norvane::test
