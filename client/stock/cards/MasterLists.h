#pragma once
// The master lists kept on the card frame (vendors, banks, stores, units, lowest item cost,
// commission agents, drivers, terminals, customer classes): their rows, boxes and family rules,
// and their registration.
#include "client/frames/card/CardBoxes.h"
#include "client/frames/card/MasterRules.h"
#include "client/frames/card/MasterScreen.h"

#include <QString>

#include <memory>

namespace norvane::stock::cards {

// The lists are rows of the card frame's own types.
using namespace frames::card;

// Registers every master list's command and screen key (called by registerStockScreens()).
void registerMasterCards();

// The rows of the table, by command name; nullptr for an unknown name. Every row brings its
// family's rules and its boxes.
const MasterScreen *findMasterScreen(const QString &command);
const QList<MasterScreen> &masterScreens();

// The boxes of a list's card by its command name, in the order they are laid out.
QList<CardBox> cardBoxes(const QString &command);

// The rules of the model's screen family; the lists that differ from their family have their
// own: vendors (a new vendor's balances and user, the general vendor kept), banks (the code
// as typed) and terminals (a new one inactive).
std::unique_ptr<MasterRules> familyRules(MasterCardModel &model);
std::unique_ptr<MasterRules> vendorRules(MasterCardModel &model);
std::unique_ptr<MasterRules> bankRules(MasterCardModel &model);
std::unique_ptr<MasterRules> terminalRules(MasterCardModel &model);
// The message numbers the rules of a family show (the texts of its screens must hold them).
QList<int> familyMessages(Family family);

} // namespace norvane::stock::cards
