#pragma once
// The custody and fixed-asset module at start-up: one call, before the main window opens,
// registers every command (RegisterProc) and screen key (RegisterScreen) of the module in the
// order its units run, the location change's object record, and the openers built so far. A
// command whose screen is not built yet shows "This function is not available yet.".
namespace norvane::custody {

// Once; a second call does nothing.
void registerCustodyScreens();

} // namespace norvane::custody
