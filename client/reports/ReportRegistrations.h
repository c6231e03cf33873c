#pragma once
// The reports subsystem at start-up: every report's screen key with its English and Arabic
// titles (for the rights editor and the rights check), the report browser of the main window,
// and the openers of the reports built so far. Keys without an opener show "This function is
// not available yet." in the browser.
namespace norvane::reports {

// Once, before the main window opens; a second call does nothing.
void registerReports();
// How many screen entries registerReports() adds.
int registeredReportScreens();

} // namespace norvane::reports
