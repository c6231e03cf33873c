#pragma once
// The rules one kind of document adds to the document frame: its refusals, the checks and
// defaults of its header and lines, its own steps before and after a header or a line is saved
// or deleted, its totals and its closing. The frame calls them at fixed points with the model;
// a screen's own state (what it remembers between two steps, its lookups) lives in its rules
// object, which the model owns.
//
// The posting steps run inside the save's transaction; by default they are the posting
// policy's, and a document whose saves post more calls the policy's step itself around its own:
//
//   void postLine(DocModel &doc) override
//   {
//       setQtyIn(doc);
//       DocumentRules::postLine(doc); // the stock effects
//       reportToOrder(doc);
//   }
#include "client/foundation/ui/ScreenTexts.h"

#include <QString>

namespace norvane::data {
class DataSet;
}

namespace norvane::frames::document {

class DocModel;
class DocumentLines;
enum class DocAction;

// Moments of the header list that the rules may act on (DocumentRules::headerEvent).
enum class HeaderEvent {
    Calculating, // a header row's calculated fields are being filled
    Inserted,    // a new header is in the list with its defaults
    Leaving,     // the list is about to move to another header
};

class DocumentRules
{
public:
    virtual ~DocumentRules() = default;

    // The rules of the lines' fields when the rules keep their own (null: the type's).
    virtual DocumentLines *lines() { return nullptr; }

    // ---- the tables' shape, where a document's differs from the vouchers'
    // Documents are deleted by their Deleted flag (the status strip shows it).
    virtual bool softDelete() const { return true; }
    // Lines are numbered by Row_id.
    virtual bool numbersLines() const { return true; }
    // The header (db1) or the line (db2) about to be edited is kept as it stands for the saves'
    // steps. By default the frame's snapshots: the line whole (Trans_b), and the header whole
    // (Trans_a) on the stock documents' tables; the frame has already noted a header's number,
    // date, store and type. Documents on tables of their own keep their records here.
    virtual void keepSnapshot(DocModel &doc, const data::DataSet &ds);

    // ---- refusals and opening
    // Raises the document's refusal of an operation (a locked sheet, a delivered order line),
    // after the frame's deleted-document check.
    virtual void refuse(DocModel &doc, DocAction action);
    // The screen opens: before the rights and the data (the screen's own state and filters).
    virtual void opening(DocModel &doc);
    // The screen opened on its document (a new one or the one asked for), before it shows;
    // an exception keeps the screen from opening.
    virtual void opened(DocModel &doc);
    // The lookups and the header list were (re)opened and the list stands on its last
    // document, before the lines are opened: the header's field handlers go here.
    virtual void dataOpened(DocModel &doc);
    // The lines data set was (re)opened and given the frame's field handlers.
    virtual void linesOpened(DocModel &doc);
    // More values of the "Lines" text than the master fields.
    virtual clientui::SqlValues lineTextValues(const DocModel &doc) const;
    // The values of the "Headers" texts (a list of one station's documents).
    virtual clientui::SqlValues headerTextValues(const DocModel &doc) const;
    // The line numbering criteria; empty: store, type and number of the header.
    virtual QString lineCriteria(const DocModel &doc) const;

