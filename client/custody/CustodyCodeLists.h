#pragma once
// The code lists of the custody module on the card frame's grid family: custody item types
// (TCustodyType, command "CustodyTypes") and custody item states (TCustodystatus, command
// "Custodystatuss"). Each call of the command opens another window while the user holds the
// Open right; a code in use is locked but may still be deleted.
#include "client/frames/card/MasterScreen.h"

#include <QList>

namespace norvane::custody {

const frames::card::MasterScreen &TCustodyType();
const frames::card::MasterScreen &TCustodystatus();
// Both rows, types first.
const QList<const frames::card::MasterScreen *> &custodyCodeLists();

// Installs the openers of both lists under their commands (registerCustodyScreens()).
void installCodeListOpeners();

} // namespace norvane::custody
