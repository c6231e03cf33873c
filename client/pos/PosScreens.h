#pragma once
// The point-of-sale screens and hooks, registered from the program's start-up.
namespace norvane::pos {

// The keyboard till (command "PosInvoice", screen key "Pos_Invoice") and the station picker
// behind EnsurePOSStation.
void registerPosScreens();

} // namespace norvane::pos
