#pragma once
// Steps documents without postings share on the document frame (orders, requests, offers):
// their description, the header total kept from the lines, the soft deletion and the typed
// search pattern; and the numbering of documents that share their number range with another
// type.
#include "client/frames/document/DocType.h"

#include <QString>

#include <functional>

namespace norvane::data {
class DataSet;
}

namespace norvane::frames::document {

class DocModel;

// A document on its own header and line tables that posts nothing: the Require rights, the
// header fixed once lines exist, no batches, numbers over the whole table.
DocType unpostedDocType(const QString &headerTable, const QString &lineTable);

// The header's Items_cost := the lines' total of the type's purchase total column, and the
// header saved (its own save rules apply). after runs with the header in edit, before the save.
void storeHeaderTotal(DocModel &doc, const std::function<void(data::DataSet &)> &after = {});

// Soft deletion: Deleted := 1 and the header saved.
bool markDeleted(DocModel &doc);

// The next number the allocator (next) hands out in table that no document of heldType holds
// (0: none held): a held number is passed over by asking the allocator again, so that it hands
// out every later number once only.
int nextUnheldNumber(const QString &table, int heldType, const std::function<int()> &next);

} // namespace norvane::frames::document
