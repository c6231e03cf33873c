#pragma once
// Create Order of an offer collection: one purchase order per vendor of its lines, in one store,
// each order holding that vendor's remaining lines (quantity and unit of the offer line, no
// price, no bonus), the lines marked with their order, and the collection posted. Everything
// is written in one transaction: a refusal leaves no order, no mark and no posting.
#include <QString>

#include <optional>

namespace norvane::frames::document {
class DocModel;
} // namespace norvane::frames::document

namespace norvane::purchasing {

// Writes the orders of collection collectionId in store storeId; answers the list of the
// orders made, "(15 )(16 )", or nullopt with the server's error in error (nothing written).
std::optional<QString> createCollectionOrders(int collectionId, int storeId, QString &error);

// The Create Order button of the collection screen: the Add right, PickStore (0 stops),
// nothing on an empty collection, the question 117, the orders, then message 121 and the list.
// Answers whether orders were made.
bool createOrders(frames::document::DocModel &doc);

} // namespace norvane::purchasing
