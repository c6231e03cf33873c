/*
 * Works out line, document and till amounts in fixed-point Currency and applies the installation's
 * rounding and display options from the setup record. Sales and purchase documents pass their
 * results through the total rounding, while till tickets and returns stay unrounded. VAT is always
 * taken on the amount after discount and extra cost.
 */
#include "Totals.h"

#include "common/settings/AppSettings.h"
#include "platform/core/NumberFormat.h"
#include "platform/data/Field.h"

namespace norvane::shared {

namespace {

// The amount written in the format and read back; 0 when the text is no number.
Currency throughFormat(Currency amount, const QString &format)
{
    return Currency::fromString(n47::FormatNumber(amount, format));
}

} // namespace

LineTotals LineTotalsOf(Currency unit, Currency discount, Currency qty, Currency taxPerUnit)
{
    const Currency net = unit - discount;
    // The discount is per unit: 10 less 1, quantity 3 and tax 1.26 give net 27, tax 3.78 and gross
    // 30.78.
    return {net * qty, qty * taxPerUnit, (net + taxPerUnit) * qty};
}

Currency RoundTotal(Currency amount)
{
    const TAppSetupDataRec &setup = SetupData();
    const Currency zero;
    // Each step tests the amount again because the one before may have brought it to 0. With
    // whole-number rounding on, the step to halves finds a whole amount and leaves it.
    if (setup.UseTotalDecimalFormat && amount > zero)
        amount = throughFormat(amount, setup.TotalDecimalFormat);
    if (setup.UseTotalsAproxNearstInt && amount > zero)
        amount = amount.rounded(0);
    if (setup.UseTotalsAproxHieghtHalf && amount > zero) {
        // With nearest 7, an amount of 7.2 lies above it and goes up to 7.5. With nearest 8, 7.7
        // becomes 8, while 7.5 is exactly a half below and stays.
        const Currency nearest = amount.rounded(0);
        const Currency half = Currency::fromRaw(Currency::Scale / 2);
        if (amount > nearest)
            amount = nearest + half;
        else if (amount != nearest - half)
            amount = nearest;
    }
    return amount;
}

namespace {

Currency percentOf(Currency amount, Currency percent)
{
    // Multiplying first puts the rounding of the division on the result, not on the percent.
    return amount * percent / Currency::fromUnits(100);
}

} // namespace

HeaderDiscount headerDiscount(Currency itemsCost, HeaderDiscount disc, bool amountChanged)
{
    // Also keeps the division below from a zero total. With items of 200, an amount of 30 gives 15
    // percent, and 10 percent gives an amount of 20.
    if (itemsCost <= Currency())
        return disc;
    if (amountChanged)
        disc.Disc_b = disc.Disc_a * Currency::fromUnits(100) / itemsCost;
    else
        disc.Disc_a = percentOf(itemsCost, disc.Disc_b);
    return disc;
}

DocumentTotals documentTotals(Currency itemsCost, Currency discA, Currency extraCost,
                              Currency vatPercent, Currency amount,
                              const std::function<Currency(Currency)> &rounded)
{
    const auto round = [&rounded](Currency v) { return rounded ? rounded(v) : RoundTotal(v); };
    DocumentTotals t;
    t.Gross2 = itemsCost + extraCost - discA;
    t.TaxAmount = percentOf(t.Gross2, vatPercent);
    // Only the sum is rounded, so Net_cost can differ from Gross2 plus TaxAmount. The remainder
    // starts from this rounded figure, to agree with the total due.
    t.Net_cost = round(t.TaxAmount + t.Gross2);
    t.Remainder = round(t.Net_cost - amount);
    return t;
}

Currency purchaseNet(Currency itemsCost, Currency discA, Currency extraCost)
{
    return RoundTotal(itemsCost + extraCost - discA);
}

TicketTotals ticketTotals(Currency itemsCost, HeaderDiscount disc, Currency extraCost,
                          Currency vatPercent)
{
    const auto worked = [&](HeaderDiscount d) {
        const Currency base = itemsCost - d.Disc_a + extraCost;
        const Currency tax = percentOf(base, vatPercent);
        return TicketTotals{d, tax, base + tax};
    };
    const TicketTotals t = worked(disc);
    // Items 50, discount 60 and VAT 14 percent give a net of -11.4, so the ticket is worked again
    // without discount: tax 7, net 57. A net of exactly 0 keeps its discount. Callers must take
    // the discount from the result, as it may have been cleared.
    return t.Net_cost < Currency() ? worked({}) : t;
}

TillReturnTotals tillReturnTotals(Currency itemsCost, Currency extraCost, Currency vatPercent)
{
    const Currency base = itemsCost + extraCost;
    const Currency tax = percentOf(base, vatPercent);
    return {tax, base + tax};
}

QString FormatTotal(const QString &format, Currency value)
{
    // Only the format is chosen here; the rounding to whole or half amounts is not applied.
    const TAppSetupDataRec &setup = SetupData();
    return n47::FormatNumber(value,
                             setup.UseTotalDecimalFormat ? setup.TotalDecimalFormat : format);
}

void SetTotalDisplayFormat(data::Field &field)
{
    if (SetupData().UseTotalDecimalFormat)
        field.setDisplayFormat(SetupData().TotalDecimalFormat);
}

} // namespace norvane::shared
