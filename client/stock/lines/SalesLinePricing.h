#pragma once
// How a sales line is priced, and how a sales document's totals follow its lines: the money of
// a line (price, discount as amount and as percent, net unit price, VAT), the header's discount
// pair, the document's VAT and rounded total; the field rules that keep a line's values
// together while it is typed (unit, item, quantity, price, discounts), and the checks of a line
// before it is saved. The sales invoice and the point of sale share them; nothing here knows a
// window or a screen.
//
//   SalesLinePricing pricing(doc.db2, options);    // Trans_b or Trans_pos_b lines
//   pricing.bind();                                // Qty, Price, Disc_a, Disc_b (and Cost)
//   pricing.unitChanged();                         // from the owner's unit handler
//   pricing.itemEntered();                         // from the owner's item handler
//   if (auto refusal = checkSalesLine(doc.db2, doc.Trans_b, checks)) ...
#include "client/stock/StockPosting.h"
#include "common/shared/Totals.h"
#include "platform/core/Currency.h"
#include "platform/data/FieldRef.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace norvane::shared {
struct TTrans_b;
}

namespace norvane::sales {

// A hundred percent: the bound of a discount percent and the divisor of a percent.
inline const Currency HundredPercent = Currency::fromUnits(100);

struct SalesLineFields;

// The money columns of a line. Products round half away from zero to four decimals.
struct SalesLineMoney {
    Currency Price;
    Currency Disc_a; // discount amount per unit
    Currency Disc_b; // the same as a percent of Price
    Currency Cost;   // net unit price
    Currency Qty;
    Currency TaxPercent;
    Currency TaxAmount; // VAT per unit

    static SalesLineMoney of(const data::DataSet &lines);
    static SalesLineMoney of(const SalesLineFields &fields);
    // Writes the columns back (each write runs that field's handlers).
    void writeTo(data::DataSet &lines) const;
    void writeTo(const SalesLineFields &fields) const;
};

// The money columns of a line's data set, found by name once (a line's rules and calculated
// fields read them on every change of the line).
struct SalesLineFields {
    explicit SalesLineFields(const data::DataSet &lines)
        : Price(lines, QStringLiteral("Price")), Disc_a(lines, QStringLiteral("Disc_a")),
          Disc_b(lines, QStringLiteral("Disc_b")), Cost(lines, QStringLiteral("Cost")),
          Qty(lines, QStringLiteral("Qty")), TaxPercent(lines, QStringLiteral("TaxPercent")),
          TaxAmount(lines, QStringLiteral("TaxAmount"))
    {}
    data::FieldRef Price, Disc_a, Disc_b, Cost, Qty, TaxPercent, TaxAmount;
};

// A quantity, price or discount amount was changed: the net price and the percent follow
// (a quantity of 0 or less clears both discounts and the net price).
void applyAmountRule(SalesLineMoney &m);
// The discount percent was changed: the amount and the net price follow.
void applyPercentRule(SalesLineMoney &m);
// The discount percent was changed on the touch till: with a price and a quantity the amount
// follows; the net price follows while there is a quantity, and a quantity of 0 clears the
// price and the net price.
void applyTouchPercentRule(SalesLineMoney &m);
// The net price was typed (point of sale): it becomes a discount while it is under the price
// and no discount was given, else the price follows it.
void applyCostRule(SalesLineMoney &m);
// The line's VAT: the percent for an item that carries VAT, else none.
void applyVat(SalesLineMoney &m, bool hasVat, Currency vatPercent);

struct SalesLineTotals {
    Currency Gross2;      // (Price - Disc_a) x Qty
    Currency NetTaxAmout; // Qty x TaxAmount
    Currency Gross;       // (Price - Disc_a + TaxAmount) x Qty
};
SalesLineTotals lineTotals(const SalesLineMoney &m);

// The header's discount pair and the document's totals (common/shared/Totals.h).
using shared::DocumentTotals;
using shared::documentTotals;
using shared::HeaderDiscount;
using shared::headerDiscount;

// What a point of sale does otherwise than the sales invoice.
struct SalesPricingOptions {
    // A typed net price runs applyCostRule.
    bool costRule = false;
    // A typed percent runs applyTouchPercentRule instead of applyPercentRule.
    bool touchPercentRule = false;
    // The customer's class discount goes on a new line before its item (the invoice gives it
    // when the item is entered).
    bool classDiscountOnNewLine = false;
    // The quantity and price a scan brought are kept when its item is entered.
    bool keepScanQtyAndPrice = false;
    // The rules of Item_id and Unit_id are bound too (no line rules of the owner handle them):
    // a typed existing item is entered, a changed unit priced.
    bool bindsItemAndUnit = false;
};

class SalesLinePricing
{
public:
    SalesLinePricing(data::DataSet &lines, SalesPricingOptions options = {});

