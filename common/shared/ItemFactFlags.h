#pragma once
// The bits of TTStock.GetItemFacts's Flags: what the item is and what its default unit is.

namespace norvane::shared {

enum ItemFactFlag : int {
    ItemFactCanBuy = 1,
    ItemFactAssembled = 2,
    ItemFactHasVat = 4,
    ItemFactUsesDate = 8,
    ItemFactUnitInList = 16, // the default unit is in the unit list
    ItemFactUnitOfItem = 32, // and defined for the item
    ItemFactCanSell = 64,
};

} // namespace norvane::shared
