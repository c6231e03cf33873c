#pragma once
// The citext extension that PostgreSQL's case-insensitive text domains are built on.
#include "platform/db/Connection.h"

namespace norvane::schema {

// Adds citext to the database when it lacks it. When the login may not (no CREATE right on the
// database, or the extension is not installed on the server), throws db::Error with a message
// in the program's language naming the database, the login and what an administrator must do.
// Nothing on SQLite.
void ensureCitext(db::Connection &conn);

} // namespace norvane::schema
