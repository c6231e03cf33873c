#pragma once
// Moving a document's lines from one ledger month to another when its date changes.
namespace norvane::frames::document {
class DocModel;
} // namespace norvane::frames::document

namespace norvane::stock {

// Takes every line's main-unit quantity (Qty_in when incoming, Qty_out otherwise) off the
// ledger month of oldDate and books it to the month of newDate, in the line's store.
void moveLinesToMonth(frames::document::DocModel &doc, int oldDate, int newDate, bool incoming);

} // namespace norvane::stock
