/*
 * Keeps the money of a sales line consistent while it is typed. The arithmetic sits in plain
 * functions on a SalesLineMoney value, and SalesLinePricing ties them to the data set: a changed
 * field runs its chained rule, which reads the columns into a value, applies the arithmetic, adds
 * the VAT and writes back what changed. Those writes run the same field handlers again, so Busy
 * turns the nested calls away. Item and unit facts are cached until beginLine, customer terms
 * until forgetCustomers. The checks at the end stand apart from the rules and read the row as it
 * is.
 */
#include "client/stock/lines/SalesLinePricing.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "common/shared/Barcode.h"
#include "common/shared/DocumentRecords.h"
#include "common/shared/FieldNames.h"
#include "common/shared/Totals.h"
#include "library/components/core/BiDi.h"
#include "platform/data/DataSet.h"

#include <QScopedValueRollback>

namespace norvane::sales {

namespace {

const Currency &Hundred = HundredPercent;

Currency percentOf(Currency amount, Currency percent)
{
    // Multiplying before dividing keeps digits that percent / 100 alone could lose at four
    // decimals: 80 at 15 gives 1200 / 100 = 12.
    return amount * percent / Hundred;
}

// Writes a column only when its value changes, so that a rule does not wake the handlers of
// the columns it leaves as they are.
void write(const data::FieldRef &field, Currency value)
{
    data::Field *f = field.get();
    // A null column is written even for a value of 0, so that it holds a number afterwards.
    if (f->isNull() || f->asCurrency() != value)
        f->setAsCurrency(value);
}

// A rule run after what a field's handler already did.
struct ChainedRule {
    std::function<void(data::Field &)> before;
    // Not owned: the pricing object has to outlive the handlers that point to it. bind also
    // compares this pointer to recognise its own rules.
    SalesLinePricing *pricing;
    void (SalesLinePricing::*rule)();
    void operator()(data::Field &field) const
    {
        if (before)
            before(field);
        (pricing->*rule)();
    }
};

} // namespace

// ---- the money of a line

SalesLineMoney SalesLineMoney::of(const data::DataSet &lines)
{
    return of(SalesLineFields(lines));
}

SalesLineMoney SalesLineMoney::of(const SalesLineFields &f)
{
    // The initializer is positional and follows the member order of SalesLineMoney; a member added
    // or moved there has to move here too.
    return {f.Price->asCurrency(),    f.Disc_a->asCurrency(), f.Disc_b->asCurrency(),
            f.Cost->asCurrency(),     f.Qty->asCurrency(),    f.TaxPercent->asCurrency(),
            f.TaxAmount->asCurrency()};
}

void SalesLineMoney::writeTo(data::DataSet &lines) const
{
    writeTo(SalesLineFields(lines));
}

void SalesLineMoney::writeTo(const SalesLineFields &f) const
{
    write(f.Price, Price);
    write(f.Disc_a, Disc_a);
    write(f.Disc_b, Disc_b);
    write(f.Cost, Cost);
    write(f.Qty, Qty);
    write(f.TaxPercent, TaxPercent);
    write(f.TaxAmount, TaxAmount);
}

void applyAmountRule(SalesLineMoney &m)
{
    if (m.Qty <= Currency()) {
        m.Cost = m.Disc_a = m.Disc_b = Currency();
        return;
    }
    // Price 200, Disc_a 30 and Qty 2 give Cost 170 and Disc_b 30 * 100 / 200 = 15.
    m.Cost = m.Price - m.Disc_a;
    // A discount amount on a price of 0 has no percent: it stays 0.
    m.Disc_b = m.Disc_a.isZero() || m.Price.isZero() ? Currency() : m.Disc_a * Hundred / m.Price;
}

void applyPercentRule(SalesLineMoney &m)
{
    // Without a price there is nothing to take a percent of: the typed percent stays, and so do
    // the amount and the net price. The quantity plays no part here.
    if (m.Price <= Currency())
        return;
    m.Disc_a = percentOf(m.Price, m.Disc_b);
    // The net price is the same whichever way the discount was typed.
    m.Cost = m.Price - m.Disc_a;
}

void applyTouchPercentRule(SalesLineMoney &m)
{
    if (m.Price > Currency() && m.Qty > Currency())
        m.Disc_a = percentOf(m.Price, m.Disc_b);
    // Only an exact 0 clears the prices: with a quantity of -2 the discount amount stays as it was
    // and the net price still follows it.
    if (!m.Qty.isZero()) {
        m.Cost = m.Price - m.Disc_a;
    } else {
        m.Price = Currency();
        m.Cost = Currency();
    }
}

void applyCostRule(SalesLineMoney &m)
{
    // Price 100 with Cost typed as 80 and no discount gives Disc_a 20 and Disc_b 20. Cost 110
    // fails the last test, so the price becomes 110; with a Disc_a of 5 already there, Cost 90
    // makes the price 95.
    if (m.Qty > Currency() && m.Price > Currency() && m.Disc_a.isZero() && m.Price > m.Cost) {
        m.Disc_a = m.Price - m.Cost;
        m.Disc_b = m.Disc_a * Hundred / m.Price;
    } else if (m.Qty > Currency()) {
        m.Price = m.Cost + m.Disc_a;
    }
}

void applyVat(SalesLineMoney &m, bool hasVat, Currency vatPercent)
{
    m.TaxPercent = hasVat ? vatPercent : Currency();
    // VAT is taken on the discounted price: 100 less 10 at 15 percent gives 13.5, which lineTotals
    // later multiplies by the quantity.
    m.TaxAmount = hasVat ? percentOf(m.Price - m.Disc_a, vatPercent) : Currency();
}

SalesLineTotals lineTotals(const SalesLineMoney &m)
{
    const shared::LineTotals t = shared::LineTotalsOf(m.Price, m.Disc_a, m.Qty, m.TaxAmount);
    // The members are matched by position: net goes to Gross2, tax to NetTaxAmout and gross to
    // Gross. Three units at 100 less 10 with 13.5 VAT give 270, 40.5 and 310.5.
    return {t.net, t.tax, t.gross};
}

// ---- the rules bound to a line

SalesLinePricing::SalesLinePricing(data::DataSet &lines, SalesPricingOptions options)
    : m_lines(lines), m_options(options)
{
    // The default readers hold this, so a copy of the object would go on filling the caches of the
    // first. A returned reference survives later insertions, since std::map does not move its
    // entries, and ends with beginLine.
    itemFacts = [this](const QString &item) -> const stock::LineItemFacts & {
        auto it = m_itemFacts.find(item);
        if (it == m_itemFacts.end())
            it = m_itemFacts.emplace(item, stock::ReadItemFacts(item)).first;
        return it->second;
    };
    unitFacts = [this](const QString &item, int unit) -> const stock::LineUnitFacts & {
        const std::pair<QString, int> key{item, unit};
        auto it = m_unitFacts.find(key);
        if (it == m_unitFacts.end())
            it = m_unitFacts.emplace(key, stock::ReadUnitFacts(item, unit)).first;
        return it->second;
    };
}

void SalesLinePricing::bind()
{
    const auto chain = [this](const char16_t *name, void (SalesLinePricing::*rule)()) {
        data::Field *f = m_lines.fieldByName(QString::fromUtf16(name));
        // A field that kept its handlers since the last binding keeps this one once.
        if (const auto *bound = f->onChange.target<ChainedRule>(); bound && bound->pricing == this)
            return;
        // The present handler is copied into the rule before the rule takes its place. A handler
        // the owner has set since the last call is therefore wrapped, not lost.
        f->onChange = ChainedRule{f->onChange, this, rule};
    };
    for (const char16_t *name : {u"Qty", u"Price", u"Disc_a"})
        chain(name, &SalesLinePricing::amountChanged);
    chain(u"Disc_b", &SalesLinePricing::percentChanged);
    if (m_options.costRule)
        chain(u"Cost", &SalesLinePricing::costChanged);
    if (m_options.bindsItemAndUnit) {
        chain(u"Unit_id", &SalesLinePricing::unitChanged);
        chain(u"Item_id", &SalesLinePricing::itemTyped);
    }
}

void SalesLinePricing::beginLine()
{
    m_itemFacts.clear();
    m_unitFacts.clear();
}

void SalesLinePricing::newLine()
{
    if (!m_options.classDiscountOnNewLine || !customer)
        return;
    const Currency disc = classDiscount(customer());
    if (disc > Currency())
        m_lines.fieldByName(fld::Disc_b)->setAsCurrency(disc);
}

QString SalesLinePricing::item() const
{
    return m_lines.fieldByName(fld::Item_id)->asString();
}

bool SalesLinePricing::itemHasVat()
{
    const QString code = item();
    // A blank item is answered without asking for its facts. The blank test trims, but the lookup
    // gets the code as it stands in the row.
    return !code.trimmed().isEmpty() && itemFacts(code).hasVat;
}

void SalesLinePricing::writeVat(SalesLineMoney &m)
{
    applyVat(m, itemHasVat(), vatPercent ? vatPercent() : Currency());
}

template <class Rule>
void SalesLinePricing::runGuarded(Rule &&rule)
{
    if (Busy)
        return;
    // The guard has to cover writeTo, whose writes call these same rules; it is released on an
    // exception too. The VAT comes after the rule because it is taken from the price and discount
    // the rule leaves.
    const QScopedValueRollback<bool> done(Busy, true);
    SalesLineMoney m = SalesLineMoney::of(m_money);
    rule(m);
    writeVat(m);
    m.writeTo(m_money);
}

void SalesLinePricing::amountChanged()
{
    // Amounts that arrive before the item leave the other columns alone.
    if (item().trimmed().isEmpty())
        return;
    runGuarded([](SalesLineMoney &m) { applyAmountRule(m); });
}

void SalesLinePricing::percentChanged()
{
    if (m_options.touchPercentRule)
        return runGuarded([](SalesLineMoney &m) { applyTouchPercentRule(m); });
    runGuarded([](SalesLineMoney &m) { applyPercentRule(m); });
}

void SalesLinePricing::costChanged()
{
    runGuarded([](SalesLineMoney &m) { applyCostRule(m); });
}

void SalesLinePricing::unitChanged()
{
    const QString code = item();
    const int unit = m_lines.fieldByName(fld::Unit_id)->asInteger();
    if (unit >= 1 && !code.trimmed().isEmpty()) {
        const stock::LineUnitFacts &facts = unitFacts(code, unit);
        if (facts.unitQty > Currency())
            m_lines.fieldByName(fld::Unit_qty)->setAsCurrency(facts.unitQty);
        // The price runs the amount rule; the VAT follows the new price.
        m_lines.fieldByName(fld::Price)->setAsCurrency(facts.salesPrice());
    }
    // The row is read again because the Price write may have changed it. Only the VAT can differ
    // from what was just read, so write passes over the other filled columns and their rules do
    // not start.
    SalesLineMoney m = SalesLineMoney::of(m_money);
    writeVat(m);
    m.writeTo(m_money);
    if (stockChanged)
        stockChanged();
}

void SalesLinePricing::itemEntered(bool scanned)
{
    const QString code = item();
    const stock::LineItemFacts &facts = itemFacts(code);
    const bool keep = scanned && m_options.keepScanQtyAndPrice;
    // The default unit sets the unit's size and its last sales price (unitChanged).
    m_lines.fieldByName(fld::Unit_id)->setAsInteger(facts.defaultUnit);
    if (!keep) {
        m_lines.fieldByName(fld::Price)
            ->setAsCurrency(unitFacts(code, facts.defaultUnit).salesPrice());
        // The quantity follows the price: while an old quantity of 0 stands, the amount rule run
        // by the Price write leaves Cost at 0, and the 1 written here brings it up to the price.
        m_lines.fieldByName(fld::Qty)->setAsCurrency(Currency::fromUnits(1));
        m_lines.fieldByName(fld::Batch_id)->setAsInteger(0);
        m_lines.fieldByName(fld::Exp_date)->setAsInteger(0);
    }
    // This has to come after the price and quantity: the amount rule they run sets Disc_b to 0
    // where Disc_a is 0, and the percent rule needs a price to work from.
    if (!m_options.classDiscountOnNewLine && customer) {
        const Currency disc = classDiscount(customer());
        if (disc > Currency())
            m_lines.fieldByName(fld::Disc_b)->setAsCurrency(disc);
    }
    SalesLineMoney m = SalesLineMoney::of(m_money);
    writeVat(m);
    m.writeTo(m_money);
    if (stockChanged)
        stockChanged();
}

void SalesLinePricing::itemTyped()
{
    const QString code = item();
    if (code.trimmed().isEmpty() || (snapshotItem && code == snapshotItem()))
        return;
    // A structured barcode is turned away before its text is looked up as an item; an unknown text
    // stays as typed.
    shared::TBarcodeTokens tokens;
    if (shared::ParseBarcode(code, tokens) || !itemFacts(code).exists)
        return;
    itemEntered();
}

Currency SalesLinePricing::classDiscount(int custId)
{
    if (custId < 0)
        return Currency();
    auto it = m_classDiscounts.find(custId);
    if (it == m_classDiscounts.end()) {
        const QString disc = dataaccess::RemoteDLookup(
            QStringLiteral("Cust_class"), QStringLiteral("Disc"),
            QStringLiteral("Class_id > 0 AND Class_id = (SELECT Class_id FROM Customers WHERE"
                           " Cust_id = %1)")
                .arg(custId));
        it = m_classDiscounts.emplace(custId, Currency::fromString(disc)).first;
    }
    return it->second;
}

Currency SalesLinePricing::creditLimit(int custId)
{
    if (custId < 0)
        return Currency();
    auto it = m_creditLimits.find(custId);
    if (it == m_creditLimits.end()) {
        const QString limit =
            dataaccess::RemoteDLookup(QStringLiteral("Customers"), QStringLiteral("Max_credits"),
                                      QStringLiteral("Cust_id = %1").arg(custId));
        it = m_creditLimits.emplace(custId, Currency::fromString(limit)).first;
    }
    return it->second;
}

void SalesLinePricing::forgetCustomers()
{
    m_classDiscounts.clear();
    m_creditLimits.clear();
}

// ---- the checks of a line

bool overCredit(int custId, Currency total)
{
    const Currency avail =
        access::CashLedgerClient().CreditsAvail(Currency::fromUnits(custId), n47::IsRightToLeft());
    return avail != Currency::fromUnits(-1) && avail < total;
}

std::optional<SalesLineRefusal> checkSalesLine(const data::DataSet &lines,
                                               const shared::TTrans_b &snapshot,
                                               const SalesLineChecks &checks)
{
    const auto refused = [](SalesLineCheck check, Currency available = {}) {
        return std::optional<SalesLineRefusal>(SalesLineRefusal{check, available});
    };
    // The tests on the row itself come first; Credit and Stock, which may ask the server, run only
    // for a line that passed them.
    const SalesLineMoney m = SalesLineMoney::of(lines);
    if (checks.usesDates
        && (lines.fieldByName(fld::Batch_id)->asInteger() < 0
            || lines.fieldByName(fld::Exp_date)->asInteger() < 0))
        return refused(SalesLineCheck::BatchOrExpiry);
    if (lines.fieldByName(fld::Unit_id)->asInteger() < 1)
        return refused(SalesLineCheck::Unit);
    if (m.Qty < Currency::fromUnits(1))
        return refused(SalesLineCheck::Qty);
    if (m.Price < Currency())
        return refused(SalesLineCheck::Price);
    if (m.Disc_a < Currency() || m.Disc_a > m.Price)
        return refused(SalesLineCheck::DiscAmount);
    if (m.Disc_b < Currency() || m.Disc_b > Hundred)
        return refused(SalesLineCheck::DiscPercent);
    if (checks.custId >= 0 && checks.creditLimited
        && overCredit(checks.custId, lineTotals(m).Gross))
        return refused(SalesLineCheck::Credit);
    if (checks.checkStock) {
        // The line's quantity before the edit is its own: it may be kept.
        const Currency stock = checks.stock
                                   ? *checks.stock
                                   : access::StockClient().GetCurrentItemAmount(
                                       lines.fieldByName(fld::Item_id)->asString(), checks.storeId,
                                       lines.fieldByName(fld::Batch_id)->asInteger(),
                                       lines.fieldByName(fld::Exp_date)->asInteger());
        // Stock 5 and 3 already on the line make 8 available: a quantity of 8 passes, 9 is refused
        // with 8 as the answer.
        const Currency available = stock + snapshot.Qty;
        if (m.Qty > available)
            return refused(SalesLineCheck::Stock, available);
    }
    return std::nullopt;
}

} // namespace norvane::sales
