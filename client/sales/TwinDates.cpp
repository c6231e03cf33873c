/*
 * Keeps a Gregorian date and its Hijri twin in step, and turns a button's hint into a date field
 * and a picked day. The change handlers hold the caller's busy flag by reference, so it must
 * outlive them.
 */
#include "client/sales/TwinDates.h"

#include "client/foundation/access/ServerProxies.h"
#include "common/shared/FieldNames.h"
#include "library/components/dates/IntDates.h"
#include "platform/data/DataSet.h"

#include <QScopedValueRollback>

namespace norvane::sales {

using data::Field;

void keepDatesInStep(data::DataSet &ds, bool &busy)
{
    Field *date = ds.fieldByName(fld::Trans_date);
    Field *dateH = ds.fieldByName(fld::Trans_dateH);
    auto follow = [&busy](Field &changed, Field *other) {
        if (busy || changed.asInteger() <= 0)
            return;
        // A change of Trans_date writes Trans_dateH, whose own handler finds busy set and stops
        // there; the flag is restored even if the write throws.
        const QScopedValueRollback<bool> done(busy, true);
        other->setAsInteger(n47::ConvertDate(changed.asInteger()));
    };
    // The handler already installed is kept and run first; plain assignment would lose it.
    auto frameDate = date->onChange;
    date->onChange = [frameDate, follow, dateH](Field &f) {
        if (frameDate)
            frameDate(f);
        follow(f, dateH);
    };
    auto frameDateH = dateH->onChange;
    dateH->onChange = [frameDateH, follow, date](Field &f) {
        if (frameDateH)
            frameDateH(f);
        follow(f, date);
    };
}

HintedDay pickHintedDay(const data::DataSet &header, const QString &hint, const DatePick &pick)
{
    const QStringList tokens = hint.split(u'|');
    // An empty hint also counts as Hijri, on Trans_date.
    const bool hijri = tokens.value(0) != QLatin1String("0");
    HintedDay picked{tokens.value(1, QStringLiteral("Trans_date")), 0};
    const QString twin = picked.field + u'H';
    if (hijri && !picked.field.endsWith(u'H', Qt::CaseInsensitive) && header.findField(twin))
        picked.field = twin;
    qint32 today = 0;
    qint32 time = 0;
    access::MethodAdminClient().GetServerDateAndTime(today, time);
    picked.day = pick(hijri, hijri ? n47::ConvertDate(today) : today);
    return picked;
}

} // namespace norvane::sales
