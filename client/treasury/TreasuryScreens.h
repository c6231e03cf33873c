#pragma once
// The treasury at start-up: one call, before the main window opens, installs what the
// treasury provides (so far the custody prints and the money-transactions criteria that the
// custody report browser asks).
namespace norvane::treasury {

void registerTreasuryScreens();

} // namespace norvane::treasury
