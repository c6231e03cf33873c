#pragma once
// Import of a price request's items into an offer: every request line becomes an offer line of
// the item and unit with nothing offered yet (Qty and Cost 0, filled in by editing), and the
// offer follows the request. Lines and link are written in one transaction: all or nothing.
namespace norvane::frames::document {
class DocModel;
} // namespace norvane::frames::document

namespace norvane::purchasing {

// The Import button: an offer follows one request at most (message 120); the request comes
// from SelectPurchaseOfferRequest; 0 stops. Answers whether lines were imported.
bool importRequestLines(frames::document::DocModel &offer);
// The import of request requestId, after the choice. Messages 119 (no such request), 118 (no
// lines, or the server refused: nothing written) and 117 with the number.
bool importRequestLines(frames::document::DocModel &offer, int requestId);

} // namespace norvane::purchasing
