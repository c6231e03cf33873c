/*
 * Builds the document type for purchase offers, with its checks, calculated fields and change
 * handlers. OfferType makes one OfferPosting and hands its DiscountLink to every rules object, so
 * the header and line handlers stop at the same busy flag. The handlers are attached when the
 * header data and the lines are opened, and keep the discount fields in step while the user types.
 * The check functions then refuse bad values by raising an error and write the costs derived from
 * good ones. After a line is posted or deleted, OfferPosting refreshes the header total and clears
 * a discount left with no items cost.
 */
#include "client/purchasing/OfferType.h"

#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/purchasing/OfferCost.h"
#include "client/purchasing/PurchaseDocRules.h"
#include "client/stock/StockPosting.h"
#include "client/frames/document/DocModel.h"
#include "client/stock/pickers/ItemPickers.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/Criteria.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/data/FieldValues.h"

#include <QScopedValueRollback>

namespace norvane::purchasing {

using data::Field;
using frames::document::DocAction;
using frames::document::DocModel;

namespace {

namespace offer {
// The screen key that names the rights and the texts.
const QString ScreenKey = QStringLiteral("Offer_Purchase_Edit");
} // namespace offer

// Serves both as the divisor between a discount amount and its percentage and as the highest
// percentage the checks accept.
const Currency Hundred = Currency::fromUnits(100);

// Dates are held as integers, so the days are added on a real date and the result is converted
// back; this carries the sum over month and year ends. The number of days comes from the setup
// record at each call, so a changed setting affects later calls and not dates already stored.
int validEnd(int transDate)
{
    return n47::DateToInt(n47::IntToDate(transDate).addDays(shared::SetupData().Valid_days));
}

// Tests the header and, as its last step, writes Net_cost, so the net cost is renewed only when
// every test has passed. The errors leave the function at the first failure, which makes the order
// of the tests the order in which the user meets the messages.
void checkOfferHeader(DocModel &doc)
{
    data::DataSet &h = doc.db1;
    const Field *vendorField = h.fieldByName(fld::Vendor_ID);
    // A missing vendor is looked up as -1, the same value newHeader stores, so an untouched vendor
    // field and an empty one take the same path.
    const int vendor = vendorField->isNull() ? -1 : vendorField->asInteger();
    if (!vendorExists(vendor))
        n47::RaiseError(doc.msg(OfferMsg::InvalidVendor));
    if (!vendorActive(vendor))
        n47::RaiseError(doc.msg(OfferMsg::VendorSuspended));
    const Currency items = moneyOf(h, fld::Items_cost);
    const Currency discA = moneyOf(h, fld::Disc_a);
    const Currency discB = moneyOf(h, fld::Disc_b);
    // An offer without lines takes a discount amount up to 1 and no percentage.
    if (items <= Currency() && (discB > Currency() || discA > Currency::fromUnits(1))) {
        // The net cost and percentage are reset before the error is raised, because nothing after
        // RaiseError runs. Disc_a keeps what was typed, so the user can still see and correct it.
        h.fieldByName(fld::Net_cost)->setAsCurrency(Currency());
        h.fieldByName(fld::Disc_b)->setAsCurrency(Currency());
        n47::RaiseError(doc.msg(OfferMsg::InvalidDiscount));
    }
    // Both ends are allowed: 0 and 100 pass, while 100.01 is refused.
    if (discB < Currency() || discB > Hundred)
        n47::RaiseError(doc.msg(OfferMsg::InvalidDiscount));
    if (moneyOf(h, fld::Extra_cost) < Currency())
        n47::RaiseError(doc.msg(OfferMsg::InvalidExtraCost));
    // Disc_a is already an amount for the whole offer, so the percentage plays no part here. With
    // items of 200, extra cost of 10 and a discount of 20, the net cost becomes 190.
    h.fieldByName(fld::Net_cost)->setAsCurrency(items + moneyOf(h, fld::Extra_cost) - discA);
}

// Tests one line and then stores its effective cost. The tests on the entered values come before
// the duplicate count, so a line that is wrong in itself is refused without that query to the
// server.
void checkOfferLine(DocModel &doc)
{
    data::DataSet &l = doc.db2;
    const QString item = l.fieldByName(fld::Item_id)->asString();
    const int unit = l.fieldByName(fld::Unit_id)->asInteger();
    if (!stock::CheckItemExists(item, true)) {
        // The column is selected before Abort, since Abort ends the function; the user is put back
        // on the item that has to change.
        emit doc.selectColumn(frames::document::DocColumn::Item);
        n47::Abort();
    }
    if (!stock::CheckCanBuyItem(item, true))
        n47::Abort();
    if (unit < 1)
        n47::RaiseError(doc.msg(OfferMsg::InvalidUnit));
    const Currency qty = moneyOf(l, fld::Qty);
    const Currency cost = moneyOf(l, fld::Cost);
    if (qty <= Currency())
        n47::RaiseError(doc.msg(OfferMsg::InvalidQty));
    if (cost <= Currency())
        n47::RaiseError(doc.msg(OfferMsg::InvalidCost));
    const Currency discB = moneyOf(l, fld::Disc_b);
    if (discB < Currency() || discB > Hundred)
        n47::RaiseError(doc.msg(OfferMsg::InvalidDiscount));
    const bool newLine = l.state() == data::DataSetState::Insert;
    // The server is asked only for a new line or when the item or unit differs from the values
    // kept in Trans_b. An edit of the quantity or price alone cannot create a new item and unit
    // pair, so it saves the query. The row's own id goes into the criteria along with the pair.
    if (newLine || item != doc.Trans_b.Item_id || unit != doc.Trans_b.Unit_id) {
        const QString duplicate =
            doc.sqlText(QStringLiteral("DuplicateItem"),
                        {{QStringLiteral("transId"), doc.currentTransId()},
                         {QStringLiteral("item"), item},
                         {QStringLiteral("unitId"), unit},
                         {QStringLiteral("rowId"), l.fieldByName(fld::Row_id)->asInteger()}});
        if (dataaccess::RemoteDCount(QStringLiteral("Purchase_Offers_b"), duplicate) > 0)
            n47::RaiseError(doc.msg(OfferMsg::DuplicateItem));
    }
    // Runs last, so offerItemCost gets a cost and quantity already known to be above zero. The
    // bonus quantity is passed as well, although calcLine leaves it out of the gross value.
    l.fieldByName(fld::Item_Cost)
        ->setAsCurrency(
            offerItemCost(cost, moneyOf(l, fld::Disc_a), qty, moneyOf(l, fld::Bonus_Qty)));
}

// Refuses a change by raising an error and allows it by returning. A posted offer is locked for
// every action, while the deleted mark blocks HeaderEdit and a linked invoice blocks
// DocumentDelete. Without a header there is nothing to protect, and the fields must not be read.
void guardOffer(DocModel &doc, DocAction change)
{
    if (!doc.hasHeader())
        return;
    const data::DataSet &h = doc.db1;
    if (change == DocAction::HeaderEdit && h.fieldByName(fld::Deleted)->asBoolean())
        n47::RaiseError(doc.msg(OfferMsg::AlreadyDeleted));
    if (h.fieldByName(fld::Posted)->asBoolean())
        n47::RaiseError(doc.msg(OfferMsg::Converted));
    if (change == DocAction::DocumentDelete && h.fieldByName(fld::Invoice_id)->asInteger() > 0)
        n47::RaiseError(doc.msg(OfferMsg::HasRelated));
}

using DiscountLink = OfferPosting::DiscountLink;

// Attaches the header handlers. The lambdas hold the document by reference, so it must outlive
// them, but they share ownership of the link. Both discount handlers also stand still while
// doc.Bussy is set, which is how afterLinePost updates the total without changing the typed
// discount.
void linkHeaderDiscounts(DocModel &doc, const std::shared_ptr<DiscountLink> &link)
{
    data::DataSet &h = doc.db1;
    auto fromAmount = [&doc, link](Field &) {
        if (link->busy || doc.Bussy)
            return;
        data::DataSet &h = doc.db1;
        const Currency items = moneyOf(h, fld::Items_cost);
        // Without a positive items cost a percentage has no meaning, and the division below would
        // have a zero divisor.
        if (items <= Currency())
            return;
        const QScopedValueRollback<bool> done(link->busy, true);
        // An amount of 30 on items of 200 gives 30 * 100 / 200 = 15 percent. Writing Disc_b
        // triggers fromPercent, which returns at once because busy is set; the rollback object
        // restores the flag even if the assignment throws.
        h.fieldByName(fld::Disc_b)->setAsCurrency(moneyOf(h, fld::Disc_a) * Hundred / items);
    };
    auto fromPercent = [&doc, link](Field &) {
        if (link->busy || doc.Bussy)
            return;
        data::DataSet &h = doc.db1;
        const Currency items = moneyOf(h, fld::Items_cost);
        if (items <= Currency())
            return;
        const QScopedValueRollback<bool> done(link->busy, true);
        // The reverse of fromAmount: 15 percent of 200 gives 200 * 15 / 100 = 30.
        h.fieldByName(fld::Disc_a)->setAsCurrency(items * moneyOf(h, fld::Disc_b) / Hundred);
    };
    h.fieldByName(fld::Disc_a)->onChange = fromAmount;
    h.fieldByName(fld::Disc_b)->onChange = fromPercent;
    // A new date moves the end of validity with it.
    h.fieldByName(fld::Trans_date)->onChange = [&doc](Field &f) {
        doc.db1.fieldByName(fld::Valid_end)->setAsInteger(validEnd(f.asInteger()));
    };
    // When the items cost changes, the percentage is kept and the amount recalculated: at 10
    // percent, going from 200 to 300 moves the amount from 20 to 30. A value equal to the old one
    // is ignored so that a typed amount is not rounded again through its percentage. A missing old
    // value counts as a change.
    h.fieldByName(fld::Items_cost)->onChange = [fromPercent](Field &f) {
        const QVariant stored = f.oldValue();
        if (f.asCurrency() > Currency()
            && (!stored.isValid() || f.asCurrency() != stored.value<Currency>()))
            fromPercent(f);
    };
}

// Attaches the line handlers, which work per unit: the percentage is taken of Cost, not of cost
// times quantity. Unlike the header handlers they do not look at doc.Bussy, only at the shared
// busy flag.
void linkLineDiscounts(DocModel &doc, const std::shared_ptr<DiscountLink> &link)
{
    data::DataSet &l = doc.db2;
    auto fromAmount = [&doc, link](Field &) {
        data::DataSet &l = doc.db2;
        const Currency cost = moneyOf(l, fld::Cost);
        if (link->busy || cost <= Currency() || moneyOf(l, fld::Qty) <= Currency())
            return;
        const QScopedValueRollback<bool> done(link->busy, true);
        // With a unit cost of 50 and a discount of 5, the percentage becomes 5 * 100 / 50 = 10.
        // The cost test above keeps the divisor from being zero.
        l.fieldByName(fld::Disc_b)->setAsCurrency(moneyOf(l, fld::Disc_a) * Hundred / cost);
    };
    auto fromPercent = [&doc, link](Field &) {
        data::DataSet &l = doc.db2;
        const Currency cost = moneyOf(l, fld::Cost);
        if (link->busy || cost <= Currency() || moneyOf(l, fld::Qty) <= Currency())
            return;
        const QScopedValueRollback<bool> done(link->busy, true);
        l.fieldByName(fld::Disc_a)->setAsCurrency(cost * moneyOf(l, fld::Disc_b) / Hundred);
    };
    // Changing the cost or quantity keeps the discount amount and renews the percentage. This also
    // fills in the percentage of an amount that was typed while the cost was still zero.
    for (const char *name : {"Disc_a", "Cost", "Qty"})
        l.fieldByName(QString::fromLatin1(name))->onChange = fromAmount;
    l.fieldByName(fld::Disc_b)->onChange = fromPercent;
}

// An offer's own rules: vendor, discount and cost checks, a converted offer locked, the
// header's discount pair and validity kept in step, lines numbered per offer.
class OfferRules : public frames::document::DocumentRules
{
public:
    // The link is the one owned by OfferPosting, so the header handlers attached here and the line
    // handlers attached by linesOpened share one flag.
    explicit OfferRules(std::shared_ptr<DiscountLink> link) : m_link(std::move(link)) {}

