#pragma once
// The prints of the purchase offer cycle, called by the purchasing screens' Print buttons: the
// price request with the vendors it was sent to, one vendor's offer, and the collection that
// sets the vendors' prices of each item side by side, cheapest first. Each says nothing to a
// user without its open right.
#include <QtGlobal>

namespace norvane::reports {

void PrintPurchaseOfferRequestDoc(qint32 storeId, qint32 transId);
void PrintPurchaseOfferDoc(qint32 transId);
void PrintPurchaseOfferCollectionDoc(qint32 transId);

// Hands the three prints to the purchasing screens' print hooks.
void registerPurchaseOfferPrints();

} // namespace norvane::reports
