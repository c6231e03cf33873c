#pragma once
// Program-wide routines of the server: emptying its Temp folder. Ending the program is
// common/shared/AppTermination.h.

namespace norvane::server {

// Creates ProgPath() + "Temp" when missing and deletes every entry in it (a link is removed,
// never followed). Errors are ignored.
void ClearTempFolder();

} // namespace norvane::server
