/*
 * Describes the sales offer to the document frame and supplies the rules the frame calls while one
 * is edited. Opening the data attaches change handlers to the header and the lines; from then on
 * an item or unit chosen on a line fills in its price and size, and the VAT is worked out from
 * that price. After a line is saved or removed, the header's totals are recomputed from the stored
 * lines and the header is saved within the same step. The m_totals flag is raised during that
 * save, so the header's handlers can tell it from a user's change. Deleted and converted offers
 * are refused before an action goes ahead.
 */
#include "client/sales/SalesOffer.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/frames/document/DocumentSteps.h"
#include "client/frames/document/PostingPolicy.h"
#include "client/sales/PricedLines.h"
#include "client/stock/StockPosting.h"
#include "client/stock/lines/StockLineRules.h"
#include "client/stock/pickers/ItemPickers.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/Criteria.h"
#include "common/shared/FieldConvert.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"

#include <QScopedValueRollback>

namespace norvane::sales {

using data::DataSetState;
using data::Field;
using frames::document::DocAction;
using frames::document::DocModel;

namespace {

namespace offer {
// The screen key that names the rights and the texts.
const QString ScreenKey = QStringLiteral("Offer_Edit");
} // namespace offer
// Items that are not assembled and may be bought, as Space offers them; the offer prices what
// was chosen.
stock::StockLineOptions offerLines()
{
    // Used twice, for the frame's document type and for the rules' own priced lines, so both work
    // from the same options.
    stock::StockLineOptions lines;
    lines.serials = false;
    lines.showCurrentQuantity = true;
    lines.itemPickFlags = stock::pNoAsm | stock::pCanBuy;
    return lines;
}

} // namespace

// Starts from the frame's unposted document over the two offer tables and then sets only what
// differs for offers.
frames::document::DocType SalesOfferType()
{
    frames::document::DocType t =
        frames::document::unpostedDocType(QStringLiteral("Offers_a"), QStringLiteral("Offers_b"));
    t.transType = 0;
    t.typeColumn = false;
    // Lines of a stored offer need the Edit right, their deletion Delete and Edit as well.
    t.strictRights = true;
    t.commandName = QStringLiteral("OfferEdit");
    t.screenKey = offer::ScreenKey;
    t.titleE = QStringLiteral("Sales Offer details");
    t.titleA = QStringLiteral("عروض الأسعار");
    t.textTable = offer::ScreenKey;
    t.providerPrefix = QStringLiteral("SalesOffer");
    t.lookupSets = {{QStringLiteral("Q21"), QStringLiteral("Q3")},
                    {QStringLiteral("Q22"), QStringLiteral("Q4")},
                    {QStringLiteral("Q23"), QStringLiteral("Q1")}};
    t.purchTotalField = QStringLiteral("Gross");
    t.print = [](int storeId, int transId) { printing::PrintSalesOffer(storeId, transId, false); };
    t.posting = std::make_shared<frames::document::NonePosting>();
    t.lines = std::make_shared<stock::StockLineRules>(offerLines());
    // The frame raises its own general refusals; this table turns each into the offer's text
    // number, so InvalidQty shows message 9, the same one checkLine raises.
    t.messageIds = {{frames::document::DocMsg::AlreadyDeleted, SOfferMsg::Deleted},
                    {frames::document::DocMsg::ConfirmDelete, SOfferMsg::ConfirmDelete},
                    {frames::document::DocMsg::RecordNotFound, SOfferMsg::NotFound},
                    {frames::document::DocMsg::InvalidStore, SOfferMsg::EnterStore},
                    {frames::document::DocMsg::InvalidDate, SOfferMsg::BadDate},
                    {frames::document::DocMsg::InvalidUnit, SOfferMsg::BadUnit},
                    {frames::document::DocMsg::InvalidQty, SOfferMsg::BadQty},
                    {frames::document::DocMsg::GoTo, SOfferMsg::GoTo},
                    {frames::document::DocMsg::FindById, SOfferMsg::FindById},
                    {frames::document::DocMsg::FindByDate, SOfferMsg::FindByDate}};
    // Each entry names the field for Arabic, the field for English, then the two headings.
    // TaxPercent, TaxAmount and Gross are written by writeLineVat and calcLine.
    t.columns = {{"Item_id", "Item_id", "Item code", "رقم الصنف"},
                 {"ItemName_a", "ItemName_e", "Item name", "اسم الصنف", true},
                 {"Unit_id", "Unit_id", "Unit no.", "رقم الوحدة"},
                 {"UnitName_a", "UnitName_e", "Unit", "الوحدة", true},
                 {"Qty", "Qty", "Qty", "الكمية"},
                 {"Price", "Price", "Price", "السعر"},
                 {"Disc_a", "Disc_a", "Disc.A", "الخصم.م"},
                 {"Disc_b", "Disc_b", "Disc.%", "الخصم %"},
                 {"TaxPercent", "TaxPercent", "Tax Percent", "نسبة الضريبة", true},
                 {"TaxAmount", "TaxAmount", "Tax Amount", "قيمة الضريبة", true},
                 {"Gross", "Gross", "Net", "الصافي", true}};
    return t;
}

// The item and unit callbacks capture this and are only stored here; they run later, when the
// whole object is built.
SalesOfferRules::SalesOfferRules(DocModel &doc)
    : doc(doc),
      customer(doc, {SOfferMsg::NotFound, SOfferMsg::BadCustomer, SOfferMsg::CustomerSuspended,
                     SOfferMsg::CommissarySuspended, SOfferMsg::BadDiscount}),
      m_pricing(doc.db2), m_lines(pricedLines(
                              offerLines(), [this] { itemEntered(); }, [this] { unitChanged(); }))
{
    // The customer is read at each call, so pricing follows a customer changed after opening. It
    // must be this->doc, because plain doc would name the constructor's parameter.
    m_pricing.customer = [this] { return this->doc.db1.fieldByName(fld::Cust_id)->asInteger(); };
}

// ---- opening and the header

void SalesOfferRules::dataOpened(DocModel &)
{
    customer.open();
    // Customers' class discounts are remembered once read; dropping them at each opening makes the
    // next line read them afresh.
    m_pricing.forgetCustomers();
    // The flag is handed over as a function, so the handlers see its value at the time of a change
    // and not the one it has now.
    customer.wireHeader([this] { return m_totals; });
    data::DataSet &h = doc.db1;
    if (!h.isActive())
        return;
    // The validity moves with the date.
    h.fieldByName(fld::Trans_date)->onChange = [this](Field &f) {
        // A Valid_end typed by hand is replaced whenever the date changes afterwards.
        doc.db1.fieldByName(fld::Valid_end)
            ->setAsInteger(n47::DaysInc(f.asInteger(), shared::SetupData().Valid_days));
    };
}

void SalesOfferRules::newHeader(DocModel &)
{
    // Trans_date must already be filled in, since Valid_end is counted from it below. A Cust_id of
    // -1 stands for no customer chosen yet.
    data::DataSet &h = doc.db1;
    h.fieldByName(fld::Trans_id)->setAsInteger(0);
    h.fieldByName(fld::Cust_id)->setAsInteger(-1);
    h.fieldByName(fld::Valid_end)
        ->setAsInteger(n47::DaysInc(h.fieldByName(fld::Trans_date)->asInteger(),
                                    shared::SetupData().Valid_days));
    for (const char16_t *zero :
         {u"Items_cost", u"Disc_a", u"Disc_b", u"Extra_cost", u"Net_cost", u"TaxAmount"})
        h.fieldByName(QString::fromUtf16(zero))->setAsCurrency(Currency());
    h.fieldByName(fld::Posted)->setAsBoolean(false);
}

void SalesOfferRules::refuse(DocModel &, DocAction action)
{
    // Without a header there is no offer to protect, and the fields read below would have no
    // record.
    if (!doc.hasHeader())
        return;
    // A header save passes this test even on a deleted offer, but the converted test after it
    // holds for every action.
    if (action != DocAction::HeaderSave && doc.isDeleted())
        n47::RaiseError(msg(SOfferMsg::Deleted));
    if (doc.db1.fieldByName(fld::Posted)->asBoolean())
        n47::RaiseError(msg(SOfferMsg::Converted));
}

void SalesOfferRules::checkHeader(DocModel &)
{
    customer.checkCustomer();
    customer.checkDiscount();
    data::DataSet &h = doc.db1;
    if (shared::FieldAsCurr(h.fieldByName(fld::Extra_cost)) < Currency())
        doc.refuseHeader(SOfferMsg::BadExtraCost, QStringLiteral("Extra_cost"));
    // Net_cost is rewritten at each check, so a typed value does not survive. With Items_cost 200,
    // Extra_cost 10 and Disc_a 20 it becomes 190.
    h.fieldByName(fld::Net_cost)
        ->setAsCurrency(shared::FieldAsCurr(h.fieldByName(fld::Items_cost))
                        + shared::FieldAsCurr(h.fieldByName(fld::Extra_cost))
                        - shared::FieldAsCurr(h.fieldByName(fld::Disc_a)));
}

void SalesOfferRules::postHeader(DocModel &)
{
    // The first offers start at the configured number.
    Field *id = doc.db1.fieldByName(fld::Trans_id);
    // With a floor of 500, a new offer numbered 37 is stored as 500 and one numbered 612 keeps its
    // number. A stored offer is never renumbered, as its state is not Insert.
    const int floor = shared::SetupData().offer_start_Serial;
    if (doc.db1.state() == DataSetState::Insert && id->asInteger() < floor)
        id->setAsInteger(floor);
}

void SalesOfferRules::checkHeaderPick()
{
    // The order matters: the offer's state is tested before the user's right, so someone without
    // the Edit right still learns that the offer is deleted or converted.
    if (!doc.hasHeader())
        n47::Abort();
    if (doc.isDeleted())
        n47::RaiseError(msg(SOfferMsg::Deleted));
    if (doc.db1.fieldByName(fld::Posted)->asBoolean())
        n47::RaiseError(msg(SOfferMsg::Converted));
    if (!doc.pNewRecord)
        clientui::RequireEditRight(doc.type().screenKey);
}

void SalesOfferRules::recalcOfferTotals()
{
    // The rollback restores the flag even when the save throws; left raised, it would make later
    // changes by the user look like part of a totals save.
    const QScopedValueRollback<bool> done(m_totals, true);
    // The sum is taken on the server over stored lines, so this must run after the line is written
    // or removed. A line's TaxAmount is for one unit: 2 x 15 on one line and 1 x 5 on another give
    // 35.
    const Currency tax =
        dataaccess::RemoteDSum(doc.type().lineTable, QStringLiteral("Qty * (TaxAmount)"),
                               doc.sqlText(QStringLiteral("LineTax"),
                                           {{QStringLiteral("transId"), doc.currentTransId()}}));
    frames::document::storeHeaderTotal(doc, [tax](data::DataSet &h) {
        h.fieldByName(fld::TaxAmount)->setAsCurrency(tax);
        // With no goods value left, an amount discount kept from earlier would push Net_cost below
        // zero: 0 + 0 - 20 = -20.
        if (shared::FieldAsCurr(h.fieldByName(fld::Items_cost)) <= Currency())
            h.fieldByName(fld::Disc_a)->setAsCurrency(Currency());
    });
}

bool SalesOfferRules::deleteOnServer(DocModel &)
{
    return frames::document::markDeleted(doc);
}

// ---- lines

QString SalesOfferRules::lineCriteria(const DocModel &) const
{
    // The number alone is enough, without the store, because offers are numbered over the whole
    // table.
    return shared::TransIdCriteria(doc.currentTransId());
}

void SalesOfferRules::linesOpened(DocModel &)
{
    // The VAT follows every change of the line's price or discount.
    customer.wireLines([this] { writeLineVat(); });
}

void SalesOfferRules::writeLineVat()
{
    data::DataSet &l = doc.db2;
    const QString item = l.fieldByName(fld::Item_id)->asString();
    // An empty item is tested first, so no facts are looked up for it; it then counts as carrying
    // no VAT, and both fields are set to zero.
    const bool hasVat = !item.trimmed().isEmpty() && m_pricing.itemFacts(item).hasVat;
    const Currency percent = hasVat ? shared::SetupData().TaxPercent : Currency();
    l.fieldByName(fld::TaxPercent)->setAsCurrency(percent);
    // The tax is that of one unit: a price of 200 at 15 percent gives 30, whatever the quantity,
    // which enters only in recalcOfferTotals.
    l.fieldByName(fld::TaxAmount)
        ->setAsCurrency(shared::FieldAsCurr(l.fieldByName(fld::Price)) * percent / HundredPercent);
}

void SalesOfferRules::itemEntered()
{
    data::DataSet &l = doc.db2;
    const QString item = l.fieldByName(fld::Item_id)->asString();
    const stock::LineItemFacts &facts = m_pricing.itemFacts(item);
    // A unit already on the line is kept; the item's default is used only when there is none.
    const int unit = l.fieldByName(fld::Unit_id)->asInteger() > 0
                         ? l.fieldByName(fld::Unit_id)->asInteger()
                         : facts.defaultUnit;
    const stock::LineUnitFacts &unitFacts = m_pricing.unitFacts(item, unit);
    {
        // The fields are written with busy raised, and the flag is restored even if a write
        // throws. The VAT is then worked out at the end, from the finished values.
        const QScopedValueRollback<bool> done(customer.busy, true);
        l.fieldByName(fld::Unit_id)->setAsInteger(unit);
        // A line keeps its unit's size, so that a box converts as a box.
        l.fieldByName(fld::Unit_qty)
            ->setAsCurrency(unitFacts.unitQty > Currency() ? unitFacts.unitQty
                                                           : Currency::fromUnits(1));
        l.fieldByName(fld::Price)->setAsCurrency(unitFacts.price);
        l.fieldByName(fld::Qty)->setAsCurrency(Currency::fromUnits(1));
    }
    const Currency classDisc =
        m_pricing.classDiscount(doc.db1.fieldByName(fld::Cust_id)->asInteger());
    // This is written after busy is restored, unlike the price. A class discount of zero leaves
    // the line's Disc_b as it stands.
    if (classDisc > Currency())
        l.fieldByName(fld::Disc_b)->setAsCurrency(classDisc);
    writeLineVat();
}

void SalesOfferRules::unitChanged()
{
    data::DataSet &l = doc.db2;
    const QString item = l.fieldByName(fld::Item_id)->asString();
    const int unit = l.fieldByName(fld::Unit_id)->asInteger();
    // Without a valid unit or an item there is nothing to look up, so size and price stay, but the
    // VAT is still rewritten.
    if (unit >= 1 && !item.trimmed().isEmpty()) {
        const stock::LineUnitFacts &facts = m_pricing.unitFacts(item, unit);
        // An unknown size leaves Unit_qty untouched here, where itemEntered would fall back to 1.
        // The price is replaced in either case, even one typed by hand.
        if (facts.unitQty > Currency())
            l.fieldByName(fld::Unit_qty)->setAsCurrency(facts.unitQty);
        l.fieldByName(fld::Price)->setAsCurrency(facts.price);
    }
    writeLineVat();
}

void SalesOfferRules::lineDefaults(DocModel &)
{
    data::DataSet &l = doc.db2;
    for (const char16_t *zero : {u"Disc_a", u"Disc_b", u"TaxAmount", u"TaxPercent"})
        l.fieldByName(QString::fromUtf16(zero))->setAsCurrency(Currency());
    l.fieldByName(fld::Posted)->setAsBoolean(false);
    m_pricing.beginLine();
}

void SalesOfferRules::lineEditing(DocModel &)
{
    // A line reopened for editing starts its pricing as a new one does in lineDefaults, but keeps
    // its stored values.
    m_pricing.beginLine();
}

void SalesOfferRules::checkLine(DocModel &)
{
    data::DataSet &l = doc.db2;
    const QString item = l.fieldByName(fld::Item_id)->asString();
    if (!stock::CheckItemExists(item, true)) {
        // The column is selected before Abort, since nothing after Abort runs.
        emit doc.selectColumn(frames::document::DocColumn::Item);
        n47::Abort();
    }
    if (!stock::CheckCanSellItem(item, true))
        n47::Abort();
    if (l.fieldByName(fld::Unit_id)->asInteger() < 1)
        n47::RaiseError(msg(SOfferMsg::BadUnit));
    // Zero is refused as well as a negative, for the quantity here and for the price below.
    if (shared::FieldAsCurr(l.fieldByName(fld::Qty)) <= Currency())
        n47::RaiseError(msg(SOfferMsg::BadQty));
    if (shared::FieldAsCurr(l.fieldByName(fld::Price)) <= Currency())
        n47::RaiseError(msg(SOfferMsg::BadPrice));
    const Currency discB = shared::FieldAsCurr(l.fieldByName(fld::Disc_b));
    // Both ends are allowed, so a 100 percent discount passes while 100.01 is refused.
    if (discB < Currency() || discB > HundredPercent)
        n47::RaiseError(msg(SOfferMsg::BadDiscount));
}

void SalesOfferRules::lineSaved(DocModel &)
{
    recalcOfferTotals();
}

void SalesOfferRules::lineRemoved(DocModel &)
{
    // The deletion is stored at once, and the header's totals with it.
    recalcOfferTotals();
}

void SalesOfferRules::calcLine(DocModel &)
{
    data::DataSet &l = doc.db2;
    // The values are matched by position, so their order must follow the fields of SalesLineMoney;
    // the fourth is passed as zero.
    SalesLineMoney m{shared::FieldAsCurr(l.fieldByName(fld::Price)),
                     shared::FieldAsCurr(l.fieldByName(fld::Disc_a)),
                     shared::FieldAsCurr(l.fieldByName(fld::Disc_b)),
                     Currency(),
                     shared::FieldAsCurr(l.fieldByName(fld::Qty)),
                     shared::FieldAsCurr(l.fieldByName(fld::TaxPercent)),
                     shared::FieldAsCurr(l.fieldByName(fld::TaxAmount))};
    // Gross is also the field named in purchTotalField, so the line's net and the header's total
    // rest on the same figure.
    l.fieldByName(u"Gross")->setAsCurrency(lineTotals(m).Gross);
}

// rules refers into doc, so doc must stay declared before it in the struct.
SalesOfferModel::SalesOfferModel(int transId) : doc(SalesOfferType(), transId), rules(doc.rules)
{}

} // namespace norvane::sales
