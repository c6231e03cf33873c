#pragma once
// Registration and opening of the master list screens (vendors, banks, stores, units, lowest
// item cost, commission agents, drivers, terminals, customer classes).
#include <QString>

namespace norvane::stock::cards {

class MasterCard;
struct MasterScreen;

// Registers every master screen's command and screen key (called by registerStockScreens()).
void registerMasterCards();

// The opener of a screen: the open card brought to the front, or, with the screen's right, a
// new card (at requestedId, 0 for none). The card, or null when the right was refused.
MasterCard *openMasterCard(const MasterScreen &screen, int requestedId = 0);

} // namespace norvane::stock::cards
