#pragma once
// The treasury at start-up: one call, before the main window opens, installs what the
// treasury provides (so far the custody prints).
namespace norvane::treasury {

void registerTreasuryScreens();

} // namespace norvane::treasury
