#pragma once
// Reading and writing the price row of an item or custody item, for the stock and custody
// services: a failed read leaves the outputs, a failed write is logged and undoes the call's
// writes.
#include "platform/core/Currency.h"
#include "server/services/stock/StockWork.h"

#include <QString>
#include <QVariantList>

namespace norvane::services::stock {

// Prices of one query's first row into the outputs (0 and 0 without a row); false on a failure,
// the outputs unchanged.
template <class Service>
bool readPrices(Service &self, const QString &what, const QString &sql, const QVariantList &params,
                Currency &purchase, Currency &sales)
{
    return stockLookup(self, what, false, [&](db::Connection &conn) {
        const db::Result r = conn.guardedQuery(sql, params);
        purchase = r.isEmpty() ? Currency() : r.money(0, 0);
        sales = r.isEmpty() ? Currency() : r.money(0, 1);
        return true;
    });
}

// Runs the statement that writes a price row with the key, then the purchase and sales prices.
template <class Service>
void savePrices(Service &self, const QString &what, const QString &statement,
                const QVariantList &key, Currency purchase, Currency sales)
{
    const bool saved = stockLookup(self, what, false, [&](db::Connection &conn) {
        QVariantList params = key;
        params << QVariant::fromValue(purchase) << QVariant::fromValue(sales);
        conn.exec(statement, params);
        return true;
    });
    if (!saved)
        self.session().abortWrites();
}

} // namespace norvane::services::stock
