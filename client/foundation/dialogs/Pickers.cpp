/*
 * Opens the calendar or the employee picker and turns the choice into the form the caller wants.
 * The date functions differ only in how they choose the starting day; runCalendar shows the form
 * and converts the result. Cancelling gives 0, false or an empty text, depending on the function.
 */
#include "Pickers.h"

#include "FormCalendar.h"

#include "client/foundation/access/Hooks.h"
#include "common/shared/DateFormats.h"
#include "common/shared/FieldConvert.h"
#include "library/components/dates/IntDates.h"

#include <QApplication>

namespace norvane::dialogs {

namespace {

int today(bool hijri)
{
    const int date = shared::TodayInt();
    return hijri ? n47::ConvertDate(date) : date;
}

// Shows the calendar on start; on Ok the choice converted to the calendar asked for.
bool runCalendar(bool hijri, int start, int &chosen)
{
    TTFormCalendar calendar(QApplication::activeWindow());
    calendar.CurDate = start;
    // The view follows the starting date's own calendar, not the one asked for. Both fields must
    // be set before Open, which shows them.
    calendar.CalendarHijri = n47::IsHijri(start);
    if (calendar.Open() != QDialog::Accepted)
        return false;
    int date = calendar.CurDate;
    // The returned date itself is tested, so it is converted only when it is in the other
    // calendar.
    if (hijri != n47::IsHijri(date))
        date = n47::ConvertDate(date);
    chosen = date;
    return true;
}

} // namespace

int PickDate(bool hijri, int startDate)
{
    int chosen = 0;
    // Any invalid start is replaced by today, whereas the overload below replaces only 0.
    const int start = n47::IsDate(startDate) ? startDate : today(hijri);
    return runCalendar(hijri, start, chosen) ? chosen : 0;
}

bool PickDate(int &date, bool hijri)
{
    int chosen = 0;
    if (!runCalendar(hijri, date != 0 ? date : today(hijri), chosen))
        return false;
    // Written only after Ok; a cancel leaves the caller's date unchanged.
    date = chosen;
    return true;
}

int PickDateFrom(QObject *, bool hijri, int)
{
    int chosen = 0;
    return runCalendar(hijri, today(hijri), chosen) ? chosen : 0;
}

QString PickEmployeeIdText()
{
    return access::TEmpChoose();
}

Currency PickEmployee()
{
    const QString id = PickEmployeeIdText();
    return id.isEmpty() ? Currency() : shared::VarAsCurr(id);
}

} // namespace norvane::dialogs
