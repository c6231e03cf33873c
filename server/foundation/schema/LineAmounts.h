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

} // namespace norvane::schema
