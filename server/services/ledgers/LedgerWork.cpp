/*
 * Turns the integer dates and station criteria of the cash calls into checked values, and sends
 * database failures to the session's last error and the log.
 */
#include "server/services/ledgers/LedgerWork.h"

#include "platform/rpc/Value.h"
#include "server/services/ledgers/LedgerTexts.h"

#include <QRegularExpression>

namespace norvane::services::ledgers {

Month monthOf(qint32 yyyymmdd)
{
    // Plain arithmetic without a check: 20240315 gives 2024, and its remainder 315 gives month 3.
    return {qint16(yyyymmdd / 10000), qint16(yyyymmdd % 10000 / 100)};
}

Month postedMonthOf(bool arabic, qint32 yyyymmdd)
{
    engines::PostingChecks::date(arabic, yyyymmdd);
    return monthOf(yyyymmdd);
}

std::optional<qint16> stationOf(const TCashLedger &self, const QString &criteria)
{
    if (criteria.trimmed().isEmpty())
        return std::nullopt;
    static const QRegularExpression form(
        QStringLiteral("^\\s*(?:\\(\\s*POS_ID\\s*=\\s*(-?[0-9]{1,5})\\s*\\)"
                       "|POS_ID\\s*=\\s*(-?[0-9]{1,5}))\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(criteria);
    bool ok = m.hasMatch();
    // Only one of the two groups is filled, depending on the brackets. Five digits can still
    // exceed a qint16, so 40000 matches the form but is refused by the range test below.
    const int n = ok ? (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toInt(&ok) : 0;
    if (!ok || n < -32768 || n > 32767)
        throw rpc::Error(stationCriteriaText(self.session().clientIsArabic(), criteria));
    return qint16(n);
}

void failedStatement(TCashLedger &self, const QString &prefix, const db::Error &e)
{
    // A failed lookup leaves ErrorMsg as it was.
    if (prefix.isEmpty()) {
        logFailedStatement(e.message(), QStringLiteral("TCashLedger lookup"));
        return;
    }
    self.ErrorMsg = prefix + e.message();
    logFailedStatement(e.message(), prefix.trimmed());
}

Currency moneyOf(const db::Result &r, int column)
{
    return r.isEmpty() ? Currency() : r.money(0, column);
}

} // namespace norvane::services::ledgers
