#pragma once
// Integer dates (yyyymmdd) of a data set shown as dates, the one way every screen shows them:
// "2024-01-05", an empty date (0 or no value) blank; typed with or without the dashes (a
// blank box is 0).
namespace norvane::data {
class DataSet;
class Field;
} // namespace norvane::data

namespace norvane::clientui {

void ShowAsDate(data::Field *f);

// Every field of the data set whose name ends in "_date" (letter case ignored).
void ShowDatesAsDates(data::DataSet &ds);

} // namespace norvane::clientui