    // ---- the header
    // A new header's values, after the frame's (type, store, today, flags and user).
    virtual void newHeader(DocModel &doc);
    // The header goes into edit: before the frame's refusals and rights.
    virtual void headerEditing(DocModel &doc);
    // The header is posted: before the frame's checks.
    virtual void beforeHeaderPost(DocModel &doc);
    // After the frame's store and date checks (or in their place when frameHeaderChecks is
    // off), before the save's transaction; may ask questions. It refuses by throwing.
    virtual void checkHeader(DocModel &doc);
    // Inside the header save's transaction, after the header got its number: the header's
    // own postings; by default the posting policy's.
    virtual void postHeader(DocModel &doc);
    // A document whose header is saved by one server call of its own: the call runs after the
    // header's checks in place of the frame's transaction, numbering, postings and apply, and
    // leaves in the header what the server stored. True when the rules did it; a refusal throws
    // and keeps the header as typed.
    virtual bool saveHeaderItself(DocModel &doc);
    // The header's row is written and its save not yet committed: server calls that work
    // from the stored header. It refuses by throwing, which rolls the save back.
    virtual void headerApplied(DocModel &doc);
    // The header's save ended (committed, or refused and shown).
    virtual void afterHeaderPost(DocModel &doc);
    // A header row is deleted: before the frame's Delete right.
    virtual void headerDeleting(DocModel &doc);
    // One of the header list's own moments, after the frame's part in it (the frame has none
    // in these). Rules act on the header list through it, never by setting its events.
    virtual void headerEvent(DocModel &doc, HeaderEvent event);

    // ---- lines
    // A line is appended: before the frame's refusals and rights.
    virtual void lineInserting(DocModel &doc);
    // A new line's values, after the frame's (the master fields, store, date and type copied,
    // numbers and prices zeroed, Qty 1) and before the item cell is selected.
    virtual void lineDefaults(DocModel &doc);
    // The new line is in the grid, its defaults set.
    virtual void lineInserted(DocModel &doc);
    // A line goes into edit: before the frame's refusals and rights, and after them.
    virtual void lineEditing(DocModel &doc);
    virtual void lineEditChecks(DocModel &doc);
    // The line's checks before the save's transaction; by default those of the lines' rules.
    // They refuse by throwing.
    virtual void checkLine(DocModel &doc);
    // Inside the line save's transaction, before postLine: a new line's Row_id; by default the
    // next number of the document's lines, asked of the server. A document whose posting call
    // answers the number leaves Row_id 0 here and sets it in postLine.
    virtual void numberLine(DocModel &doc);
    // Inside the line save's transaction, after numbering: the line's postings; by default
    // the posting policy's.
    virtual void postLine(DocModel &doc);
    // Inside the line save, after the row was applied and before the commit: a header that
    // follows its lines is saved here and joins the save. By default the posting policy's.
    virtual void lineSaved(DocModel &doc);
    // A line is deleted: before the frame's refusals and rights.
    virtual void lineDeleting(DocModel &doc);
    // A document whose line is saved, or deleted, by one server call of its own: the call runs
    // after the line's checks (after the rights for a deletion) in place of the frame's
    // transaction, numbering and apply, and leaves in the line what the server stored. True
    // when the rules did it; a refusal throws and keeps the line as typed.
    virtual bool saveLineItself(DocModel &doc);
    virtual bool deleteLineItself(DocModel &doc);
    // Inside the deletion's transaction, before and after the row's removal is applied; by
    // default the posting policy's.
    virtual void unpostLine(DocModel &doc);
    virtual void lineRemoved(DocModel &doc);
    // The deletion ended (committed, or refused and shown).
    virtual void afterLineDelete(DocModel &doc);
    // Another line is shown, or the one typed was cancelled.
    virtual void lineShown(DocModel &doc);
    virtual void lineGone(DocModel &doc);

    // ---- totals
    // A line's calculated fields, after the frame's.
    virtual void calcLine(DocModel &doc);

    // ---- deletion and closing
    // The Delete button; false: the frame's deletion runs.
    virtual bool deleteDocument(DocModel &doc);
    // Soft deletion of a document with lines on the server, after the question; answers
    // whether the document was deleted. By default the stock service's DelTransaction.
    virtual bool deleteOnServer(DocModel &doc);
    // The document holds rows besides its lines (a deletion then keeps it as deleted rather
    // than removing it).
    virtual bool hasOtherRows(const DocModel &doc) const;
    // The screen closes on a saved header without lines, before the header is removed.
    virtual void closingEmpty(DocModel &doc);
    // More values of the "DeleteEmpty" text than the header's number (transId).
    virtual clientui::SqlValues closingTextValues(const DocModel &doc) const;
};

} // namespace norvane::frames::document
