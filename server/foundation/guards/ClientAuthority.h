#pragma once
// What SQL from a client may reach: the password columns stay hidden from every client, and
// only administrators write the security tables or change the schema. On PostgreSQL two roles
// carry these rules as privileges; the schema and the upgrade make them.
//
//   db::ClientRules rules = schema::clientRules(isAdmin);    // for a db::ClientSqlScope
//   schema::grantClientRoles(conn);                          // PostgreSQL, after the schema
#include "platform/db/ClientRules.h"
#include "platform/db/Connection.h"

namespace norvane::schema {

// Roles that client statements run under on PostgreSQL.
inline constexpr const char *ClientRole = "norvane_client";
inline constexpr const char *AdminClientRole = "norvane_admin";
// The role a non-administrator's reads run under: it reads what the client role reads, and
// may neither write (not through a function either) nor lock rows.
inline constexpr const char *ReaderRole = "norvane_reader";
// Schema of the views that stand for the tables with password columns in client SQL: the same
// rows with the passwords read as NULL (and not writable).
inline constexpr const char *ClientViewSchema = "norvane_client_view";

// The security tables (users, groups, their rights) in lower case.
const QSet<QString> &securityTables();
// Password columns: lower-case table -> lower-case columns.
const QHash<QString, QSet<QString>> &passwordColumns();

// The columns of a document header that its e-invoice stamp writes (lower case).
const QSet<QString> &eInvoiceStampColumns();

// The rules of a client: an administrator's or anyone else's.
db::ClientRules clientRules(bool administrator);

// PostgreSQL: makes both roles when missing, lets the connection's login take them, grants
// them their privileges on the tables there are now, and makes the client views. Throws db::Error
// naming what the login lacks. Does nothing on SQLite.
void grantClientRoles(db::Connection &conn, bool withViews = true);
// PostgreSQL: the statement that makes the connection's login a member of `role`, which holds
// when another database of the cluster grants the same membership at the same moment.
QString grantRoleToLogin(const QString &role);
// PostgreSQL: drops the client views (before an upgrade changes the tables under them).
void dropClientViews(db::Connection &conn);

} // namespace norvane::schema
