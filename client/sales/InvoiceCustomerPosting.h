#pragma once
// A sales invoice's total on its customer's ledger, inside the header's save: the difference
// when customer and date stay, else the stored total taken out of the month and customer it
// was posted to and the new one posted to the current ones. A refusal ends the save with the
// ledger's text.
#include "platform/core/Currency.h"

namespace norvane::frames::document {
class DocModel;
} // namespace norvane::frames::document

namespace norvane::sales {

void postInvoiceToCustomer(const frames::document::DocModel &doc, bool wasInsert);
// The stored total taken off the customer's ledger, before the header is removed.
void takeInvoiceOffCustomer(const frames::document::DocModel &doc);
// The same with the total the server last stored for it, when the header does not show it yet.
void takeInvoiceOffCustomer(const frames::document::DocModel &doc, Currency net);

} // namespace norvane::sales
