#pragma once
// The makers card (TMakersEdit, command "MakersEdit", key "Makers_Edit") and the dealers card
// (TDealersEdit, command "DealersEdit", key "Dealers_Edit"): twin rows of the card frame over
// Makers and Dealers. Both open on a new record, store their names in the normalised form, go
// to a record by the text of its number or by name, and keep a record an asset names.
#include "client/frames/card/MasterScreen.h"

namespace norvane::custody {

const frames::card::MasterScreen &TMakersEdit();
const frames::card::MasterScreen &TDealersEdit();

// The messages of both cards by their numbers in the cards' texts.
enum class MakerMsg {
    NotFound = 1,
    BadName = 2,
    DuplicatedNumber = 3,
    DuplicatedName = 4,
    GotoCaption = 6,
    GotoPrompt = 7,
    InUse = 8,
    // Shown by the cards under no number of their own.
    ConfirmDelete = 10,
    NamePrompt = 11,
};

// Installs the openers of both cards under their commands (registerCustodyScreens()).
void installMakersDealersOpeners();

} // namespace norvane::custody
