/*
 * Defines the purchase return document and its rules: goods from one purchase invoice go back to
 * the vendor. Choosing an invoice fixes vendor and store, a line is then taken from that invoice,
 * and checkLine() limits its quantity by what was bought, what was already returned and what is in
 * stock. On saving, postLine() and unpostLine() keep the invoice line's returned quantity in step
 * with the return's lines. The header in doc.db1, the lines in doc.db2 and the stored-line
 * snapshot doc.Trans_b are the shared state.
 */
#include "client/purchasing/PurchaseRejectModel.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/purchasing/InvoicePickers.h"
#include "client/purchasing/PostingSteps.h"
#include "client/purchasing/PurchaseDocRules.h"
#include "client/purchasing/PurchaseRejectPosting.h"
#include "client/stock/lines/StockLineRules.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/Criteria.h"
#include "common/shared/FieldNames.h"
#include "common/shared/Totals.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"

#include <QScopeGuard>

namespace norvane::purchasing {

using data::DataSetState;
using data::Field;

namespace {

const QString ScreenKey = QStringLiteral("Purchase_Reject");

// Converts the line to base quantity, bonus included: Qty 3 and bonus 1 in units of 12 give (3 +
// 1) x 12 = 48.
Currency returnedQty(const frames::document::DocModel &doc)
{
    const data::DataSet &l = doc.db2;
    return (l.fieldByName(fld::Qty)->asCurrency() + l.fieldByName(fld::Bonus_Qty)->asCurrency())
           * l.fieldByName(fld::Unit_qty)->asCurrency();
}

} // namespace

frames::document::DocType PurchaseRejectType()
{
    frames::document::DocType t;
    t.transType = 6;
    t.commandName = QStringLiteral("PurchaseReject");
    t.screenKey = ScreenKey;
    t.titleE = QStringLiteral("Rejected purchases");
    t.titleA = QStringLiteral("مرتجع مشتريات");
    t.textTable = ScreenKey;
    t.rights = frames::document::RightsStyle::Require;
    t.strictRights = true;
    // The totals step saves the header inside a line's save: the lines stay as they are.
    t.reopenLinesAfterHeaderSave = false;
    t.keepRefusedLines = true;
    // Lines come from the invoice's lines: unit size and names are copied, not looked up.
    stock::StockLineOptions lines;
    lines.unitSetsUnitQty = false;
    lines.serials = false;
    t.lines = std::make_shared<stock::StockLineRules>(lines);
    t.purchTotalField = QStringLiteral("Gross");
    // The return's lists: "PRejectdb1", "PRejectdb2", stores Q1, vendors Q2, items Q3, units Q4.
    t.providerPrefix = QStringLiteral("PReject");
    t.lookupSets = {{QStringLiteral("Q23"), QStringLiteral("Q1")},
                    {QStringLiteral("Q21"), QStringLiteral("Q3")},
                    {QStringLiteral("Q22"), QStringLiteral("Q4")}};
    t.messageIds = {{frames::document::DocMsg::AlreadyDeleted, PRejMsg::Deleted},
                    {frames::document::DocMsg::ConfirmDelete, PRejMsg::ConfirmDelete},
                    {frames::document::DocMsg::RecordNotFound, PRejMsg::NotFound},
                    {frames::document::DocMsg::InvalidStore, PRejMsg::EnterStore}};
    // Qty and Bonus_Qty are the two columns without the closing flag; they are the amounts that
    // checkLine() compares with the invoice line.
    t.columns = {
        {"Item_id", "Item_id", "Item no.", "رقم الصنف", true},
        {"ItemName_a", "ItemName_e", "Item name", "اسم الصنف", true},
        {"Batch_id", "Batch_id", "Batch no.", "رقم التشغيلة", true},
        {"Exp_date", "Exp_date", "Exp. date", "ت.الإنتهاء", true},
        {"UnitName_a", "UnitName_e", "Unit", "الوحدة", true},
        {"Qty", "Qty", "Qty", "الكمية"},
        {"Bonus_Qty", "Bonus_Qty", "Bonus", "بونص"},
        {"Gross", "Gross", "Gross", "القيمة", true},
        {"Cost", "Cost", "Cost", "التكلفة", true},
    };
    t.posting = std::make_shared<PurchaseRejectPosting>();
    t.rules = [](frames::document::DocModel &doc) {
        return std::make_unique<PurchaseRejectRules>(doc);
    };
    return t;
}

// rules refers to the object inside doc, so doc has to be constructed before it.
PurchaseRejectModel::PurchaseRejectModel(int transId)
    : doc(PurchaseRejectType(), transId), rules(doc.rules)
{}

// The base is set up by position with the vendor's field names, query texts and message numbers.
// Several neighbours share a type, so two swapped values would still compile.
PurchaseRejectRules::PurchaseRejectRules(frames::document::DocModel &model)
    : InvoiceReturnRules(model,
                         {QStringLiteral("Vendor_id"), 0, QStringLiteral("VendorNames"),
                          QStringLiteral("Vendor_Code"), QStringLiteral("Vendor_name"),
                          QStringLiteral("Vendor_nameE"), PRejMsg::BadInvoice, PRejMsg::Posted,
                          QStringLiteral("GetCurrentQty"), PRejMsg::LineNotRead})
{}

// ---- the invoice

int PurchaseRejectRules::chooseInvoice()
{
    return PickVendorInvoice();
}

void PurchaseRejectRules::readInvoice(int invoiceId)
{
    // Only a live invoice gives its vendor and store; otherwise the save refuses (message 5).
    data::DataSet &h = doc.db1;
    int vendor = 0;
    int store = 0;
    data::DataSet invoice;
    // The tests run in this order so that no query is sent for number 0 and the set is examined
    // only once it has opened.
    if (invoiceId > 0
        && dataaccess::OpenQuery(
            invoice, QStringLiteral("PRejectInvoice"),
            doc.sqlText(QStringLiteral("LiveInvoice"), {{QStringLiteral("invoiceId"), invoiceId}}))
        && !invoice.isEmpty()) {
        vendor = invoice.fieldByName(fld::Vendor_id)->asInteger();
        store = invoice.fieldByName(fld::Store_id)->asInteger();
    }
    // The three fields are written together even when no invoice is found, so the vendor and store
    // of an earlier choice cannot linger. An unknown invoice 77 leaves Serial_id 77 with vendor 0
    // and store 0.
    h.fieldByName(fld::Serial_id)->setAsInteger(invoiceId);
    h.fieldByName(fld::Vendor_id)->setAsInteger(vendor);
    h.fieldByName(fld::Store_id)->setAsInteger(store);
}

// The amount takes the place that stays zero when a purchase order is posted, so a return moves
// the vendor's balance the opposite way.
void PurchaseRejectRules::postParty(const QVariant &party, int date, Currency amount)
{
    creditVendorOrThrow(party.toInt(), date, amount, Currency());
}

Currency PurchaseRejectRules::itemsCost()
{
    return doc.db2.total(u"Gross");
}

// ---- the header

void PurchaseRejectRules::checkHeader(frames::document::DocModel &)
{
    // Zero extra cost is accepted, a negative one is not. The net is worked out again at each
    // check from the items' cost and the extra cost, with zero as the middle amount, so a changed
    // extra cost reaches Net_cost before the header is saved.
    data::DataSet &h = doc.db1;
    const Currency extra = h.fieldByName(fld::Extra_cost)->asCurrency();
    if (extra < Currency()) {
        emit focusExtraCost();
        n47::RaiseError(msg(PRejMsg::BadExtraCost));
    }
    h.fieldByName(fld::Net_cost)
        ->setAsCurrency(
            shared::purchaseNet(h.fieldByName(fld::Items_cost)->asCurrency(), Currency(), extra));
}

void PurchaseRejectRules::newHeader(frames::document::DocModel &)
{
    // A new return: no invoice, vendor or amounts yet.
    data::DataSet &h = doc.db1;
    h.fieldByName(fld::Cust_id)->setAsInteger(-1);
    for (const char16_t *zero : {u"Serial_id", u"Vendor_id"})
        h.fieldByName(zero)->setAsInteger(0);
    for (const char16_t *zero : {u"Items_cost", u"Extra_cost", u"Net_cost", u"Amount"})
        h.fieldByName(zero)->setAsCurrency(Currency());
}

// This search and the one by name differ just in the query text they name; findByVendor does the
// work and its answer is passed on.
bool PurchaseRejectRules::findByVendorCode(const QString &text)
{
    return findByVendor(doc, QStringLiteral("VendorCodeLike"), text, PRejMsg::NotFound);
}

bool PurchaseRejectRules::findByVendorName(const QString &text)
{
    return findByVendor(doc, QStringLiteral("VendorNameLike"), text, PRejMsg::NotFound);
}

// ---- the lines

void PurchaseRejectRules::lineDefaults(frames::document::DocModel &)
{
    data::DataSet &l = doc.db2;
    l.fieldByName(fld::Trans_type)->setAsInteger(6);
    // The line takes the header's date as it stands, so the header's date must be set before a
    // line is added.
    l.fieldByName(fld::Trans_date)->setValue(doc.db1.fieldByName(fld::Trans_date)->value());
    for (const char16_t *zero : {u"Row_id", u"Return_id", u"Batch_id", u"Exp_date"})
        l.fieldByName(zero)->setAsInteger(0);
    for (const char16_t *zero :
         {u"Unit_qty", u"Qty", u"Bonus_Qty", u"Qty_in", u"Qty_out", u"Cost", u"Price"})
        l.fieldByName(zero)->setAsCurrency(Currency());
    l.fieldByName(fld::Deleted)->setAsBoolean(false);
    Row = 0;
}

int PurchaseRejectRules::pickInvoiceLine(Currency &)
{
    // Needs a header already filled by readInvoice(): store and invoice number come from there.
    // The price argument is left untouched.
    return PickInvoiceLine(doc.db1.fieldByName(fld::Store_id)->asInteger(),
                           doc.db1.fieldByName(fld::Serial_id)->asInteger());
}

void PurchaseRejectRules::takeInvoiceLine(const data::DataSet &line, Currency)
{
    // The cost comes from the invoice line's NetCost, so the return is valued at that figure
    // rather than at the item's current cost.
    doc.db2.fieldByName(fld::Cost)->setAsCurrency(line.fieldByName(u"NetCost")->asCurrency());
}

void PurchaseRejectRules::checkLine(frames::document::DocModel &)
{
    data::DataSet &l = doc.db2;
    const Currency qty = l.fieldByName(fld::Qty)->asCurrency();
    const Currency bonus = l.fieldByName(fld::Bonus_Qty)->asCurrency();
    // Quantity and bonus are tested together, so returning bonus goods alone, such as Qty 0 with
    // bonus 2, passes this test.
    if (qty + bonus < Currency::fromUnits(1))
        n47::RaiseError(msg(PRejMsg::BadQty));
    data::DataSet bought;
    // The invoice line is read from the server at each check, because other returns may have
    // raised its Qty_out since it was picked.
    if (!dataaccess::OpenQuery(bought, QStringLiteral("PRejectLine"),
                               invoiceLineSql(l.fieldByName(fld::Return_id)->asInteger()))
        || bought.isEmpty())
        n47::RaiseError(msg(PRejMsg::LineNotRead));
    // Bonus and paid quantity each have their own limit, so one cannot make up for the other. Of
    // 10 bought with 2 bonus, a return of 9 with 3 is refused although both add up to 12.
    if (bonus > bought.fieldByName(fld::Bonus_Qty)->asCurrency())
        n47::RaiseError(msg(PRejMsg::AboveBonus));
    if (qty > bought.fieldByName(fld::Qty)->asCurrency())
        n47::RaiseError(msg(PRejMsg::AboveQty));
    // An edited line's stored quantity counts back into what may still go.
    const Currency before = doc.Trans_b.Qty_out;
    const Currency qtyOut = l.fieldByName(fld::Unit_qty)->asCurrency() * (qty + bonus);
    // The invoice line's Qty_out already contains this line's saved quantity, hence the addition.
    // With 144 bought, 60 returned and 24 of those from this line, 144 - 60 + 24 = 108 may go: 9
    // units of 12 pass, 10 units need 120 and are refused.
    const Currency left = bought.fieldByName(fld::Qty_in)->asCurrency()
                          - bought.fieldByName(fld::Qty_out)->asCurrency() + before;
    if (left < qtyOut)
        n47::RaiseError(msg(PRejMsg::AboveBought));
    const QString item = l.fieldByName(fld::Item_id)->asString();
    // Stock is looked up for the exact item, store, batch and expiry date. The saved quantity is
    // added here for the same reason: those goods have already left, so 30 in stock and 24 saved
    // allow up to 54.
    const Currency available =
        access::StockClient().GetCurrentItemAmount(
            item, doc.db1.fieldByName(fld::Store_id)->asInteger(),
            l.fieldByName(fld::Batch_id)->asInteger(), l.fieldByName(fld::Exp_date)->asInteger())
        + before;
    if (qtyOut > available) {
        // The item's name is fetched just for the message, in the language of the reading
        // direction; @3 shows the amount with the saved quantity included.
        const QString name = dataaccess::RemoteDLookup(
            QStringLiteral("Items"),
            n47::IsRightToLeft() ? QStringLiteral("Name_A") : QStringLiteral("Name_E"),
            shared::ItemCriteria(item));
        n47::RaiseError(QStringLiteral("[OuTfrxomStock]\r\n")
                        + msg(PRejMsg::OutOfStock)
                              .replace(QLatin1String("@1"), item)
                              .replace(QLatin1String("@2"), name)
                              .replace(QLatin1String("@3"), available.toString()));
    }
    // Reached after all limits have passed, so a refused line keeps its previous Qty_out.
    l.fieldByName(fld::Qty_out)->setAsCurrency(qtyOut);
}

void PurchaseRejectRules::returnToInvoiceLine(int rowId, Currency qty)
{
    // An edit that leaves the quantity alone gives a difference of zero, and no statement is sent.
    // Otherwise the sign matters: a positive amount raises the invoice line's returned quantity, a
    // negative one lowers it.
    if (qty.isZero())
        return;
    execOrThrow(doc.sqlText(
        QStringLiteral("ReturnToInvoiceLine"),
        {{QStringLiteral("qty"), QVariant::fromValue(qty)},
         {QStringLiteral("storeId"), doc.db1.fieldByName(fld::Store_id)->asInteger()},
         {QStringLiteral("invoiceId"), doc.db1.fieldByName(fld::Serial_id)->asInteger()},
         {QStringLiteral("rowId"), rowId}}));
}

// ---- the save steps: each line takes its goods out as an issue does, and moves the returned
// quantity of its invoice line by the same amount; the totals step saves the header.

void PurchaseRejectRules::postLine(frames::document::DocModel &)
{
    // Qty_out is worked out again from the line's own fields, and the invoice line moves just by
    // the difference. A saved 24 changed to 36 sends +12, 36 changed to 24 sends -12, and a new
    // line of 24 sends the full 24. The general step follows last so that it finds the new
    // Qty_out.
    data::Field *qtyOut = doc.db2.fieldByName(fld::Qty_out);
    qtyOut->setAsCurrency(returnedQty(doc));
    // The snapshot is empty for a new line: its old quantity is 0.
    returnToInvoiceLine(doc.db2.fieldByName(fld::Return_id)->asInteger(),
                        qtyOut->asCurrency() - doc.Trans_b.Qty_out);
    DocumentRules::postLine(doc);
}

void PurchaseRejectRules::unpostLine(frames::document::DocModel &)
{
    // Gives back the recorded Qty_out rather than a fresh calculation, so the undo matches what
    // was posted: a line of 48 sends -48. The general step then reverses the rest.
    returnToInvoiceLine(doc.db2.fieldByName(fld::Return_id)->asInteger(),
                        -doc.db2.fieldByName(fld::Qty_out)->asCurrency());
    DocumentRules::unpostLine(doc);
}

} // namespace norvane::purchasing

#include "moc_PurchaseRejectModel.cpp"
