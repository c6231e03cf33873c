#pragma once
// Integer fields that hold a date yyyymmdd, known by their names.
namespace norvane::data {

class Field;

// "..._date", "...Date", "..._date_G", "Date_out", "Date_in" and their Hijri twins ("...H"),
// integer fields only (a DateField shows its own text).
bool isIntegerDateField(const Field &f);

} // namespace norvane::data
