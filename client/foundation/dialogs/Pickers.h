#pragma once
// The date and employee pickers that screens open from their "..." buttons.
#include "platform/core/Currency.h"

#include <QString>

class QObject;

namespace norvane::dialogs {

// The calendar on startDate (today, in the Hijri calendar when hijri, for a date that is not
// valid); the chosen date in the calendar asked for, 0 on cancel.
int PickDate(bool hijri, int startDate);
// The calendar on date (today when 0); on Ok date holds the choice in the calendar asked for.
bool PickDate(int &date, bool hijri);
// The calendar always on today; sender and startDate are not used.
int PickDateFrom(QObject *sender, bool hijri, int startDate);

// The employee picker: the chosen Emp_id as text, empty on cancel.
QString PickEmployeeIdText();
// The same as a number, 0 on cancel or for a text that is no number.
Currency PickEmployee();

} // namespace norvane::dialogs
