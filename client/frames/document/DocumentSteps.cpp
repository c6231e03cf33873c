/*
 * Helpers for documents that post nothing: a ready description of their type, two header updates
 * and a number search. The two updates go through the header's normal edit and post, so the
 * header's save rules run and may refuse.
 */
#include "client/frames/document/DocumentSteps.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/frames/document/DocModel.h"
#include "common/shared/FieldNames.h"
#include "platform/data/DataSet.h"

namespace norvane::frames::document {

DocType unpostedDocType(const QString &headerTable, const QString &lineTable)
{
    // Settings not assigned here keep the defaults of DocType.
    DocType t;
    t.headerTable = headerTable;
    t.lineTable = lineTable;
    t.rights = RightsStyle::Require;
    t.headerChangesWithLines = false;
    t.reopenLinesAfterHeaderSave = false;
    t.usesBatches = false;
    t.numberOverTable = true;
    return t;
}

void storeHeaderTotal(DocModel &doc, const std::function<void(data::DataSet &)> &after)
{
    data::DataSet &header = doc.db1;
    if (!doc.hasHeader())
        return;
    // A header already being edited or inserted is not reopened, and the values typed in it are
    // saved together with the total.
    if (header.state() == data::DataSetState::Browse)
        header.edit();
    header.fieldByName(fld::Items_cost)->setAsCurrency(doc.totalPurch());
    if (after)
        after(header);
    header.post();
}

bool markDeleted(DocModel &doc)
{
    data::DataSet &header = doc.db1;
    header.edit();
    header.fieldByName(fld::Deleted)->setAsBoolean(true);
    header.post();
    return true;
}

int nextUnheldNumber(const QString &table, int heldType, const std::function<int()> &next)
{
    // If next() gives 7, 8 and 9 and heldType documents hold 7 and 8, the loop asks twice more and
    // answers 9. Each pass costs one server query, and the loop ends only when a free number turns
    // up, so next() must move on with every call.
    int number = next();
    if (heldType == 0)
        return number;
    const QString held = QStringLiteral("(Trans_type=%1) and (Trans_ID=%2)");
    while (dataaccess::RemoteDCount(table, held.arg(heldType).arg(number)) > 0)
        number = next();
    return number;
}

} // namespace norvane::frames::document
