#pragma once
// Line amounts that a statement sums and an index keeps, in one text, so that the engine can
// read the amount from the index the schema makes with it instead of working it out per line.

namespace norvane::schema {

// A sales line's share of its invoice's items total: Qty x (Price - Disc_a), rounded to four
// decimals as a money product is. A whole quantity times a price of four decimals has no more
// decimals to round, so only the other lines pay for the rounding (SQLite's ROUND with decimals
// formats and parses its value).
inline constexpr char SalesLineAmount[] =
    "(CASE WHEN ROUND(Qty) = Qty THEN Qty * (COALESCE(Price, 0) - COALESCE(Disc_a, 0))"
    " ELSE ROUND(Qty * (COALESCE(Price, 0) - COALESCE(Disc_a, 0)), 4) END)";

// A till ticket line's share of its ticket's items total, as the ticket's line calls sum it.
inline constexpr char TicketLineAmount[] = "Qty * (Price - Disc_a)";

// A till return line's share of its return's items total, as the return screen sums it: Qty x
// Price (the sale's price less its line discount).
inline constexpr char TillReturnLineAmount[] = "Qty * Price";

// A purchase invoice line's value (its Gross): (Cost + its VAT per unit) x Qty, the line
// discount left out, rounded to four decimals as a money product is. The VAT column is a
// floating one: it is taken to four decimals, as the screen reads it.
inline constexpr char PurchaseLineAmount[] =
    "(CASE WHEN ROUND(Qty) = Qty THEN Qty * (COALESCE(Cost, 0)"
    " + CAST(COALESCE(TaxAmount, 0) AS NUMERIC(19, 4))) ELSE ROUND(Qty * (COALESCE(Cost, 0)"
    " + CAST(COALESCE(TaxAmount, 0) AS NUMERIC(19, 4))), 4) END)";

// A purchase invoice line's VAT, as the invoice's VAT sums it: Qty x its VAT per unit.
inline constexpr char PurchaseLineVat[] = "Qty * COALESCE(TaxAmount, 0)";

// A purchase return line's value: Qty x Cost (the bonus is not valued), rounded as above.
inline constexpr char ReturnLineAmount[] =
    "(CASE WHEN ROUND(Qty) = Qty THEN Qty * COALESCE(Cost, 0)"
    " ELSE ROUND(Qty * COALESCE(Cost, 0), 4) END)";

} // namespace norvane::schema
