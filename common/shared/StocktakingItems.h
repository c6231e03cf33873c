#pragma once
// The stock facts a stocktaking sheet needs of many items at once, asked of the stock service in
// one call: per key (item, unit, batch, expiry) the book quantity, the book minus the sheet's
// counted quantity, and the purchase and sales prices of the unit and batch. Keys travel as
// JSON text, one array per key: [Item_id, Unit_id, Batch_id, Exp_date]; answers in the keys'
// order as [Qty_Stock, Qty, PurchPrice, SalesPrice], money as text with '.' so that no value
// goes through a double.
#include "platform/core/Currency.h"

#include <QList>
#include <QString>

#include <optional>

namespace norvane::shared {

struct StocktakingItemKey {
    QString item;
    qint16 unit = 0;
    qint32 batch = 0;
    qint32 expDate = 0;
};

struct StocktakingItemData {
    Currency qtyStock;   // the book quantity
    Currency qty;        // the book quantity minus the sheet's counted quantity
    Currency purchPrice; // of the batch, else of the unit
    Currency salesPrice;

    bool operator==(const StocktakingItemData &) const = default;
};

QString FormatStocktakingItemKeys(const QList<StocktakingItemKey> &keys);
// Nothing when the text is not such a list.
std::optional<QList<StocktakingItemKey>> ParseStocktakingItemKeys(const QString &text);

QString FormatStocktakingItemData(const QList<StocktakingItemData> &answers);
std::optional<QList<StocktakingItemData>> ParseStocktakingItemData(const QString &text);

} // namespace norvane::shared
