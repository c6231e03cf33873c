#pragma once
// The browser's opener of the current stock report ("PrintRep406").
namespace norvane::reports {

void registerRep406();

} // namespace norvane::reports
