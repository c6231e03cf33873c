/*
 * Compacts the database with VACUUM plus one step that depends on the engine, and turns a database
 * error into a logged message and a false result.
 */
#include "DatabaseRepair.h"

#include "server/foundation/utils/ServerUtils.h"

namespace norvane::server {

bool RepairDatabase(n47::Tk47AdoConnection &conn)
{
    db::Connection *c = conn.Connection();
    // Both engines refuse VACUUM inside a transaction, so nothing is sent then.
    if (!c || c->inTransaction())
        return false;
    try {
        c->exec(QStringLiteral("VACUUM"));
        if (c->engine() == db::Engine::SQLite)
            c->query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        else
            c->exec(QStringLiteral("ANALYZE"));
    } catch (const db::Error &e) {
        conn.ErrorMessage = e.message();
        WriteLogLine(QStringLiteral("Repair DB: ") + e.message());
        return false;
    }
    WriteLogLine(QStringLiteral("Repair DB: done"));
    return true;
}

} // namespace norvane::server
