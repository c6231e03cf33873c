/*
 * Turns the From and To texts of a date range into a condition, using the shared date functions
 * for today's date, formatting and parsing.
 */
#include "client/reports/money/MoneyCriteria.h"

#include "common/settings/SetupRecord.h"
#include "common/shared/Criteria.h"
#include "common/shared/DateFormats.h"

namespace norvane::reports {

QString DateText(int date)
{
    return shared::DateIntToText(date);
}

void DateRange::applyDefaults()
{
    // Only blank boxes are filled, so typed dates survive a second call.
    const QString today = DateText(shared::TodayInt());
    if (from.trimmed().isEmpty())
        from = today;
    if (to.trimmed().isEmpty())
        to = today;
}

QString DateRange::condition(const QString &field) const
{
    if (!ticked)
        return QString();
    // The builder takes both dates in one text, parted by a space: "05/01/2024 31/01/2024".
    return shared::DateRangeCriteria(from + u' ' + to, field);
}

} // namespace norvane::reports
