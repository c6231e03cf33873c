#pragma once
// What a saved, changed or deleted document line does to stock and the monthly item ledger.
// The document model calls these steps at fixed points of a save:
//
//   line save:     validate -> [transaction: number, beforeLinePost, apply row, lineSaved]
//                  -> afterLinePost
//   line deletion: [transaction: lineDelete, apply deletion, lineRemoved]
//   header save:   validate -> [transaction: number, headerSave, moveDate / moveStore, apply
//                  header]
//
// Steps inside the brackets run in the document's server transaction: a refusal is thrown (an
// n47::Exception with the text to show) and everything of that save is rolled back, so no step
// puts back by hand what an earlier one posted. afterLinePost runs once the transaction has
// committed, so it may ask questions.
#include <QString>

namespace norvane::shared {
struct TTrans_a;
}

namespace norvane::frames::document {

class DocModel;

class PostingPolicy
{
public:
    enum class Kind { In, Out, Transfer, Adjust, None };

    virtual ~PostingPolicy() = default;
    virtual Kind kind() const = 0;
    // The line column that holds the quantity in main units ("Qty_in", "Qty_out"); empty when
    // the document holds no stock quantity.
    virtual QString mainQtyField() const { return QString(); }

    virtual void beforeLinePost(DocModel &doc) { (void)doc; }
    virtual void afterLinePost(DocModel &doc) { (void)doc; }
    virtual void lineDelete(DocModel &doc) { (void)doc; }
    // After a line deletion has committed.
    virtual void afterLineDelete(DocModel &doc) { (void)doc; }
    // Inside the line save (or line deletion), after the row was applied and before the
    // commit: documents whose header follows its lines save it here. A header saved from
    // these steps joins the open save, so the line, its postings and the header commit or
    // roll back together.
    virtual void lineSaved(DocModel &doc) { (void)doc; }
    virtual void lineRemoved(DocModel &doc) { (void)doc; }
    // Inside the header save, after numbering and before the header is applied: further
    // numbering rules and the header's own postings (party ledgers, payments).
    virtual void headerSave(DocModel &doc) { (void)doc; }
    // The lines data set was (re)opened and its fields given the frame's handlers: a document
    // adds its own field handlers here.
    virtual void linesOpened(DocModel &doc) { (void)doc; }
    // The header's store changed on a document with lines; old is the header before the edit.
    // The model then moves the lines and their serial numbers to the new store.
    virtual void moveStore(DocModel &doc, const shared::TTrans_a &old)
    {
        (void)doc;
        (void)old;
    }
    // The header's date changed on a document with lines: rebook each line's ledger month.
    // The model then writes the new date into the lines.
    virtual void moveDate(DocModel &doc, int oldDate, int newDate)
    {
        (void)doc;
        (void)oldDate;
        (void)newDate;
    }
};

// Documents without stock effects (stocktaking sheets, orders, requests, offers).
class NonePosting : public PostingPolicy
{
public:
    Kind kind() const override { return Kind::None; }
};

} // namespace norvane::frames::document
