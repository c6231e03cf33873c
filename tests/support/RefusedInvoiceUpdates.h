#pragma once
// A trigger that refuses every change of document headers (Trans_a), as a failing server step
// would, on either engine; allowInvoiceUpdates() drops it again (a database shared by a class's
// cases).
#include "tests/support/TestDatabase.h"

namespace norvane::test {

inline void refuseInvoiceUpdates(TestDatabase &database)
{
    db::Connection &c = database.connection();
    if (database.params().engine == db::Engine::SQLite) {
        c.exec(QStringLiteral("CREATE TRIGGER refuse_invoice BEFORE UPDATE ON Trans_a BEGIN"
                              " SELECT RAISE(ABORT, 'invoice refused'); END"));
    } else {
        c.exec(QStringLiteral("CREATE FUNCTION refuse_invoice() RETURNS trigger AS $$ BEGIN"
                              " RAISE EXCEPTION 'invoice refused'; END $$ LANGUAGE plpgsql"));
        c.exec(QStringLiteral("CREATE TRIGGER refuse_invoice BEFORE UPDATE ON Trans_a FOR EACH"
                              " ROW EXECUTE FUNCTION refuse_invoice()"));
    }
}

inline void allowInvoiceUpdates(TestDatabase &database)
{
    db::Connection &c = database.connection();
    if (database.params().engine == db::Engine::SQLite) {
        c.exec(QStringLiteral("DROP TRIGGER refuse_invoice"));
    } else {
        c.exec(QStringLiteral("DROP TRIGGER refuse_invoice ON Trans_a"));
        c.exec(QStringLiteral("DROP FUNCTION refuse_invoice()"));
    }
}

} // namespace norvane::test
