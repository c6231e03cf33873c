#pragma once
// What the methods of the cash-ledger service share: the call wrappers that turn a database
// failure into the session's last error, the month of an integer date, and the station named by
// a point-of-sale criteria.
#include "platform/core/Currency.h"
#include "platform/db/Connection.h"
#include "server/foundation/kit/AmountFaults.h"
#include "server/foundation/kit/ServiceKit.h"
#include "server/foundation/container/ServerClasses.h"
#include "server/services/engines/PostingChecks.h"

#include <QString>

#include <optional>

namespace norvane::services::ledgers {

// Year and month of a yyyymmdd date.
struct Month {
    qint16 year = 0;
    qint16 month = 0;
};
Month monthOf(qint32 yyyymmdd);
// The month of a date a caller posts into or asks about: rpc::Error in the caller's language
// when the date is no real day (PostingChecks::date).
Month postedMonthOf(bool arabic, qint32 yyyymmdd);
template <class Service>
Month postedMonthOf(const Service &self, qint32 yyyymmdd)
{
    return postedMonthOf(self.session().clientIsArabic(), yyyymmdd);
}

// The station of a criteria as the client builds it: empty (no station), "(POS_ID=<n>)" or
// "POS_ID=<n>", case and blanks ignored. Anything else throws rpc::Error in the session's
// language.
std::optional<qint16> stationOf(const TCashLedger &self, const QString &criteria);

// Stores prefix + the database's message in ErrorMsg and writes the error log; an empty prefix
// (a lookup, which answers its neutral value) only writes the log.
void failedStatement(TCashLedger &self, const QString &prefix, const db::Error &e);

// Runs the work of a method on the session's connection: a database failure stores the prefix
// and the message in ErrorMsg and answers `neutral`, as does a closed connection.
template <class T, class F>
T ledgerCall(TCashLedger &self, const QString &prefix, T neutral, F &&work)
{
    db::Connection *conn = openConnectionOf(self);
    if (!conn)
        return neutral;
    try {
        return work(*conn);
    } catch (const db::Error &e) {
        raiseAmountOutOfRange(e);
        failedStatement(self, prefix, e);
        return neutral;
    }
}

// The first cell of a one-row answer as money; 0 without a row.
Currency moneyOf(const db::Result &r, int column = 0);

} // namespace norvane::services::ledgers
