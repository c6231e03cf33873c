#pragma once
// The stock facts a stocktaking sheet needs of many items in one call: what GetItemData and
// GetItemPrices answer for each key, read with one statement per table for each slice of the
// keys' items instead of several statements per key.
#include "server/foundation/container/ServerClasses.h"

#include <QJsonValue>

namespace norvane::services {

// Items: a list of remote::StocktakingItemKey; the answer a list of remote::StocktakingItemData in
// the keys' order. A list that is not one or a failed statement fails the call (logged),
// answering nothing.
QJsonValue GetItemsData(TTStock &self, qint16 Store_id, qint32 Trans_id, const QJsonValue &Items);

} // namespace norvane::services
