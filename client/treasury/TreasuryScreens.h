#pragma once
// The treasury at start-up: one call, before the main window opens, registers the cash-box
// deposit and draw vouchers and the vendor outlay, installs the treasury's hooks (the bank
// picker and the vendor outlay the purchase screens open), the custody prints and the
// money-transactions criteria that the custody report browser asks.
namespace norvane::treasury {

void registerTreasuryScreens();

} // namespace norvane::treasury
