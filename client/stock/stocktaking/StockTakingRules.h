#pragma once
// The rules of the stocktaking sheet without its window. A sheet (Stock_a) counts one store;
// each line (Stock_b) holds the counted quantity in the item's counting unit beside the book
// quantity and the difference of its item, batch and expiry over the whole sheet. Nothing
// moves stock until the sheet is adapted: the server then writes one adjustment document of
// the differences and locks the sheet (message 10 on every change).
//
// The sheet is the document frame on its own tables, shaped by DocType options; this object is
// the sheet's rules, owned by the frame's DocModel, with what the sheet adds:
//
//   StockTakingDoc doc(StockTakingType(), 0);
//   StockTakingRules &sheet = doc.rules;
//   doc.open();
//   ... lines ...
//   sheet.adapt(&bar);
#include "client/foundation/access/ProgressCallbacks.h"
#include "client/frames/document/DocModel.h"
#include "client/stock/lines/StockLineRules.h"

namespace norvane::stock {

namespace TakingMsg {
enum : int {
    InvalidStore = 6,
    AdaptQuestion = 8,
    Adapted = 9,
    Adapted_Locked = 10,
    InvalidQty = 39,
    InvalidBatch = 40,
    Duplicate = 55,
    StoreChange = 116,
    SelectUnit = 117,
    OnlyMovedItems = 118,
    FillQuestion = 125,
};
}

// "StockTaking", "Stock_Taking": the frame on Stock_a/Stock_b without type, soft deletion,
// line numbers or snapshot, lines on "Trans_id;Store_id", with StockTakingRules.
frames::document::DocType StockTakingType();

class StockTakingRules : public frames::document::DocumentRules
{
public:
    explicit StockTakingRules(frames::document::DocModel &doc);

    frames::document::DocModel &doc() const { return m_doc; }

    // A count sheet: no Deleted flag on its header, no row numbers on its lines, and nothing of
    // a line kept before its edit (its lines move no stock).
    bool softDelete() const override { return false; }
    bool numbersLines() const override { return false; }
    void keepSnapshot(frames::document::DocModel &, const data::DataSet &) override {}

    // The lines' filter and order (the search panel's); empty: all lines by item, batch and
    // expiry. The filter is a condition made by the criteria builders.
    QString SQLWhere;
    QString SQLOrder;
    // The current line's count as it was when the line became current (0 on a new line).
    Currency QtyOldValue;

    // The sheet was adapted into an adjustment.
    bool isPosted() const;
    // Fills the sheet with one line per stock row of its store (or per item), counted as the
    // book, skipping lines it already has; missing stock rows are added empty. Progress on bar;
    // counters, when given, hears the lines added and refused so far after each block of rows.
    void fillFromStock(access::ProgressTarget *bar,
                       const std::function<void(int added, int refused)> &counters = {});
    // Adapts the sheet on the server (question 8): answers the adjustment's number, 0 when
    // nothing was done. A refusal raises the server's text; the sheet stays open.
    int adapt(access::ProgressTarget *bar);
    // The sheet with its lines, at once (no question).
    void deleteSheet();

    // The lines' rules: the sheet's handlers of a chosen item and unit.
    frames::document::DocumentLines *lines() override { return &m_lines; }
    void itemChosen();
    void unitChosen();
    // The other lines of the deleted line's item get the difference without it.
    void rewriteDifferences();

    // ---- the frame's fixed points
    void refuse(frames::document::DocModel &doc, frames::document::DocAction action) override;
    // A store change of a sheet with lines asks first (message 116); its lines go with it.
    void checkHeader(frames::document::DocModel &doc) override;
    void postHeader(frames::document::DocModel &doc) override;
    bool deleteDocument(frames::document::DocModel &doc) override;
    // The search panel's filter and order.
    clientui::SqlValues lineTextValues(const frames::document::DocModel &doc) const override;
    void lineDefaults(frames::document::DocModel &doc) override;
    // Item, unit, batch, duplicate and quantity checks; the book quantity and difference set.
    void checkLine(frames::document::DocModel &doc) override;
    void unpostLine(frames::document::DocModel &doc) override;
    void afterLineDelete(frames::document::DocModel &doc) override;
    void lineShown(frames::document::DocModel &doc) override;

private:
    // " and (batch_id=b) and (Exp_date=e)" of the line with UseExpireDate, else "".
    QString datesCriteria(const QString &prefix) const;
    Currency bookQuantity() const;
    // Reopens the sheets and shows the same sheet again.
    void reopenSheet(int store, int sheet);

    frames::document::DocModel &m_doc;
    StockLineRules m_lines;
    int m_oldStore = 0; // the store whose lines a header save removes; 0: none
};

// The sheet's model with its rules.
using StockTakingDoc = frames::document::RuledDocModel<StockTakingRules>;

} // namespace norvane::stock
