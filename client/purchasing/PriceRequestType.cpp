/*
 * Builds the document type for price requests, the documents that ask vendors for offers.
 * PriceRequestType fills in names, messages and columns and gives each document its own
 * RequestRules object, which passes the work to the check and guard functions above it. Several
 * decisions rest on counts asked from the server: whether the store exists, whether offers refer
 * to the request and whether vendors have been asked. Nothing is posted to stock or ledgers, and
 * the total shown is a quantity, not a value.
 */
#include "client/purchasing/PriceRequestType.h"

#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/purchasing/PurchaseDocRules.h"
#include "client/stock/StockPosting.h"
#include "client/frames/document/DocModel.h"
#include "client/stock/pickers/ItemPickers.h"
#include "client/frames/document/PostingPolicy.h"
#include "common/shared/Criteria.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"

namespace norvane::purchasing {

using frames::document::DocAction;
using frames::document::DocModel;
using frames::document::DocumentLines;

namespace {

namespace request {
// The screen key that names the rights and the texts.
const QString ScreenKey = QStringLiteral("Purchase_Order_Price_Request");
} // namespace request

const clientui::ScreenTexts &priceRequestTexts()
{
    return clientui::ScreenTexts::of(QStringLiteral("Purchase_Order_Price_Request"));
}

// Counts on the server at each call, so a vendor that is still being edited and has not been saved
// is not included. Printing and hasOtherRows both depend on this number.
int askedVendors(int transId)
{
    return dataaccess::RemoteDCount(
        QStringLiteral("Purchase_Offers_Vend_Req"),
        priceRequestTexts().sql(QStringLiteral("AskedVendors"),
                                {{QStringLiteral("transId"), transId}}));
}

// Checks the store first and the date second, raising an error at the first failure. These tests
// stand in for the frame's header checks, which PriceRequestType turns off.
void checkRequestHeader(DocModel &doc)
{
    const data::Field *store = doc.db1.fieldByName(fld::Store_id);
    // A number below 1 fails at once, and the || then skips the query to the server. A null or
    // zero store therefore costs no round trip.
    if (store->asInteger() < 1
        || dataaccess::RemoteDCount(QStringLiteral("Stores"),
                                    doc.sqlText(QStringLiteral("StoreExists"),
                                                {{QStringLiteral("storeId"), store->asInteger()}}))
               == 0) {
        // The focus is asked for before the error is raised, because RaiseError leaves the
        // function.
        emit doc.focusStore();
        n47::RaiseError(doc.msg(RequestMsg::InvalidStore));
    }
    // The stored integer is turned into a date only to see whether it is a valid one; the field
    // itself is not changed.
    if (!n47::IntToDate(doc.db1.fieldByName(fld::Trans_date)->asInteger()).isValid())
        n47::RaiseError(doc.msg(RequestMsg::InvalidDate));
}

// A posted request refuses every action, whatever the change is. Offers that refer to the request
// block just its deletion, so its lines can still be edited while offers exist.
void guardRequest(DocModel &doc, DocAction change)
{
    if (!doc.hasHeader())
        return;
    if (doc.db1.fieldByName(fld::Posted)->asBoolean())
        n47::RaiseError(doc.msg(RequestMsg::Closed));
    // The action is tested first, so the offers are counted on the server for a deletion and not
    // at each edit.
    if (change == DocAction::DocumentDelete
        && dataaccess::RemoteDCount(
               QStringLiteral("Purchase_Offers_a"),
               doc.sqlText(QStringLiteral("OffersOf"),
                           {{QStringLiteral("transId"), doc.currentTransId()}}))
               > 0)
        n47::RaiseError(doc.msg(RequestMsg::HasOffers));
}

// A price request's own rules: store and date checks in place of the frame's, a closed request
// locked, one line per item, lines numbered per request, the asked vendors kept on deletion.
class RequestRules : public frames::document::DocumentRules
{
    // The frame gets this object through lines(), and checkLine uses the same one, so both work
    // with the same options and state. It lives inside the rules object, so the pointer that
    // lines() returns is valid no longer than the rules are.
    stock::StockLineRules m_lines{wantedLineOptions()};

public:
    void refuse(DocModel &doc, DocAction action) override { guardRequest(doc, action); }
    void checkHeader(DocModel &doc) override { checkRequestHeader(doc); }
    DocumentLines *lines() override { return &m_lines; }
    // The line test is shared with other documents; the three numbers passed in make its errors
    // appear in this screen's wording.
    void checkLine(DocModel &doc) override
    {
        checkWantedLine(doc, m_lines, RequestMsg::AssembledItem, RequestMsg::InvalidQty,
                        RequestMsg::DuplicateItem);
    }
    QString lineCriteria(const DocModel &doc) const override
    {
        return shared::TransIdCriteria(doc.currentTransId());
    }
    void lineDefaults(DocModel &doc) override
    {
        doc.db2.fieldByName(fld::Posted)->setAsBoolean(false);
    }
    bool deleteOnServer(DocModel &doc) override { return markDeleted(doc); }
    // The asked vendors are rows outside the header and lines, so a request can have other rows
    // even when it has no lines at all.
    bool hasOtherRows(const DocModel &doc) const override
    {
        return askedVendors(doc.currentTransId()) > 0;
    }
    // The total shown is the quantity asked.
    void calcLine(DocModel &doc) override
    {
        // TotalPurch is the field the frame adds up, so putting the quantity into it turns the
        // total into a sum of quantities: lines of 5 and 3 give 8. Lines without a unit are left
        // out.
        if (doc.lineHasUnit())
            doc.db2.fieldByName(u"TotalPurch")
                ->setAsCurrency(doc.db2.fieldByName(fld::Qty)->asCurrency());
    }
};

} // namespace

frames::document::DocType PriceRequestType()
{
    frames::document::DocType t =
        purchaseDocType(QStringLiteral("Purchase_a_REQ"), QStringLiteral("Purchase_b_REQ"));
    t.commandName = QStringLiteral("PurchaseOrderRequest");
    t.screenKey = request::ScreenKey;
    t.titleE = QStringLiteral("Purchase price offer request");
    t.titleA = QStringLiteral("طلب عرض سعر مشتريات");
    // Copies the screen key, so it has to come after the key is assigned.
    t.textTable = t.screenKey;
    // Printed for the vendors asked: nothing to print without them.
    t.print = [](int storeId, int transId) {
        if (askedVendors(transId) > 0)
            printing::PrintPurchaseOfferRequest(storeId, transId);
    };
    // A request moves no stock and no ledger, so it uses the frame's policy without posting.
    t.posting = std::make_shared<frames::document::NonePosting>();
    // The frame's messages are mapped to the same numbers that the checks above raise, so a wrong
    // store or quantity reads the same whichever side finds it.
    t.messageIds = {{frames::document::DocMsg::RecordNotFound, RequestMsg::NotFound},
                    {frames::document::DocMsg::AlreadyDeleted, RequestMsg::AlreadyDeleted},
                    {frames::document::DocMsg::ConfirmDelete, RequestMsg::ConfirmDelete},
                    {frames::document::DocMsg::InvalidStore, RequestMsg::InvalidStore},
                    {frames::document::DocMsg::InvalidDate, RequestMsg::InvalidDate},
                    {frames::document::DocMsg::AssembledItem, RequestMsg::AssembledItem},
                    {frames::document::DocMsg::InvalidQty, RequestMsg::InvalidQty},
                    {frames::document::DocMsg::GoTo, RequestMsg::GoTo},
                    {frames::document::DocMsg::FindById, RequestMsg::FindById},
                    {frames::document::DocMsg::FindByDate, RequestMsg::FindByDate}};
    t.frameHeaderChecks = false;
    // Each document gets a new rules object, and with it its own line rules.
    t.rules = [](DocModel &) { return std::make_unique<RequestRules>(); };
    auto col = [](const char *a, const char *e, const char *en, const char *ar, bool ro = false) {
        return frames::document::DocGridColumn{a, e, en, ar, ro};
    };
    // There are no price or discount columns, as prices come with the vendors' offers. The current
    // quantity and last month's use are read-only figures that help in deciding how much to ask
    // for.
    t.columns = {col("Item_id", "Item_id", "Item no.", "رقم الصنف"),
                 col("ItemName_a", "ItemName_e", "Item name", "اسم الصنف", true),
                 col("Unit_id", "Unit_id", "Unit no.", "رقم الوحدة"),
                 col("UnitName_a", "UnitName_e", "Unit", "الوحدة", true),
                 col("Qty", "Qty", "Qty", "الكمية"),
                 col("CurrentItemQty", "CurrentItemQty", "Current ledger", "الرصيد الحالى", true),
                 col("LastMonthSoldItemQty", "LastMonthSoldItemQty", "Last month consumed",
                     "المستهلك الشهر الماضى ", true)};
    return t;
}

} // namespace norvane::purchasing
