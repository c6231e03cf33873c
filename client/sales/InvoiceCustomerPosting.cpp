/*
 * Keeps the customer ledger in step with an invoice's net total by posting debits: the full
 * amount, a difference, or a negative amount to take one back. Saving compares the header in db1
 * with the earlier values in Trans_a. A failed posting throws, and the caller must then not
 * complete the save.
 */
#include "client/sales/InvoiceCustomerPosting.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/frames/document/DocModel.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"

namespace norvane::sales {

namespace {

void postCustomerDebits(int custId, int date, Currency debits)
{
    auto &ledger = access::CashLedgerClient();
    if (!ledger.UpdateCustLedger(Currency::fromUnits(custId), Currency::fromUnits(custId), date,
                                 date, debits, Currency(), false))
        throw n47::Exception(ledger.ErrorMessage());
}

} // namespace

void postInvoiceToCustomer(const frames::document::DocModel &doc, bool wasInsert)
{
    const data::DataSet &h = doc.db1;
    const shared::TTrans_a &old = doc.Trans_a;
    const Currency net = h.fieldByName(fld::Net_cost)->asCurrency();
    const int cust = h.fieldByName(fld::Cust_id)->asInteger();
    const int date = h.fieldByName(fld::Trans_date)->asInteger();
    // A new invoice, or an old one with a negative customer id, has nothing posted to take back.
    const Currency oldNet = wasInsert || old.Cust_id < Currency() ? Currency() : old.Net_cost;
    // Same customer and date: the ledger takes the difference in one posting.
    if (!wasInsert && old.Cust_id == Currency::fromUnits(cust) && old.Trans_Date == date) {
        // A total going from 500 to 620 posts 120, from 620 to 500 posts -120, and an unchanged
        // one posts nothing.
        if (cust >= 0 && net != oldNet)
            postCustomerDebits(cust, date, net - oldNet);
        return;
    }
    // The previous total leaves the customer and month it was posted to; the new one goes to
    // the current ones.
    if (!oldNet.isZero())
        postCustomerDebits(int(old.Cust_id.raw() / Currency::Scale), old.Trans_Date, -oldNet);
    // For an invoice of 500 moved from customer 3 to 8 at 620, -500 has gone to 3 on the old date
    // and 620 now goes to 8.
    if (cust >= 0 && !net.isZero())
        postCustomerDebits(cust, date, net);
}

void takeInvoiceOffCustomer(const frames::document::DocModel &doc)
{
    takeInvoiceOffCustomer(doc, doc.db1.fieldByName(fld::Net_cost)->asCurrency());
}

// The caller gives the amount to take off; customer and date still come from the current header.
void takeInvoiceOffCustomer(const frames::document::DocModel &doc, Currency net)
{
    const data::DataSet &h = doc.db1;
    const int cust = h.fieldByName(fld::Cust_id)->asInteger();
    if (cust >= 0 && !net.isZero())
        postCustomerDebits(cust, h.fieldByName(fld::Trans_date)->asInteger(), -net);
}

} // namespace norvane::sales
