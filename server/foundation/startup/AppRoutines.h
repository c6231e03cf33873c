#pragma once
// Program-wide routines of the server: ending the program and emptying its Temp folder.
#include <functional>

namespace norvane::server {

// What must happen before the process ends (the server stops its sessions so that open
// transactions roll back and the log is complete). Set once by the program.
void SetBeforeTerminate(std::function<void()> action);

// Asks the application to terminate, runs the before-terminate action and ends the process with
// exit code 0. Does not return.
[[noreturn]] void TerminateApplication();

// Creates ProgPath() + "Temp" when missing and deletes every entry in it (a link is removed,
// never followed). Errors are ignored.
void ClearTempFolder();

} // namespace norvane::server
