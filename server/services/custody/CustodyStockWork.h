#pragma once
// What the custody stock calls share: the session's connection, the custody positions, item
// names and refusal texts, and the holder numbers sent as text.
#include "platform/core/Currency.h"
#include "platform/db/Connection.h"
#include "server/foundation/kit/ServiceKit.h"
#include "server/foundation/container/ServerClasses.h"
#include "server/services/engines/PositionBook.h"
#include "server/services/stock/StockWork.h"

#include <QString>
#include <QVariantList>

namespace norvane::services::custodystock {

namespace tag {
inline const QString AddToStock = QStringLiteral("[AddToCustodysStock]");
inline const QString OutFromStock = QStringLiteral("[OuTfromCustodyStock]");         // no position
inline const QString OutFromStockBalance = QStringLiteral("[OuTfrxomCustodyStock]"); // balance
inline const QString ReserveNoRow = QStringLiteral("[ReserveCustodyStock]");
inline const QString ValidateStock = QStringLiteral("[Validate CustodyStock]");
} // namespace tag

// Who holds a custody item: store, department and employee.
struct CustodyHolder {
    int store = 0;
    Currency firm;
    Currency emp;

    QVariantList key() const
    {
        return {store, QVariant::fromValue(firm), QVariant::fromValue(emp)};
    }
};

// A position of Custody_stock.
struct Position {
    CustodyHolder holder;
    QString item;
    qint32 batch = 0;
    qint32 expiry = 0;

    QVariantList key() const
    {
        QVariantList k = holder.key();
        k << item << batch << expiry;
        return k;
    }
};

class CustodyWork
{
public:
    // Throws db::Error when the session's connection is closed.
    explicit CustodyWork(TTCustody &self);

    TTCustody &self;
    db::Connection &conn;
    engines::PositionBook book;

    bool arabic() const { return self.session().clientIsArabic(); }
    // The custody item's name in the session's language; "" when it does not exist.
    QString itemName(const QString &item);
    // The balance text of a refusal for the custody item.
    QString balanceText(const QString &item, Currency balance);
};

// A department or employee sent as text: a whole number; a store: a whole number within a store
// number's range. Anything else fails the call with rpc::Error before anything runs.
Currency holderNumber(TTCustody &self, const QString &text);
CustodyHolder holderOf(TTCustody &self, const QString &store, const QString &firm,
                       const QString &emp);

// Runs the work of a Boolean custody method: a failed statement stores the tag and the
// database's message in ErrorMsg, writes the error log and answers false; so does a closed
// connection, with its reason.
template <class F>
bool custodyCall(TTCustody &self, const QString &tag, F &&work)
{
    if (!openConnectionOf(self))
        return false;
    try {
        CustodyWork w(self);
        return work(w);
    } catch (const db::Error &e) {
        self.ErrorMsg = tag + QStringLiteral("\r\n") + e.message();
        logFailedStatement(e.message(), tag);
        return false;
    }
}

// Runs a question on the session's connection: a failed statement is logged under `what` and
// the question answers `neutral`, as it does on a closed connection.
using stock::stockLookup;

} // namespace norvane::services::custodystock
