/*
 * Pays a cash customer's invoice in full by writing its net cost into the header's Amount and
 * posting, so the header's own save rules still apply. It also decides when the receipt under
 * Voucher_id may be shown, opened or printed. Each of these paths stops once checkNoOtherVouchers
 * reports another voucher.
 */
#include "client/sales/SalesInvoicePayment.h"

#include "client/foundation/printing/PrintHooks.h"
#include "client/sales/CustVouchers.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"

#include <QScopedValueRollback>

namespace norvane::sales {

using data::DataSetState;

namespace {

bool atRest(const data::DataSet &ds)
{
    return ds.state() == DataSetState::Browse;
}

// Shared by all invoices: if the post in AutoPayInvoice leads back into it, the nested call
// returns false.
bool autoPaying = false;

} // namespace

bool AutoPayInvoice(SalesInvoiceRules &rules)
{
    frames::document::DocModel &doc = rules.doc;
    if (!shared::SetupData().AutomaticInvoicePayment || autoPaying || rules.Busy2)
        return false;
    if (!doc.hasHeader() || !atRest(doc.db1) || doc.currentTransId() == 0 || !doc.hasLines())
        return false;
    // The lines shown must be this invoice's: a list just reopened still shows the last ones.
    if (doc.db2.fieldByName(fld::Trans_id)->asInteger() != doc.currentTransId())
        return false;
    data::DataSet &h = doc.db1;
    const Currency net = h.fieldByName(fld::Net_cost)->asCurrency();
    // An Amount already above zero stays as typed: 40 paid on a net of 100 is not raised to 100.
    // The voucher check runs last, after the cheaper field tests.
    if (h.fieldByName(fld::Amount)->asCurrency() > Currency() || net <= Currency()
        || doc.isDeleted() || doc.isPosted() || h.fieldByName(fld::Cust_id)->asInteger() != 0
        || h.fieldByName(fld::Trans_type)->asInteger() != 7 || !rules.checkNoOtherVouchers())
        return false;
    // Resets the flag even if the post throws; otherwise automatic payment would stay off.
    const QScopedValueRollback<bool> done(autoPaying, true);
    h.edit();
    h.fieldByName(fld::Amount)->setAsCurrency(net);
    h.post();
    return true;
}

bool voucherButtonsVisible(SalesInvoiceRules &rules)
{
    frames::document::DocModel &doc = rules.doc;
    if (!doc.db2.isActive() || !doc.hasHeader() || !atRest(doc.db1))
        return false;
    if (doc.db1.fieldByName(fld::Voucher_id)->asInteger() <= 0)
        return false;
    if (!doc.db2.isEmpty() && doc.db2.fieldByName(fld::Qty_in)->asCurrency() > Currency())
        return false;
    return rules.checkNoOtherVouchers();
}

void editPayVoucher(SalesInvoiceRules &rules)
{
    if (!rules.doc.hasHeader() || !rules.checkNoOtherVouchers())
        return;
    // The id goes on unchecked; voucherButtonsVisible is where zero or less is ruled out.
    OpenCustPayVoucher(rules.doc.db1.fieldByName(fld::Voucher_id)->asInteger());
}

void printPayVoucher(SalesInvoiceRules &rules)
{
    if (!rules.doc.hasHeader() || !rules.checkNoOtherVouchers())
        return;
    printing::PrintCollectingReceipt(rules.doc.db1.fieldByName(fld::Voucher_id)->asInteger(), 0);
}

} // namespace norvane::sales
