#pragma once
// Installs the sales documents', the point-of-sale ticket and box reports' openers, the box
// prints of PrintHooks.h and the cash book's command window.
namespace norvane::reports {

void registerPosReports();

} // namespace norvane::reports
