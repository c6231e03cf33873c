#pragma once
// The screens and commands of the stock subsystem: one call at the client's start-up, before
// the main window opens, registers every opener (RegisterProc), screen key (RegisterScreen) and
// hook provider of client/stock.
namespace norvane::stock {

void registerStockScreens();

} // namespace norvane::stock
