#pragma once
// The two calendars of a sales document's dates: Trans_date (Gregorian) and its twin
// Trans_dateH (Hijri), kept in step on the header and on the lines, and the Hijri button that
// picks a day in either calendar.
//
//   keepDatesInStep(doc.db1, date_Busy);           // when the data opens
//   const HintedDay d = pickHintedDay("1|Trans_date", pick);
//   if (d.day > 0) header.fieldByName(d.field)->setAsInteger(d.day);
#include <QString>

#include <functional>

namespace norvane::data {
class DataSet;
}

namespace norvane::sales {

// The calendar: answers the chosen date in the calendar asked for (hijri), 0 on cancel.
using DatePick = std::function<int(bool hijri, int startDate)>;

// Trans_date and Trans_dateH of ds follow each other: a change of either to a date above 0
// writes the other's conversion, after what the fields' own handlers do; busy keeps that write
// from converting back.
void keepDatesInStep(data::DataSet &ds, bool &busy);

// The Hijri button's day. Its hint names the calendar (a first token other than "0" is the
// Hijri one) and the date field ("1|Trans_date"); the calendar opens on the server's date in
// that calendar. A Hijri day goes into the field's Hijri twin (Trans_dateH for Trans_date),
// whose rule then sets the Gregorian date. day is 0 when nothing was picked.
struct HintedDay {
    QString field;
    int day = 0;
};
HintedDay pickHintedDay(const data::DataSet &header, const QString &hint, const DatePick &pick);

} // namespace norvane::sales
