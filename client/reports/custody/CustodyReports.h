#pragma once
// The asset register's reports at start-up: the print procedures on the print hooks, the list
// commands' openers, the criteria screens' openers for the report browsers, and the custody
// report browser on the main window's hook. Once; a second call does nothing.
namespace norvane::custody {

void registerCustodyReports();

} // namespace norvane::custody
