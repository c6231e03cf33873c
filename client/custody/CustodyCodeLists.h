#pragma once
// The code lists of the custody module on the card frame's grid family: custody item types
// (TCustodyType, command "CustodyTypes"), custody item states (TCustodystatus, command
// "Custodystatuss") and asset classes (TList05, command and key "List05", table L05). Each call
// of the command opens another window while the user holds the Open right; a type or state in
// use is locked but may still be deleted.
#include "client/frames/card/MasterScreen.h"

#include <QList>

namespace norvane::custody {

const frames::card::MasterScreen &TCustodyType();
const frames::card::MasterScreen &TCustodystatus();
// A class that assets name (Assets.Class_id) is locked and its deletion refused.
const frames::card::MasterScreen &TList05();
// The three rows, types first.
const QList<const frames::card::MasterScreen *> &custodyCodeLists();

// Installs the openers of the lists under their commands (registerCustodyScreens()).
void installCodeListOpeners();

} // namespace norvane::custody