    // The VAT percent of the document and its customer (-1: none).
    std::function<Currency()> vatPercent;
    std::function<int()> customer;
    // The facts of an item and of its unit; by default read once per line edit.
    std::function<const stock::LineItemFacts &(const QString &item)> itemFacts;
    std::function<const stock::LineUnitFacts &(const QString &item, int unit)> unitFacts;
    // The stock beside the lines should be shown again.
    std::function<void()> stockChanged;
    // The line's item before its edit (with bindsItemAndUnit): the same item is not entered
    // again.
    std::function<QString()> snapshotItem;

    const SalesPricingOptions &options() const { return m_options; }
    // The money columns of the lines it prices.
    const SalesLineFields &moneyFields() const { return m_money; }
    // Chains the rules onto the handlers of Qty, Price, Disc_a, Disc_b (and Cost with the cost
    // rule), after what they already run.
    void bind();
    // A new line or an edit begins: facts read for another line are read again.
    void beginLine();
    // A new line's defaults: the class discount when the options give it there.
    void newLine();
    // The line's unit changed: its size, the last sales price in it, the VAT, the stock.
    void unitChanged();
    // An existing item was entered: its default unit, price, quantity 1, no batch, the
    // customer's class discount, the VAT, the stock.
    void itemEntered(bool scanned = false);

    // The rules of a changed amount (Qty, Price, Disc_a), percent (Disc_b) and net price
    // (Cost), each under the Busy guard.
    void amountChanged();
    void percentChanged();
    void costChanged();
    // A text typed into Item_id (with bindsItemAndUnit): an existing item other than the
    // snapshot's is entered; a structured barcode is left to the scan.
    void itemTyped();

    // Cust_class.Disc of the customer's class, 0 without one; read once per customer.
    Currency classDiscount(int custId);
    // Customers.Max_credits (0: no limit); read once per customer.
    Currency creditLimit(int custId);
    // Another document is shown: the customers' terms are read again.
    void forgetCustomers();

    bool Busy = false; // a rule is writing the line

private:
    QString item() const;
    bool itemHasVat();
    void writeVat(SalesLineMoney &m);
    template <class Rule>
    void runGuarded(Rule &&rule);

    data::DataSet &m_lines;
    SalesLineFields m_money{m_lines};
    SalesPricingOptions m_options;
    std::map<QString, stock::LineItemFacts> m_itemFacts;
    std::map<std::pair<QString, int>, stock::LineUnitFacts> m_unitFacts;
    std::map<int, Currency> m_classDiscounts;
    std::map<int, Currency> m_creditLimits;
};

// The checks of a line before its save, in order; the first that fails is answered.
enum class SalesLineCheck {
    BatchOrExpiry = 4, // a date-kept item with a negative batch or expiry
    Unit = 5,
    Qty = 6,
    Price = 7,
    DiscAmount = 8,
    DiscPercent = 9,
    Credit = 10, // the line's total with VAT above the customer's available credit
    Stock = 11,  // the quantity above the stock (available)
};
struct SalesLineRefusal {
    SalesLineCheck check;
    Currency available; // with Stock: what the line may take
};
struct SalesLineChecks {
    bool usesDates = false; // dates in use and the item kept by them
    int custId = -1;        // -1, or a customer without a credit limit: no credit check
    bool creditLimited = true;
    int storeId = 0;
    bool checkStock = true;
    // The stock where the line takes from, when it was read already (with the item's facts);
    // else it is asked (GetCurrentItemAmount).
    std::optional<Currency> stock;
};
// The customer's available credit (CreditsAvail, -1 without a limit) is below the total.
bool overCredit(int custId, Currency total);
std::optional<SalesLineRefusal> checkSalesLine(const data::DataSet &lines,
                                               const shared::TTrans_b &snapshot,
                                               const SalesLineChecks &checks);

} // namespace norvane::sales
