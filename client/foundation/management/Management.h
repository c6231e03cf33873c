#pragma once
// The administration windows' screen keys and commands.
namespace norvane::management {

// Registers the screen "User_Log" (its Open and Delete rights) and the command "ShowUserLog",
// which shows the log of the logged-in user, and the main window's general options.
void registerManagement();

} // namespace norvane::management
