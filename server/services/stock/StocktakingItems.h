#pragma once
// The stock facts a stocktaking sheet needs of many items in one call: what GetItemData and
// GetItemPrices answer for each key, read with one statement per table for each slice of the
// keys' items instead of several statements per key.
#include "server/foundation/container/ServerClasses.h"

#include <QString>

namespace norvane::services {

// Keys as shared::FormatStocktakingItemKeys, the answer as shared::FormatStocktakingItemData in
// the keys' order. Invalid keys or a failed statement fail the call (logged), answering nothing.
QString GetItemsData(TTStock &self, qint16 Store_id, qint32 Trans_id, const QString &Items);

} // namespace norvane::services
