/*
 * Turns unit words into unit codes, and unit codes into the text written on an invoice line. Both
 * directions search one constant table, so the words and the code text of a unit stand side by
 * side. A word without a match yields the caller's fallback, a code without a row a null string.
 */
#include "client/exchange/einvoice/UnitCodes.h"

#include <array>

namespace norvane::einvoice {

namespace {

// A new unit needs a row here besides its enumerator, with the array size raised to fit. The words
// are read as Latin-1, so keep them to plain ASCII.
struct Unit {
    TInvoiceUnitCode code;
    const char *text;
    std::array<const char *, 3> words; // unused places are null
};

// In the order of the enumeration.
const std::array<Unit, 22> Units = {{
    {iuc_None, "", {}},
    {iuc_one, "C62", {"mal"}},
    {iuc_piece, "PCE", {"st", "stk.", "stk"}},
    {iuc_number_of_articles, "NAR", {}},
    {iuc_set, "SET", {}},
    {iuc_week, "WEE", {"woche"}},
    {iuc_month, "MON", {"monat"}},
    {iuc_day, "DAY", {"tag", "tage"}},
    {iuc_tonne_metric_ton, "TNE", {"t", "tonne"}},
    {iuc_square_metre, "MTK", {"qm"}},
    {iuc_cubic_metre, "MTQ", {"qqm"}},
    {iuc_metre, "MTR", {"m"}},
    {iuc_square_millimetre, "MMK", {}},
    {iuc_cubic_millimetre, "MMQ", {}},
    {iuc_millimetre, "MMT", {"mm"}},
    {iuc_minute_unit_of_time, "MIN", {"min"}},
    {iuc_second_unit_of_time, "SEC", {"sek"}},
    {iuc_litre, "LTR", {"l"}},
    {iuc_hour, "HUR", {"std", "std."}},
    {iuc_kilogram, "KGM", {"kg"}},
    {iuc_kilometre, "KMT", {"km"}},
    {iuc_kilowatt_hour, "KWH", {"kwh"}},
}};

} // namespace

TInvoiceUnitCode TInvoiceUnitCodeHelper::FromUnitWord(const QString &word, bool &found,
                                                      TInvoiceUnitCode fallback)
{
    for (const Unit &unit : Units) {
        for (const char *w : unit.words) {
            // The whole word has to match: "Tage" gives iuc_day, "Tagen" the fallback. Rows are
            // searched from the top, so a word listed twice would go to the first.
            if (w && word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) {
                found = true;
                return unit.code;
            }
        }
    }
    found = false;
    return fallback;
}

QString TXRechnungHelper::UnitCodeText(TInvoiceUnitCode code)
{
    for (const Unit &unit : Units) {
        if (unit.code == code)
            return QLatin1String(unit.text);
    }
    return QString();
}

} // namespace norvane::einvoice
