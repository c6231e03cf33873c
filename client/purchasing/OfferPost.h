#pragma once
// One vendor's offer posted to a purchase order in a chosen store: the order takes the offer's
// vendor and lines, each line at the net unit price (Cost - Disc_a) with the store's stock and
// last month's consumption of its item, and the offer is marked posted with the order's
// number. Order, lines and mark are written in one transaction: all or nothing.
#include <QString>

#include <optional>

namespace norvane::purchasing {

// Answers the order number, or nullopt with the server's error (nothing written).
std::optional<int> postOfferToOrder(int offerId, int storeId, QString &error);

} // namespace norvane::purchasing
