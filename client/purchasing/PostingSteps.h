#pragma once
// The server steps of a purchasing posting, each throwing PostingRefused with the server's text
// when it is refused, so that a posting run by inTransaction() is kept whole or not at all and
// its error is shown only after the rollback.
#include "platform/core/Currency.h"

#include <QString>

#include <functional>
#include <stdexcept>

namespace norvane::purchasing {

class PostingRefused : public std::runtime_error
{
public:
    explicit PostingRefused(const QString &text)
        : std::runtime_error(text.toStdString()), m_text(text)
    {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// Runs steps in the session's transaction: committed when they return, rolled back when they
// throw. Answers the error text, empty on success.
QString inTransaction(const std::function<void()> &steps);

// One statement (or script) through the server's execution service.
void execOrThrow(const QString &sql);
// A main-unit quantity into (negative: out of) the stock of a store, batch and expiry; cost 0
// keeps the item's stored unit cost.
void addToStockOrThrow(int storeId, const QString &itemId, int batchId, int expDate, int unitId,
                       Currency unitQty, Currency qty, Currency cost);
// The in and out quantities of the item ledger month of the date.
void updateItemLedger(int storeId, const QString &itemId, int date, Currency qtyIn,
                      Currency qtyOut);
// The credit (and debit) of a vendor in the month of the date, as a new posting.
void creditVendorOrThrow(int vendorId, int date, Currency debits, Currency credits);

} // namespace norvane::purchasing
