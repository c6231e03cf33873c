#pragma once
// Issue documents: each line takes Qty_out (Qty x Unit_qty, in main units) out of the stock of
// its store, item, batch and expiry and books it as quantity out in the item's ledger month of
// the line's date. An edit that changes item, batch or expiry takes the new values out first
// and gives the old ones back afterwards; a refusal of any step rolls the whole save back.
#include "client/frames/document/PostingPolicy.h"
#include "common/remote/StockRecords.h"

#include <QList>

#include <utility>

namespace norvane::stock {

// Stock lines to post, by store, in the order they post.
using StoreLines = QList<std::pair<qint32, QList<remote::StockLine>>>;

class OutPosting : public frames::document::PostingPolicy
{
public:
    Kind kind() const override { return Kind::Out; }
    QString mainQtyField() const override { return QStringLiteral("Qty_out"); }
    // What the save of the current line takes out: the new line, an edit's difference, or the
    // old line back and the new one out.
    static StoreLines linesOut(const frames::document::DocModel &doc);
    void beforeLinePost(frames::document::DocModel &doc) override;
    void lineDelete(frames::document::DocModel &doc) override;
    void moveStore(frames::document::DocModel &doc, const shared::TTrans_a &old) override;
    void moveDate(frames::document::DocModel &doc, int oldDate, int newDate) override;
};

} // namespace norvane::stock
