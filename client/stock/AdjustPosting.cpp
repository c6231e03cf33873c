/*
 * Posts adjustment lines to stock as signed in and out quantities. A new line posts once, an
 * edited one also takes back its old values, and a deleted one posts its negated quantities.
 */
#include "client/stock/AdjustPosting.h"

#include "client/stock/StockPosting.h"
#include "client/frames/document/DocModel.h"
#include "common/shared/FieldNames.h"

namespace norvane::stock {

namespace {

// Quantities below zero count as zero, both when posting and when reversing, so a reversal matches
// what was posted.
Currency positive(Currency v)
{
    return v > Currency() ? v : Currency();
}

} // namespace

void AdjustPosting::beforeLinePost(frames::document::DocModel &doc)
{
    const LineKey line = LineKey::current(doc.db2);
    const Currency in = doc.db2.fieldByName(fld::Qty_in)->asCurrency();
    const Currency out = doc.db2.fieldByName(fld::Qty_out)->asCurrency();
    const shared::TTrans_b &old = doc.Trans_b;
    doc.db2.fieldByName(fld::Qty)->setAsCurrency(in + out);
    // The whole line as it was goes back, then the whole new line posts.
    const StockAdjustment now = line.adjustment(positive(in), positive(out));
    // Nothing was posted before, so there is nothing to take back.
    if (positive(old.Qty_in).isZero() && positive(old.Qty_out).isZero()) {
        AdjustLines(line.store, {now});
        return;
    }
    const LineKey was = LineKey::before(doc.db2, old);
    const StockAdjustment back = was.adjustment(-positive(old.Qty_in), -positive(old.Qty_out));
    // Within one store both go in one call, old first: Qty_in edited from 5 to 8 sends -5, then 8.
    // Each call names one store, so a changed store needs two.
    if (was.store == line.store) {
        AdjustLines(line.store, {back, now});
    } else {
        AdjustLines(was.store, {back});
        AdjustLines(line.store, {now});
    }
}

void AdjustPosting::lineDelete(frames::document::DocModel &doc)
{
    const Currency in = doc.db2.fieldByName(fld::Qty_in)->asCurrency();
    const Currency out = doc.db2.fieldByName(fld::Qty_out)->asCurrency();
    const LineKey line = LineKey::current(doc.db2);
    AdjustLines(line.store, {line.adjustment(-positive(in), -positive(out))});
}

} // namespace norvane::stock
