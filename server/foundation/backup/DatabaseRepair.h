#pragma once
// The tray menu's "Repair DB" on the current data source: gives the database's free space back
// (VACUUM on both engines; on SQLite the write-ahead log is folded back into the file too).
#include "library/generations/data/adoconn/Tk47AdoConnection.h"

namespace norvane::server {

// Runs the repair on conn (open, outside any transaction). False with the reason logged and in
// conn.ErrorMessage when it failed; the database is unchanged then.
bool RepairDatabase(n47::Tk47AdoConnection &conn);

} // namespace norvane::server
