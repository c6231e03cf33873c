#include "client/reports/money/MoneyCriteria.h"

#include "common/settings/SetupRecord.h"
#include "common/shared/Criteria.h"
#include "common/shared/DateFormats.h"

namespace norvane::reports {

QString DateText(int date)
{
    const QString day = QStringLiteral("%1").arg(date % 100, 2, 10, QLatin1Char('0'));
    const QString month = QStringLiteral("%1").arg(date / 100 % 100, 2, 10, QLatin1Char('0'));
    const QString year = QString::number(date / 10000);
    QString text = shared::SetupData().DateFormat.toLower();
    // The year first, so "yy" of a two-digit format is not taken for part of "yyyy".
    text.replace(QStringLiteral("yyyy"), year)
        .replace(QStringLiteral("yy"), year.right(2))
        .replace(QStringLiteral("mm"), month)
        .replace(QStringLiteral("dd"), day);
    return text.replace(u'/', shared::SetupData().DateSeparator);
}

void DateRange::applyDefaults()
{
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
    return shared::DateRangeCriteria(from + u' ' + to, field);
}

} // namespace norvane::reports
