/*
 * Defines the booking's document type and the steps the document frame runs at its fixed points,
 * from opening through header and line checks to the totals. An item or unit chosen on a line
 * calls back into the rules, which copy price, unit size and class discount from m_pricing into
 * the row before checkLine judges it. A saved or removed line then leads to RecalcBookingTotals,
 * which saves the header in its turn. Two flags tie this together: m_totals marks that nested
 * header save, and customer.busy is held while a line is filled from its item.
 */
#include "client/sales/SalesBooking.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/frames/document/DocumentSteps.h"
#include "client/sales/PricedLines.h"
#include "client/stock/ReservePosting.h"
#include "client/stock/StockPosting.h"
#include "client/stock/pickers/ItemPickers.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/Criteria.h"
#include "common/shared/FieldConvert.h"
#include "common/shared/FieldNames.h"
#include "common/shared/Totals.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"

#include <QScopedValueRollback>

namespace norvane::sales {

using data::DataSetState;
using data::Field;
using frames::document::DocAction;
using frames::document::DocModel;

namespace {

namespace booking {
// The screen key that names the rights and the texts.
const QString ScreenKey = QStringLiteral("Book_Edit");
} // namespace booking
// Items that may be bought, as Space offers them; batch and expiry only from the store's
// stock rows that hold stock.
stock::StockLineOptions bookingLines()
{
    // Used twice, for the document type's line rules and for the rules' own m_lines, so that both
    // work with the same options.
    stock::StockLineOptions lines;
    lines.serials = false;
    lines.showCurrentQuantity = true;
    lines.pickStockRows = true;
    lines.itemPickFlags = stock::pCanBuy;
    return lines;
}

} // namespace

frames::document::DocType SalesBookingType()
{
    // Each call builds new posting and line rule objects, so two types never share them.
    frames::document::DocType t;
    t.transType = 9;
    t.commandName = QStringLiteral("BookEdit");
    t.screenKey = booking::ScreenKey;
    t.titleE = QStringLiteral("Items booking details");
    t.titleA = QStringLiteral("سند حجز أصناف");
    t.textTable = booking::ScreenKey;
    t.providerPrefix = QStringLiteral("SalesBook");
    t.lookupSets = {{QStringLiteral("Q21"), QStringLiteral("Q3")},
                    {QStringLiteral("Q22"), QStringLiteral("Q4")},
                    {QStringLiteral("Q23"), QStringLiteral("Q1")}};
    t.rights = frames::document::RightsStyle::Require;
    // Lines of a stored booking need the Edit right, their deletion Delete and Edit as well.
    t.strictRights = true;
    t.reopenLinesAfterHeaderSave = false;
    // A refused line stays in edit with what was typed; the stored line keeps its reservation.
    t.keepRefusedLines = true;
    // Gross holds the line's net, as calcLine writes it, so the total built on it has the line
    // discounts taken off already.
    t.purchTotalField = QStringLiteral("Gross");
    t.print = [](int storeId, int transId) { printing::PrintItemsBooking(storeId, transId); };
    t.posting = std::make_shared<stock::ReservePosting>();
    // These line rules know no prices. SalesBookingRules answers lines() with m_lines, which has
    // the same options and also prices an item or unit that is chosen.
    t.lines = std::make_shared<stock::StockLineRules>(bookingLines());
    // The frame raises its own message kinds; this table turns them into the booking's message
    // numbers. A text missing from the screen's table would show under the number named here.
    t.messageIds = {{frames::document::DocMsg::AlreadyDeleted, BookMsg::Deleted},
                    {frames::document::DocMsg::ConfirmDelete, BookMsg::ConfirmDelete},
                    {frames::document::DocMsg::RecordNotFound, BookMsg::NotFound},
                    {frames::document::DocMsg::InvalidStore, BookMsg::EnterStore},
                    {frames::document::DocMsg::InvalidDate, BookMsg::BadDate},
                    {frames::document::DocMsg::InvalidUnit, BookMsg::BadUnit},
                    {frames::document::DocMsg::InvalidQty, BookMsg::BadQty},
                    {frames::document::DocMsg::InvalidBatch, BookMsg::BadBatch},
                    {frames::document::DocMsg::GoTo, BookMsg::GoTo},
                    {frames::document::DocMsg::FindById, BookMsg::FindById},
                    {frames::document::DocMsg::FindByDate, BookMsg::FindByDate}};
    t.columns = {{"Item_id", "Item_id", "Item code", "رقم الصنف"},
                 {"ItemName_a", "ItemName_e", "Item name", "اسم الصنف", true},
                 {"Batch_id", "Batch_id", "Batch no.", "رقم الشحنة"},
                 {"Exp_date", "Exp_date", "Exp. date", "تاريخ الصلاحية"},
                 {"Unit_id", "Unit_id", "Unit no.", "رقم الوحدة"},
                 {"UnitName_a", "UnitName_e", "Unit", "الوحدة", true},
                 {"Qty", "Qty", "Qty", "الكمية"},
                 {"Price", "Price", "Price", "السعر"},
                 {"Disc_a", "Disc_a", "Disc.A", "الخصم.م"},
                 {"Disc_b", "Disc_b", "Disc.%", "الخصم %"},
                 {"Gross", "Gross", "Net", "الصافي", true}};
    return t;
}

// The callbacks given to m_lines and m_pricing hold this object's address, so the rules must stay
// where they were built for as long as either can call back.
SalesBookingRules::SalesBookingRules(DocModel &doc)
    : doc(doc), customer(doc, {BookMsg::NotFound, BookMsg::BadCustomer, BookMsg::CustomerSuspended,
                               BookMsg::CommissarySuspended, BookMsg::BadDiscount}),
      m_pricing(doc.db2),
      m_lines(pricedLines(
          bookingLines(), [this] { itemEntered(); }, [this] { unitChanged(); }))
{
    // The constructor's parameter hides the member of the same name, hence the explicit this. The
    // customer is read from the header at each call, so a customer changed later counts for the
    // lines priced after it.
    m_pricing.customer = [this] { return this->doc.db1.fieldByName(fld::Cust_id)->asInteger(); };
}

// ---- opening and the header

void SalesBookingRules::dataOpened(DocModel &)
{
    customer.open();
    m_pricing.forgetCustomers();
    // The customer wiring asks this function whether the header is being saved by the totals step.
    // It reads m_totals at the moment of asking, not its value at opening.
    customer.wireHeader([this] { return m_totals; });
}

void SalesBookingRules::newHeader(DocModel &)
{
    // Serial_id 0 and Posted false are the pair isConverted reads as a booking still open to
    // change; a new header without them could be taken for a converted one.
    data::DataSet &h = doc.db1;
    h.fieldByName(fld::Trans_id)->setAsInteger(0);
    h.fieldByName(fld::Serial_id)->setAsInteger(0);
    h.fieldByName(fld::Cust_id)->setAsInteger(-1);
    h.fieldByName(fld::Vendor_id)->setAsInteger(-1);
    for (const char16_t *zero : {u"Items_cost", u"Disc_a", u"Disc_b", u"Extra_cost", u"Net_cost"})
        h.fieldByName(QString::fromUtf16(zero))->setAsCurrency(Currency());
    h.fieldByName(fld::Posted)->setAsBoolean(false);
}

bool SalesBookingRules::isConverted() const
{
    if (!doc.hasHeader())
        return false;
    // Either mark is enough: a booking with Posted false and Serial_id 57 counts as converted.
    // Without a header the answer is false, so callers that need a header must test for it
    // themselves.
    return doc.db1.fieldByName(fld::Posted)->asBoolean()
           || doc.db1.fieldByName(fld::Serial_id)->asInteger() > 0;
}

void SalesBookingRules::refuse(DocModel &, DocAction action)
{
    // A header still being inserted has nothing stored that could be converted or deleted, so
    // every action passes.
    if (!doc.hasHeader() || doc.db1.state() == DataSetState::Insert)
        return;
    // Conversion is tested before deletion and for every action, so a booking that is both answers
    // with the conversion message. A header save on a deleted booking is let through here; the
    // other actions are refused.
    if (isConverted())
        n47::RaiseError(msg(BookMsg::Converted));
    // A deleted booking takes no edits of its header or lines either.
    if (action != DocAction::HeaderSave && doc.isDeleted())
        n47::RaiseError(msg(BookMsg::Deleted));
}

void SalesBookingRules::checkHeader(DocModel &)
{
    // The customer checks come first, so a refused customer or discount leaves the charges and the
    // net as they were.
    customer.checkCustomer();
    customer.checkDiscount();
    data::DataSet &h = doc.db1;
    // Negative extra charges are saved as none.
    if (shared::FieldAsCurr(h.fieldByName(fld::Extra_cost)) < Currency())
        h.fieldByName(fld::Extra_cost)->setAsCurrency(Currency());
    // Net is items plus extra charges less the discount amount: 200 + 15 - 20 gives 195. Charges
    // of -15 were set to 0 just above, so the same booking then gives 180 and not 165. The
    // percentage takes no part; only Disc_a counts.
    h.fieldByName(fld::Net_cost)
        ->setAsCurrency(shared::FieldAsCurr(h.fieldByName(fld::Items_cost))
                        + shared::FieldAsCurr(h.fieldByName(fld::Extra_cost))
                        - shared::FieldAsCurr(h.fieldByName(fld::Disc_a)));
}

void SalesBookingRules::checkHeaderPick()
{
    // Without a header there is nothing to pick for, and the step ends without a message of the
    // booking's own.
    if (!doc.hasHeader())
        n47::Abort();
    if (isConverted())
        n47::RaiseError(msg(BookMsg::Converted));
    if (doc.isDeleted())
        n47::RaiseError(msg(BookMsg::Deleted));
    // The right is asked last, so a user without it still learns that the booking is converted or
    // deleted. A booking created in this session needs no Edit right.
    if (!doc.pNewRecord)
        clientui::RequireEditRight(doc.type().screenKey);
}

void SalesBookingRules::RecalcBookingTotals()
{
    // The header save started below can lead back here; the flag ends that second call at once
    // instead of saving the header again inside its own save.
    if (m_totals)
        return;
    // The flag falls back even when the header save raises an error. Left standing, it would make
    // every later line skip its totals.
    const QScopedValueRollback<bool> done(m_totals, true);
    // A discount amount cannot outlive the items it was given on. With the last line gone
    // Items_cost is 0, and a Disc_a of 20 left in place would bring checkHeader's net to -20.
    frames::document::storeHeaderTotal(doc, [](data::DataSet &h) {
        if (shared::FieldAsCurr(h.fieldByName(fld::Items_cost)) <= Currency())
            h.fieldByName(fld::Disc_a)->setAsCurrency(Currency());
    });
}

// ---- lines

void SalesBookingRules::linesOpened(DocModel &)
{
    customer.wireLines();
}

void SalesBookingRules::itemEntered()
{
    data::DataSet &l = doc.db2;
    const QString item = l.fieldByName(fld::Item_id)->asString();
    // Facts of the item name its default unit, and only then can that unit's size and price be
    // asked for, so the order of these two reads is fixed. A default unit without a positive size
    // counts as size 1 below.
    const stock::LineItemFacts &facts = m_pricing.itemFacts(item);
    const stock::LineUnitFacts &unitFacts = m_pricing.unitFacts(item, facts.defaultUnit);
    {
        // Held for the unit, size, price and quantity only, and released at the end of this block
        // even if a field refuses its value.
        const QScopedValueRollback<bool> done(customer.busy, true);
        l.fieldByName(fld::Unit_id)->setAsInteger(facts.defaultUnit);
        // A line keeps its unit's size, so that a box reserves as a box.
        l.fieldByName(fld::Unit_qty)
            ->setAsCurrency(unitFacts.unitQty > Currency() ? unitFacts.unitQty
                                                           : Currency::fromUnits(1));
        l.fieldByName(fld::Price)->setAsCurrency(unitFacts.price);
        l.fieldByName(fld::Qty)->setAsCurrency(Currency::fromUnits(1));
    }
    const Currency classDisc =
        m_pricing.classDiscount(doc.db1.fieldByName(fld::Cust_id)->asInteger());
    // Written after the price is in the row and after customer.busy is released, so this change is
    // not made under the flag. A class without a discount leaves Disc_b untouched.
    if (classDisc > Currency())
        l.fieldByName(fld::Disc_b)->setAsCurrency(classDisc);
}

void SalesBookingRules::unitChanged()
{
    data::DataSet &l = doc.db2;
    const QString item = l.fieldByName(fld::Item_id)->asString();
    const int unit = l.fieldByName(fld::Unit_id)->asInteger();
    // While the row is half filled there may be a unit without an item or the reverse; no price
    // exists for such a pair, so the row is left alone.
    if (unit < 1 || item.trimmed().isEmpty())
        return;
    const stock::LineUnitFacts &facts = m_pricing.unitFacts(item, unit);
    // An unknown size keeps the one the line already has, where itemEntered would fall back to 1.
    // The price is replaced in either case, so a price typed by hand is lost when the unit
    // changes.
    if (facts.unitQty > Currency())
        l.fieldByName(fld::Unit_qty)->setAsCurrency(facts.unitQty);
    l.fieldByName(fld::Price)->setAsCurrency(facts.price);
}

void SalesBookingRules::lineDefaults(DocModel &)
{
    data::DataSet &l = doc.db2;
    for (const char16_t *zero : {u"Disc_a", u"Disc_b"})
        l.fieldByName(QString::fromUtf16(zero))->setAsCurrency(Currency());
    // Where expiry dates are not in use, batch and date are fixed at 0, and checkLine does not ask
    // for them.
    if (!doc.useExpireDate()) {
        l.fieldByName(fld::Batch_id)->setAsInteger(0);
        l.fieldByName(fld::Exp_date)->setAsInteger(0);
    }
    // A new line and an edited one both make this call before any item or unit facts are asked
    // for, so that the facts belong to the line at hand.
    m_pricing.beginLine();
}

void SalesBookingRules::lineEditing(DocModel &)
{
    m_pricing.beginLine();
}

void SalesBookingRules::checkLine(DocModel &)
{
    data::DataSet &l = doc.db2;
    const QString item = l.fieldByName(fld::Item_id)->asString();
    // The facts the line was priced with, read once for the line.
    const stock::LineItemFacts &facts = m_pricing.itemFacts(item);
    // The column is selected before the abort, so the user lands on the item code to correct it.
    if (!stock::CheckItemExists(facts, true)) {
        emit doc.selectColumn(frames::document::DocColumn::Item);
        n47::Abort();
    }
    if (!stock::CheckCanSellItem(facts, true))
        n47::Abort();
    // Batch and expiry date are demanded together, and only when the setting and the item both use
    // dates. Batch 3 with date 0 is refused; an item without dates passes with both at 0.
    if (doc.useExpireDate() && facts.usesDate
        && (l.fieldByName(fld::Batch_id)->asInteger() <= 0
            || l.fieldByName(fld::Exp_date)->asInteger() <= 0))
        n47::RaiseError(msg(BookMsg::BadBatch));
    if (l.fieldByName(fld::Unit_id)->asInteger() < 1)
        n47::RaiseError(msg(BookMsg::BadUnit));
    // The least quantity is one whole unit as typed: 0.5 is refused, 1 passes. A price of 0 is
    // accepted below, so goods may be booked free of charge.
    if (shared::FieldAsCurr(l.fieldByName(fld::Qty)) < Currency::fromUnits(1))
        n47::RaiseError(msg(BookMsg::BadQty));
    if (shared::FieldAsCurr(l.fieldByName(fld::Price)) < Currency())
        n47::RaiseError(msg(BookMsg::BadPrice));
    // Both ends are allowed: 0 and 100 pass, 100.5 is refused.
    const Currency discB = shared::FieldAsCurr(l.fieldByName(fld::Disc_b));
    if (discB < Currency() || discB > HundredPercent)
        n47::RaiseError(msg(BookMsg::BadDiscount));
}

void SalesBookingRules::lineSaved(DocModel &)
{
    // Runs inside the line's own save, so an error raised by the header save reaches that save
    // too.
    RecalcBookingTotals();
}

void SalesBookingRules::lineRemoved(DocModel &)
{
    // The release, the row's deletion and the header's totals are stored together.
    RecalcBookingTotals();
}

void SalesBookingRules::calcLine(DocModel &)
{
    data::DataSet &l = doc.db2;
    // The discount enters as the amount in Disc_a; a percentage counts only once it has been
    // turned into that amount.
    l.fieldByName(u"Gross")->setAsCurrency(
        shared::LineTotalsOf(shared::FieldAsCurr(l.fieldByName(fld::Price)),
                             shared::FieldAsCurr(l.fieldByName(fld::Disc_a)),
                             shared::FieldAsCurr(l.fieldByName(fld::Qty)))
            .net);
}

// The reference points into the rules that doc holds, so doc has to be declared, and thereby
// built, before it.
SalesBookingModel::SalesBookingModel(int transId)
    : doc(SalesBookingType(), transId), rules(doc.rules)
{}

} // namespace norvane::sales
