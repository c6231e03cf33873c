/*
 * Keeps the two calendars of a date range in step. pick opens the calendar and passes the day to
 * choose, which writes it to the chosen calendar's box and the converted day to its twin through
 * setDate. The day itself lives in a property of each box, so dateOf does not have to read it back
 * from formatted text.
 */
#include "TwinDateBoxes.h"

#include "Pickers.h"
#include "common/shared/DateFormats.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Labels.h"

#include <QVariant>

namespace norvane::dialogs {

namespace {
const char *const DateProperty = "date";
}

void TwinDateBoxes::setDate(const DateBox &box, int date)
{
    box.box->setProperty(DateProperty, date);
    box.box->setText(shared::DateIntToText(date));
    box.label->setCaptionA(shared::DateIntToText(date));
    box.label->setCaptionE(shared::DateIntToText(date));
}

int TwinDateBoxes::dateOf(const n47::Tk47EditButton *box)
{
    // A box that was never set has no such property, and the conversion then gives 0, the same as
    // a cleared box.
    return box->property(DateProperty).toInt();
}

void TwinDateBoxes::choose(int end, bool hijri, int date) const
{
    // PickDate answers 0 on cancel, so cancelling keeps the range as it was.
    if (date <= 0)
        return;
    // End 0 is the start of the range; any other number is taken as its end.
    const DateBox &gregorian = end == 0 ? from : to;
    const DateBox &hijriBox = end == 0 ? fromH : toH;
    setDate(hijri ? hijriBox : gregorian, date);
    setDate(hijri ? gregorian : hijriBox, n47::ConvertDate(date));
}

void TwinDateBoxes::pick(int end, bool hijri) const
{
    const int today = shared::TodayInt();
    // Only the starting day is converted here; PickDate already answers in the calendar asked for.
    choose(end, hijri, PickDate(hijri, hijri ? n47::ConvertDate(today) : today));
}

void TwinDateBoxes::clear() const
{
    // Setting 0 also resets the stored day, so a search does not read a day the user no longer
    // sees.
    for (const DateBox &box : {from, fromH, to, toH})
        setDate(box, 0);
}

} // namespace norvane::dialogs
