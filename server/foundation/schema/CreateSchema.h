#pragma once
// Creating the schema on a database.
//
//   auto conn = norvane::db::Connection::open(params);
//   norvane::schema::createSchema(*conn);                    // what the system works on
//   norvane::schema::createSchema(*conn, Stage::Script);     // as the creation script leaves it,
//                                                            // for the start-up upgrade to finish
#include "platform/db/Connection.h"
#include "server/foundation/schema/SchemaSql.h"

namespace norvane::schema {

// Creates every table, index, trigger, function and seed row of the stage on an empty database,
// in one transaction (one batch on PostgreSQL). Throws db::Error; nothing is left behind then.
void createSchema(db::Connection &conn, Stage stage = Stage::Current);

} // namespace norvane::schema
