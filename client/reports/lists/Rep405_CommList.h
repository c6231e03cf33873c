#pragma once
// The commission agents list, printed at once by the command "PrintRep405" (the agents card's
// print button and the browser): every agent with his deal type, rate and amount.
namespace norvane::reports {

void PrintRep405();

} // namespace norvane::reports
