// Deleting a sales invoice: the checks of the Delete button and of a header row's removal,
// then the stock service's deletion, which gives every line back to stock and the ledger
// month, takes the invoice's total out of its customer's ledger and marks it deleted. A
// postponed invoice goes the same way, so its goods and debit never stay behind.
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/LedgerWrappers.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/sales/SalesInvoiceModel.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"

namespace norvane::sales {

using data::DataSetState;

namespace {

const QString DeletionKey = QStringLiteral("Sales_Invoice");

// A receipt, outlay or adjustment names the invoice; its own receipt counts.
bool anyVoucher(const frames::document::DocModel &doc, int type)
{
    return dataaccess::RemoteDCount(
               QStringLiteral("Vouchers"),
               doc.sqlText(QStringLiteral("AnyVoucher"),
                           {{QStringLiteral("type"), type},
                            {QStringLiteral("transId"), doc.currentTransId()}}))
           > 0;
}

} // namespace

bool SalesInvoiceRules::deleteDocument(frames::document::DocModel &)
{
    data::DataSet &h = doc.db1;
    if (!doc.hasHeader())
        return true;
    if (doc.db2.state() != DataSetState::Browse)
        doc.db2.cancel();
    if (h.state() == DataSetState::Insert) {
        h.cancel();
        return true;
    }
    if (h.state() == DataSetState::Edit)
        h.post();
    clientui::RequireDeleteRight(DeletionKey);
    clientui::RequireEditRight(DeletionKey);
    if (doc.isDeleted())
        n47::RaiseError(msg(SInvMsg::InvoiceDeleted));
    if (doc.isPosted())
        n47::RaiseError(msg(SInvMsg::PostedToAccounts));
    const int type = headerType();
    if (anyVoucher(doc, type))
        n47::RaiseError(msg(SInvMsg::PaidOrReturned));
    // A return already gave its goods back: the server's deletion would give them again.
    if (hasReturnedLines())
        n47::RaiseError(msg(SInvMsg::Returned));
    const int transId = doc.currentTransId();
    if (!n47::Sure(msg(SInvMsg::ConfirmDelete).replace(u'@', QString::number(transId))))
        return true;
    if (!doc.hasLines()) {
        clearInvoice();
        return true;
    }
    if (!dataaccess::DeleteStockTrans(h.fieldByName(fld::Store_id), h.fieldByName(fld::Trans_type),
                                      h.fieldByName(fld::Trans_id)))
        return true;
    // The list with the deleted invoices, on the one just deleted.
    doc.openData(true);
    doc.db1.locate(QStringLiteral("Trans_id;Trans_type"), QVariantList{transId, type});
    emit doc.headerShown();
    return true;
}

void SalesInvoiceRules::headerDeleting(frames::document::DocModel &)
{
    const data::DataSet &h = doc.db1;
    if (!doc.hasHeader() || h.state() == DataSetState::Insert)
        return;
    if (doc.hasLines()) {
        clientui::RequireDeleteRight(DeletionKey);
        clientui::RequireEditRight(DeletionKey);
    }
    if (doc.isDeleted() || h.fieldByName(fld::Amount)->asCurrency() > Currency())
        n47::RaiseError(msg(SInvMsg::PaidOrReturned));
    if (doc.isPosted())
        n47::RaiseError(msg(SInvMsg::PostedToAccounts));
}

} // namespace norvane::sales
