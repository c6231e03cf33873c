#pragma once
// Integer fields that hold a date yyyymmdd, known by their names, and the text such a date
// shows where nothing else says how (grids, printed values).
#include <QString>

#include <functional>

namespace norvane::data {

class Field;

// "..._date", "...Date", "..._date_G", "Date_out", "Date_in" and their Hijri twins ("...H"),
// integer fields only (a DateField shows its own text).
bool isIntegerDateField(const Field &f);

// The date as the program writes dates; no date (0 or less) is blank. The program sets the form
// from its settings; until then "dd-mm-yyyy" (20240305 -> "05-03-2024").
QString integerDateText(qint64 date);
void setIntegerDateText(std::function<QString(int date)> text);

} // namespace norvane::data
