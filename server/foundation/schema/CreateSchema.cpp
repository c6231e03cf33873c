#include "server/foundation/schema/CreateSchema.h"

#include "server/foundation/schema/CitextExtension.h"
#include "server/foundation/guards/ClientAuthority.h"

namespace norvane::schema {

void createSchema(db::Connection &conn, Stage stage)
{
    // The statements go as one script: one round trip on PostgreSQL, one prepare-and-step loop
    // on SQLite. Both engines create tables, triggers and functions transactionally.
    ensureCitext(conn);
    const QStringList statements = creationScript(conn.engine(), stage);
    db::Transaction transaction(conn);
    conn.exec(statements.join(QLatin1String(";\n")) + QLatin1Char(';'));
    transaction.commit();
    // The client views come with the server's start (its upgrade), not with the tables.
    grantClientRoles(conn, false);
}

} // namespace norvane::schema
