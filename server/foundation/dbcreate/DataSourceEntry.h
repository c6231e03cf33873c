#pragma once
// The Database.ini entry of a database this module created, so that the server can open it as a
// data source.
#include "server/foundation/dbcreate/DatabaseAdmin.h"

namespace norvane::dbcreate {

// Writes the entry (section "Data Sources" and the data source's own section). False when the
// file cannot be written.
bool saveDataSourceEntry(const DatabaseTarget &target);
// Removes the entry again (after a failed migration).
void removeDataSourceEntry(const DatabaseTarget &target);

} // namespace norvane::dbcreate
