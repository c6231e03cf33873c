#pragma once
// Ending the program at once, for both programs: the client's "Exit " and "Quit" and the
// server's "Shut down" end here.
#include <functional>

namespace norvane::shared {

// What must happen before the process ends (the server stops its sessions so that open
// transactions roll back and the log is complete; the client closes its connection). Set once
// by the program; an empty action clears it.
void SetBeforeTerminate(std::function<void()> action);

// Asks the application to terminate, runs the before-terminate action once and ends the process
// with exit code 0. Does not return.
[[noreturn]] void TerminateApplication();

} // namespace norvane::shared
