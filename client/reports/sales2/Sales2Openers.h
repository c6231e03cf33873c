#pragma once
// The browser's openers of the agent reports ("PrintRep446", "PrintRep457"), the bonus and
// expired items ("PrintRep447", "PrintRep459") and the user daily report ("PrintRep454"), and
// the purchase offer prints the purchasing screens call.
namespace norvane::reports {

void registerSales2Reports();

} // namespace norvane::reports