    void refuse(DocModel &doc, DocAction action) override { guardOffer(doc, action); }
    void checkHeader(DocModel &doc) override { checkOfferHeader(doc); }
    void checkLine(DocModel &doc) override { checkOfferLine(doc); }
    QString lineCriteria(const DocModel &doc) const override
    {
        return shared::TransIdCriteria(doc.currentTransId());
    }
    // Needs Trans_date to be filled already, because the end of validity is derived from it. The
    // money fields start at zero rather than null.
    void newHeader(DocModel &doc) override
    {
        data::DataSet &h = doc.db1;
        h.fieldByName(fld::Vendor_ID)->setAsInteger(-1);
        h.fieldByName(fld::Valid_end)
            ->setAsInteger(validEnd(h.fieldByName(fld::Trans_date)->asInteger()));
        for (const char *zero : {"Items_cost", "Disc_a", "Disc_b", "Extra_cost", "Net_cost"})
            h.fieldByName(QString::fromLatin1(zero))->setAsCurrency(Currency());
    }
    void lineDefaults(DocModel &doc) override
    {
        data::DataSet &l = doc.db2;
        for (const char *zero : {"Bonus_Qty", "Disc_a", "Disc_b", "Item_Cost"})
            l.fieldByName(QString::fromLatin1(zero))->setAsCurrency(Currency());
        l.fieldByName(fld::Posted)->setAsBoolean(false);
    }
    bool deleteOnServer(DocModel &doc) override { return markDeleted(doc); }
    // The handlers belong to the fields of the opened data set, so they are attached after
    // opening, and not at all while the header is inactive.
    void dataOpened(DocModel &doc) override
    {
        if (doc.db1.isActive())
            linkHeaderDiscounts(doc, m_link);
    }
    // Gross takes the discount per unit.
    void calcLine(DocModel &doc) override
    {
        if (!doc.lineHasUnit())
            return;
        data::DataSet &l = doc.db2;
        // With a cost of 50, a discount of 5 and a quantity of 4 the value is (50 - 5) * 4 = 180.
        // Bonus units add nothing to it.
        l.fieldByName(u"TotalPurch")
            ->setAsCurrency((moneyOf(l, fld::Cost) - moneyOf(l, fld::Disc_a))
                            * moneyOf(l, fld::Qty));
    }

private:
    std::shared_ptr<DiscountLink> m_link;
};

} // namespace

void OfferPosting::afterLinePost(DocModel &doc)
{
    // The discount amount stays as typed: only the total and the net cost follow the lines.
    const QScopedValueRollback<bool> busy(doc.Bussy, true);
    // With no items cost left the amount is cleared, since checkOfferHeader refuses an amount
    // above 1 on such an offer.
    storeHeaderTotal(doc, [](data::DataSet &h) {
        if (moneyOf(h, fld::Items_cost) <= Currency())
            h.fieldByName(fld::Disc_a)->setAsCurrency(Currency());
    });
}

void OfferPosting::linesOpened(DocModel &doc)
{
    linkLineDiscounts(doc, link);
}

// Works like afterLinePost, with one more case: once the last line is gone, both parts of the link
// to the request are cleared together. This function does not raise Bussy itself.
void OfferPosting::afterLineDelete(DocModel &doc)
{
    storeHeaderTotal(doc, [&doc](data::DataSet &h) {
        if (!doc.hasLines()) {
            h.fieldByName(fld::P_Offer_Req_ID)->clear();
            h.fieldByName(fld::P_Of_Req_Store_ID)->clear();
        }
        if (moneyOf(h, fld::Items_cost) <= Currency())
            h.fieldByName(fld::Disc_a)->setAsCurrency(Currency());
    });
}

frames::document::DocType OfferType()
{
    frames::document::DocType t =
        purchaseDocType(QStringLiteral("Purchase_Offers_a"), QStringLiteral("Purchase_Offers_b"));
    t.transType = 0;
    t.commandName = QStringLiteral("PurchaseOfferEdit");
    t.screenKey = offer::ScreenKey;
    t.titleE = QStringLiteral("Purchase offers");
    t.titleA = QStringLiteral("عروض الأسعار مشتريات");
    t.textTable = QStringLiteral("Offer_Purchase_Edit");
    t.print = [](int, int transId) { printing::PrintPurchaseOffer(transId); };
    // The posting is kept under its own type as well, because the rules below need its link, which
    // the general posting pointer in the type does not offer.
    auto posting = std::make_shared<OfferPosting>();
    t.posting = posting;
    // Maps the frame's general messages to the numbers of this screen's own texts. A frame message
    // that should appear in the offer's wording needs an entry here.
    t.messageIds = {{frames::document::DocMsg::RecordNotFound, OfferMsg::NotFound},
                    {frames::document::DocMsg::AlreadyDeleted, OfferMsg::AlreadyDeleted},
                    {frames::document::DocMsg::ConfirmDelete, OfferMsg::ConfirmDelete},
                    {frames::document::DocMsg::InvalidUnit, OfferMsg::InvalidUnit},
                    {frames::document::DocMsg::InvalidQty, OfferMsg::InvalidQty},
                    {frames::document::DocMsg::GoTo, OfferMsg::GoTo},
                    {frames::document::DocMsg::FindById, OfferMsg::FindById},
                    {frames::document::DocMsg::FindByDate, OfferMsg::FindByDate}};
    t.hasStore = false;
    // The header is checked by OfferRules::checkHeader instead of the frame's own checks.
    t.frameHeaderChecks = false;
    // The lambda copies the shared pointer, so the flag stays alive as long as the type or a rules
    // object uses it.
    t.rules = [link = posting->link](DocModel &) { return std::make_unique<OfferRules>(link); };
    // A quantity of 1 satisfies the test for a positive quantity in checkOfferLine without further
    // typing.
    t.lines = purchaseDocLines([](DocModel &doc) {
        doc.db2.fieldByName(fld::Qty)->setAsCurrency(Currency::fromUnits(1));
        doc.db2.fieldByName(fld::Unit_qty)->setAsCurrency(Currency::fromUnits(1));
    });
    auto col = [](const char *a, const char *e, const char *en, const char *ar, bool ro = false) {
        return frames::document::DocGridColumn{a, e, en, ar, ro};
    };
    // Each column names an Arabic and an English field, which differ just for the item and unit
    // names, followed by the two captions. The looked-up names and the calculated gross value are
    // read-only.
    t.columns = {col("Item_id", "Item_id", "Item code", "رقم الصنف"),
                 col("ItemName_a", "ItemName_e", "Item name", "اسم الصنف", true),
                 col("Unit_id", "Unit_id", "Unit no", "رقم الوحدة"),
                 col("UnitName_a", "UnitName_e", "Unit", "الوحدة", true),
                 col("Qty", "Qty", "Qty", "الكمية"),
                 col("Bonus_Qty", "Bonus_Qty", "Bonus", "البونص"),
                 col("Cost", "Cost", "P. Unit Price", "سعر شراء الوحدة"),
                 col("Disc_a", "Disc_a", "Disc.A", "الخصم.م"),
                 col("Disc_b", "Disc_b", "Disc.%", "الخصم %"),
                 col("TotalPurch", "TotalPurch", "Gross", "القيمة", true)};
    return t;
}

} // namespace norvane::purchasing
