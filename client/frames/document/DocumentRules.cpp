/*
 * Supplies the behaviour a document gets where its own rules override nothing. Many of these steps
 * do nothing, and the ones that answer false or an empty list leave the work to the frame. The
 * others carry the standard path: snapshots are filled before an edit, a line is checked and
 * numbered, and its postings are handed to the model's posting policy. No state is kept here; what
 * a step needs is read from the DocModel passed in, whose db1 is the header and db2 the lines.
 */
#include "client/frames/document/DocumentRules.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/LedgerWrappers.h"
#include "client/frames/document/DocModel.h"
#include "client/frames/document/DocumentLines.h"
#include "client/frames/document/PostingPolicy.h"
#include "common/shared/Criteria.h"
#include "common/shared/FieldNames.h"
#include "common/shared/RecordReaders.h"

namespace norvane::frames::document {

void DocumentRules::refuse(DocModel &, DocAction)
{}
void DocumentRules::dataOpened(DocModel &)
{}
void DocumentRules::linesOpened(DocModel &)
{}

// The data set is recognised by its address, so callers must pass the model's own db1 or db2, not
// a copy. Whatever is not db2 counts as the header, and its snapshot is taken only when the type
// has a type column and sits on the stock tables; otherwise Trans_a is left untouched.
void DocumentRules::keepSnapshot(DocModel &doc, const data::DataSet &ds)
{
    if (&ds == &doc.db2)
        shared::ReadTransB(ds, doc.Trans_b);
    else if (doc.type().typeColumn && doc.type().onStockTables())
        shared::ReadTransA(ds, doc.Trans_a);
}

void DocumentRules::opening(DocModel &)
{}

void DocumentRules::opened(DocModel &)
{}

clientui::SqlValues DocumentRules::lineTextValues(const DocModel &) const
{
    return {};
}

clientui::SqlValues DocumentRules::headerTextValues(const DocModel &) const
{
    return {};
}

// Built from the header's current field values, so the header list must stand on the document
// whose lines are meant.
QString DocumentRules::lineCriteria(const DocModel &doc) const
{
    return shared::DocFieldsCriteria(doc.db1.fieldByName(fld::Store_id),
                                     doc.db1.fieldByName(fld::Trans_type),
                                     doc.db1.fieldByName(fld::Trans_id));
}

void DocumentRules::newHeader(DocModel &)
{}
void DocumentRules::headerEditing(DocModel &)
{}
void DocumentRules::beforeHeaderPost(DocModel &)
{}
void DocumentRules::checkHeader(DocModel &)
{}

// An override that does not call this one leaves out the policy's header postings; the same holds
// for the line steps below that forward to the policy.
void DocumentRules::postHeader(DocModel &doc)
{
    doc.posting().headerSave(doc);
}

void DocumentRules::headerApplied(DocModel &)
{}
void DocumentRules::afterHeaderPost(DocModel &)
{}
void DocumentRules::headerDeleting(DocModel &)
{}
void DocumentRules::headerEvent(DocModel &, HeaderEvent)
{}
void DocumentRules::lineInserting(DocModel &)
{}
void DocumentRules::lineDefaults(DocModel &)
{}
void DocumentRules::lineInserted(DocModel &)
{}
void DocumentRules::lineEditing(DocModel &)
{}
void DocumentRules::lineEditChecks(DocModel &)
{}

void DocumentRules::checkLine(DocModel &doc)
{
    // A document without line rules has a null lines part, and its lines then pass unchecked.
    if (DocumentLines *lines = doc.lines())
        lines->checkLine(doc);
}

void DocumentRules::numberLine(DocModel &doc)
{
    // The number is sought among the rows that match documentCriteria(), so numbering is separate
    // for each document rather than running over the whole line table.
    doc.db2.fieldByName(fld::Row_id)
        ->setAsInteger(dataaccess::RemoteNextID(doc.type().lineTable, QStringLiteral("Row_id"),
                                                doc.documentCriteria()));
}

void DocumentRules::postLine(DocModel &doc)
{
    doc.posting().beforeLinePost(doc);
}

void DocumentRules::lineSaved(DocModel &doc)
{
    doc.posting().lineSaved(doc);
}

void DocumentRules::lineDeleting(DocModel &)
{}

void DocumentRules::unpostLine(DocModel &doc)
{
    doc.posting().lineDelete(doc);
}

void DocumentRules::lineRemoved(DocModel &doc)
{
    doc.posting().lineRemoved(doc);
}

void DocumentRules::afterLineDelete(DocModel &)
{}
// False sends the save through the frame's own transaction, numbering and apply; the two line
// variants below work the same way.
bool DocumentRules::saveHeaderItself(DocModel &)
{
    return false;
}
bool DocumentRules::saveLineItself(DocModel &)
{
    return false;
}
bool DocumentRules::deleteLineItself(DocModel &)
{
    return false;
}
void DocumentRules::lineShown(DocModel &)
{}
void DocumentRules::lineGone(DocModel &)
{}
void DocumentRules::calcLine(DocModel &)
{}

bool DocumentRules::deleteDocument(DocModel &)
{
    return false;
}

// The three key fields come from the current header, so the list must not move between the
// question and this call.
bool DocumentRules::deleteOnServer(DocModel &doc)
{
    return dataaccess::DeleteStockTrans(doc.db1.fieldByName(fld::Store_id),
                                        doc.db1.fieldByName(fld::Trans_type),
                                        doc.db1.fieldByName(fld::Trans_id));
}

bool DocumentRules::hasOtherRows(const DocModel &) const
{
    return false;
}

clientui::SqlValues DocumentRules::closingTextValues(const DocModel &) const
{
    return {};
}

void DocumentRules::closingEmpty(DocModel &)
{}

} // namespace norvane::frames::document
