/*
 * Attaches conversion handlers to integer date fields, so that they are shown and typed as dates
 * while the stored value stays an integer.
 */
#include "client/foundation/ui/DateDisplay.h"

#include "common/shared/DateFormats.h"
#include "library/components/dates/DateTimeText.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/IntegerDates.h"

namespace norvane::clientui {

void ShowAsDate(data::Field *f)
{
    if (!f)
        return;
    f->onGetText = [](const data::Field &field, QString &text, bool) {
        text = shared::DateIntToText(field.asInteger());
    };
    f->onSetText = [](data::Field &field, const QString &text) {
        const int date = shared::TextToDateInt(text);
        // Thrown before the assignment, so refused text leaves the field's value unchanged.
        if (date < 0)
            throw data::DataError(n47::InvalidDateMessage());
        field.setAsInteger(date);
    };
}

void ShowDatesAsDates(data::DataSet &ds)
{
    for (int i = 0; i < ds.fieldCount(); ++i) {
        data::Field *f = ds.field(i);
        // A field with its own display handler is skipped whole, its input handler included; a
        // second call therefore changes nothing.
        if (!f->onGetText && data::isIntegerDateField(*f))
            ShowAsDate(f);
    }
}

} // namespace norvane::clientui
