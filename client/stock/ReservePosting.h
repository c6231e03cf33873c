#pragma once
// Reservations of items for a customer: each line reserves Qty_out (Qty x Unit_qty, in main
// units) in the stock row of its store, item, batch and expiry (the row's free quantity drops
// and its booked quantity grows) and books it as quantity out in the item's ledger month of
// the line's date. An edit releases what the stored line reserved and reserves the new line;
// a deletion releases it. Every step runs in the save's transaction, so a refused reservation
// rolls the whole save back and the stored line keeps its reservation.
#include "client/frames/document/PostingPolicy.h"

namespace norvane::stock {

class ReservePosting : public frames::document::PostingPolicy
{
public:
    Kind kind() const override { return Kind::Out; }
    QString mainQtyField() const override { return QStringLiteral("Qty_out"); }
    void beforeLinePost(frames::document::DocModel &doc) override;
    void lineDelete(frames::document::DocModel &doc) override;
    void moveStore(frames::document::DocModel &doc, const shared::TTrans_a &old) override;
    void moveDate(frames::document::DocModel &doc, int oldDate, int newDate) override;
};

} // namespace norvane::stock
