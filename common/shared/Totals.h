#pragma once
// Document totals by the installation's rounding and display options.
#include "platform/core/Currency.h"

#include <QString>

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
// The value in the total decimal format when that option is on, else in format.
QString FormatTotal(const QString &format, Currency value);
// Gives the field the total decimal format when that option is on; else leaves it alone.
void SetTotalDisplayFormat(data::Field &field);

} // namespace norvane::shared
