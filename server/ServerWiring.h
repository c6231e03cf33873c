#pragma once
// Connects the start-up and the tray window to the services, the database administration and
// the backup of the other server folders.

namespace norvane::server {

// Fills Hooks() and TrayWindows().
void WireServerParts();
// What only a server with a desktop has: the import's progress window.
void WireDesktopParts();

} // namespace norvane::server
