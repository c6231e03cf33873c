#pragma once
// The browser's openers of the agent reports ("PrintRep446", "PrintRep457"), the bonus and
// expired items ("PrintRep447", "PrintRep459") and the user daily report ("PrintRep454").
namespace norvane::reports {

void registerSalesReports();

} // namespace norvane::reports
