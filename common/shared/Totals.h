#pragma once
// Document totals by the installation's rounding and display options.
#include "platform/core/Currency.h"

#include <QString>

#include <functional>

namespace norvane::data {
class Field;
}

namespace norvane::shared {

// A line's money: the unit amount less its discount times the quantity (net), the VAT per
// unit times the quantity (tax), and the two together (gross).
struct LineTotals {
    Currency net;
    Currency tax;
    Currency gross;
};
LineTotals LineTotalsOf(Currency unit, Currency discount, Currency qty, Currency taxPerUnit = {});

// The amount after the rounding options that are on, in this order, each only for an amount
// above 0: the total decimal format, the nearest whole number, the next multiple of 0.5.
Currency RoundTotal(Currency amount);
// The header's discount pair after a change of the amount (amountChanged) or of the percent or
// items total: the other one follows while the items total is above 0.
struct HeaderDiscount {
    Currency Disc_a;
    Currency Disc_b;
};
HeaderDiscount headerDiscount(Currency itemsCost, HeaderDiscount disc, bool amountChanged);

// A sales document's totals from its items total, discount, extra cost and VAT percent.
struct DocumentTotals {
    Currency TaxAmount; // VAT on the whole net amount
    Currency Gross2;    // Items_cost + Extra_cost - Disc_a
    Currency Net_cost;  // rounded total due
    Currency Remainder; // rounded Net_cost - Amount
};
// rounded is the total rounding (RoundTotal when empty).
DocumentTotals documentTotals(Currency itemsCost, Currency discA, Currency extraCost,
                              Currency vatPercent, Currency amount,
                              const std::function<Currency(Currency)> &rounded = {});

// A purchase document's net due: its items total with the extra cost, less the discount, put
// through the total rounding (an amount of 0 or less is kept as it is).
Currency purchaseNet(Currency itemsCost, Currency discA, Currency extraCost);

// A till ticket's totals from its items total, discount pair, extra cost and VAT percent: VAT on
// the items less the discount plus the extra cost, and the net with it, unrounded. A discount
// that would leave less than nothing due is cleared (both halves of the pair) and the VAT and
// net worked out without it.
struct TicketTotals {
    HeaderDiscount discount;
    Currency TaxAmount;
    Currency Net_cost;
};
TicketTotals ticketTotals(Currency itemsCost, HeaderDiscount disc, Currency extraCost,
                          Currency vatPercent);

// A till return's totals from its items total (its lines' Qty x Price), extra cost and VAT
// percent: no discount; VAT on the items and the extra cost, and the net with it, unrounded.
struct TillReturnTotals {
    Currency TaxAmount;
    Currency Net_cost;
};
TillReturnTotals tillReturnTotals(Currency itemsCost, Currency extraCost, Currency vatPercent);

// The value in the total decimal format when that option is on, else in format.
QString FormatTotal(const QString &format, Currency value);
// Gives the field the total decimal format when that option is on; else leaves it alone.
void SetTotalDisplayFormat(data::Field &field);

} // namespace norvane::shared
