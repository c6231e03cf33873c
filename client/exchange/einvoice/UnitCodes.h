#pragma once
// The units of invoice lines and their UN/ECE Recommendation 20 codes, with the unit words that
// name them.
#include <QString>

namespace norvane::einvoice {

enum TInvoiceUnitCode : int {
    iuc_None,
    iuc_one,
    iuc_piece,
    iuc_number_of_articles,
    iuc_set,
    iuc_week,
    iuc_month,
    iuc_day,
    iuc_tonne_metric_ton,
    iuc_square_metre,
    iuc_cubic_metre,
    iuc_metre,
    iuc_square_millimetre,
    iuc_cubic_millimetre,
    iuc_millimetre,
    iuc_minute_unit_of_time,
    iuc_second_unit_of_time,
    iuc_litre,
    iuc_hour,
    iuc_kilogram,
    iuc_kilometre,
    iuc_kilowatt_hour,
};

struct TInvoiceUnitCodeHelper {
    // The unit a word names ("stk", "Tage", "kg"; compared without case), found = true. An empty
    // word or one no unit has gives the fallback with found = false.
    static TInvoiceUnitCode FromUnitWord(const QString &word, bool &found,
                                         TInvoiceUnitCode fallback);
};

struct TXRechnungHelper {
    // "PCE", "DAY", ...; empty for iuc_None, whose lines carry no unit code.
    static QString UnitCodeText(TInvoiceUnitCode code);
};

} // namespace norvane::einvoice
