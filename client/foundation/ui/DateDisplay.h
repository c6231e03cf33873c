#pragma once
// Integer dates (yyyymmdd) of a data set shown as dates, the one way every screen shows them:
// in the settings' date format (shared::DateIntToText), an empty date (0 or no value) blank;
// typed in the same format (a blank box is 0), any other text refused.
namespace norvane::data {
class DataSet;
class Field;
} // namespace norvane::data

namespace norvane::clientui {

void ShowAsDate(data::Field *f);

// Every integer date field of the data set (data::isIntegerDateField) that shows no text of its
// own.
void ShowDatesAsDates(data::DataSet &ds);

} // namespace norvane::clientui
