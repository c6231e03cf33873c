/*
 * Looks up item names for refusal texts and turns holder numbers sent as text into checked values.
 */
#include "server/services/custody/CustodyStockWork.h"

#include "platform/core/AmountText.h"
#include "platform/rpc/Value.h"
#include "server/services/custody/CustodyStockSql.h"
#include "server/services/stock/StockTexts.h"

namespace norvane::services::custodystock {

CustodyWork::CustodyWork(TTCustody &s)
    : self(s), conn(*openConnectionOf(s)), book(conn, sql::custodyStock())
{}

QString CustodyWork::itemName(const QString &item)
{
    const db::Result r = conn.query(sql::CustodyNames, {item});
    if (r.isEmpty())
        return {};
    return r.text(0, arabic() ? 0 : 1);
}

QString CustodyWork::balanceText(const QString &item, Currency balance)
{
    return stock::balanceText(arabic(), item, itemName(item), balance);
}

// Surrounding blanks are dropped, and 0 passes. Text such as "12.5" parses as an amount but leaves
// a remainder against Currency::Scale, so it is refused like text that is no number.
Currency holderNumber(TTCustody &self, const QString &text)
{
    // The amount syntax of every sent value, and a whole number.
    const std::optional<Currency> number = plainAmount(text.trimmed());
    if (!number || number->raw() % Currency::Scale != 0)
        throw rpc::Error(stock::notANumberText(self.session().clientIsArabic(), text));
    return *number;
}

// The arguments are checked in order, store first, and the first bad one ends the call.
CustodyHolder holderOf(TTCustody &self, const QString &store, const QString &firm,
                       const QString &emp)
{
    return {stock::storeNumber(self, store), holderNumber(self, firm), holderNumber(self, emp)};
}

} // namespace norvane::services::custodystock
