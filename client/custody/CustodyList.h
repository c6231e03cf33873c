#pragma once
// The custody item catalogue (TCustodyList, command "CustodyLists", screen key "Custody_List"):
// a card of one item (code, names, unit, type) with the item's barcodes in a grid under it.
// A code is kept to the code characters in capitals, unique, and never changed once a request
// or receipt line names it; a barcode leads to one item. An item saved without barcodes gets
// its code as one, in the same transaction. An item nothing names may be deleted with its
// barcodes.
#include "client/frames/card/MasterScreen.h"

#include <QString>

namespace norvane::custody {

const frames::card::MasterScreen &TCustodyList();

// The code as saved: letters in capitals, then only ( ) - / 0-9 : A-Z _ and U+00C1..U+00ED.
QString FilterCustodyCode(const QString &typed);

// Opens the catalogue at an item (empty: a new item); installed under "CustodyLists".
void CreateForm(const QString &pItem_id = QString());
void installCatalogueOpener();

} // namespace norvane::custody
