#pragma once
// The sales screens and commands, registered once at start-up.
namespace norvane::sales {

void registerSalesScreens();

} // namespace norvane::sales
