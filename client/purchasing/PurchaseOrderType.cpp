/*
 * Describes a purchase order to the document frame and supplies the rules that apply while one is
 * edited. PurchaseOrderType() starts from the shared purchase description, overrides it for orders
 * and attaches two objects: an OrderRules made per document, and an OrderPosting that brings the
 * header total up to date after a line is saved or deleted. Both work on the DocModel they are
 * handed, where db1 is the header and db2 the lines, read at the current one.
 */
#include "client/purchasing/PurchaseOrderType.h"

#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/purchasing/PurchaseDocRules.h"
#include "client/stock/StockPosting.h"
#include "client/frames/document/DocModel.h"
#include "client/stock/pickers/ItemPickers.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"

namespace norvane::purchasing {

using frames::document::DocAction;
using frames::document::DocModel;
using frames::document::DocumentLines;

namespace {

namespace order {
// The screen key that names the rights and the texts.
const QString ScreenKey = QStringLiteral("Purchase_Order");
} // namespace order

// Goes from cheap to costly tests: a null store is refused before the server is asked whether the
// store exists, and a vendor number below 1 before any vendor lookup. The suspended test comes
// last because it presumes a vendor that exists.
void checkOrderHeader(DocModel &doc)
{
    const data::DataSet &h = doc.db1;
    const data::Field *store = h.fieldByName(fld::Store_id);
    if (store->isNull()
        || dataaccess::RemoteDCount(QStringLiteral("Stores"),
                                    doc.sqlText(QStringLiteral("StoreExists"),
                                                {{QStringLiteral("storeId"), store->asInteger()}}))
               == 0) {
        // The focus request has to come before the raise, which leaves the method.
        emit doc.focusStore();
        n47::RaiseError(doc.msg(OrderMsg::InvalidStore));
    }
    const int vendor = h.fieldByName(fld::Vendor_id)->asInteger();
    if (vendor < 1 || !vendorExists(vendor))
        n47::RaiseError(doc.msg(OrderMsg::InvalidVendor));
    if (!vendorActive(vendor))
        n47::RaiseError(doc.msg(OrderMsg::VendorSuspended));
}

// Without a header there is nothing to lock. A posted header refuses whatever action is asked, but
// the Delivered test covers just the editing and deleting of a line: Delivered 5 stops an edit of
// that line, Delivered 0 lets it through, and adding another line to a partly delivered order is
// not stopped here.
void guardOrder(DocModel &doc, DocAction change)
{
    if (!doc.hasHeader())
        return;
    if (doc.db1.fieldByName(fld::Posted)->asBoolean())
        n47::RaiseError(doc.msg(OrderMsg::Converted));
    // A line with goods received against it stays as it is, without a message.
    if ((change == DocAction::LineEdit || change == DocAction::LineDelete) && doc.hasLines()
        && doc.db2.fieldByName(fld::Delivered)->asCurrency() > Currency())
        n47::Abort();
}

// A purchase order's own rules: vendor checks, one line per item, a posted or delivered order
// locked, soft deletion.
class OrderRules : public frames::document::DocumentRules
{
    stock::StockLineRules m_lines{wantedLineOptions()};

public:
    void refuse(DocModel &doc, DocAction action) override { guardOrder(doc, action); }
    void checkHeader(DocModel &doc) override { checkOrderHeader(doc); }
    DocumentLines *lines() override { return &m_lines; }
    void checkLine(DocModel &doc) override
    {
        checkWantedLine(doc, m_lines, OrderMsg::AssembledItem, OrderMsg::InvalidQty,
                        OrderMsg::DuplicateItem);
    }
    // Stored with the table's default otherwise, and then not found again by its old value.
    void newHeader(DocModel &doc) override
    {
        doc.db1.fieldByName(fld::Items_cost)->setAsCurrency(Currency());
    }
    void lineDefaults(DocModel &doc) override
    {
        data::DataSet &l = doc.db2;
        // Delivered starts at zero so that guardOrder leaves a new line open to changes until
        // goods are received against it.
        l.fieldByName(fld::Delivered)->setAsCurrency(Currency());
        l.fieldByName(fld::Posted)->setAsBoolean(false);
    }
    bool deleteOnServer(DocModel &doc) override { return markDeleted(doc); }
};

} // namespace

void OrderPosting::afterLinePost(DocModel &doc)
{
    storeHeaderTotal(doc);
}

void OrderPosting::afterLineDelete(DocModel &doc)
{
    storeHeaderTotal(doc);
}

frames::document::DocType PurchaseOrderType()
{
    // The shared description is filled in first; the assignments below replace parts of it and so
    // must stay after this call.
    frames::document::DocType t =
        purchaseDocType(QStringLiteral("Purchase_a"), QStringLiteral("Purchase_b"));
    t.transType = 1;
    t.commandName = QStringLiteral("PurchaseOrder");
    t.screenKey = order::ScreenKey;
    t.titleE = QStringLiteral("Purchase orders");
    t.titleA = QStringLiteral("طلبات الشراء");
    t.textTable = QStringLiteral("Purchase_Order");
    t.print = [](int storeId, int transId) { printing::PrintPurchaseOrder(storeId, transId); };
    t.posting = std::make_shared<OrderPosting>();
    t.messageIds = {{frames::document::DocMsg::RecordNotFound, OrderMsg::NotFound},
                    {frames::document::DocMsg::AlreadyDeleted, OrderMsg::AlreadyDeleted},
                    {frames::document::DocMsg::ConfirmDelete, OrderMsg::ConfirmDelete},
                    {frames::document::DocMsg::InvalidStore, OrderMsg::InvalidStore},
                    {frames::document::DocMsg::AssembledItem, OrderMsg::AssembledItem},
                    {frames::document::DocMsg::InvalidQty, OrderMsg::InvalidQty},
                    {frames::document::DocMsg::GoTo, OrderMsg::GoTo},
                    {frames::document::DocMsg::FindById, OrderMsg::FindById},
                    {frames::document::DocMsg::FindByDate, OrderMsg::FindByDate}};
    // checkOrderHeader tests the store itself, with the order's own message and focus request, so
    // the frame's header checks are switched off.
    t.frameHeaderChecks = false;
    // A fresh OrderRules for each document: lines() hands out a pointer to its m_lines member,
    // which lives just as long as the rules object.
    t.rules = [](DocModel &) { return std::make_unique<OrderRules>(); };
    t.columns = {
        {"Item_id", "Item_id", "Item no.", "رقم الصنف"},
        {"ItemName_a", "ItemName_e", "Item name", "اسم الصنف", true},
        {"Unit_id", "Unit_id", "Unit no.", "رقم الوحدة"},
        {"UnitName_a", "UnitName_e", "Unit", "الوحدة", true},
        {"Qty", "Qty", "Qty", "الكمية"},
        {"Cost", "Cost", "Price", "السعر"},
        {"TotalPurch", "TotalPurch", "Gross", "الإجمالي", true},
        {"CurrentItemQty", "CurrentItemQty", "Current ledger", "الرصيد الحالى", true},
        {"LastMonthSoldItemQty", "LastMonthSoldItemQty", "Last month consumed",
         "المستهلك الشهر الماضى", true},
    };
    return t;
}

} // namespace norvane::purchasing
