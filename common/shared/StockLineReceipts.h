#pragma once
// The receipts of many document lines that one stock call posts: each line's quantity into its
// stock position and into the item ledger's month of its date. They travel as JSON text, one
// array per line: [Item_id, Batch_id, Exp_date, Unit_id, Unit_qty, Qty_in, Cost, Trans_date],
// money as text with '.' so that no value goes through a double.
#include "platform/core/Currency.h"

#include <QList>
#include <QString>

#include <optional>

namespace norvane::shared {

struct StockLineReceipt {
    QString item;
    qint32 batch = 0;
    qint32 expDate = 0;
    qint16 unit = 0;
    Currency unitQty;
    Currency qty; // main units, signed as for DoAddToStock
    Currency cost;
    qint32 date = 0; // yyyymmdd: the ledger month
};

QString FormatStockLineReceipts(const QList<StockLineReceipt> &lines);
// Nothing when the text is not such a list.
std::optional<QList<StockLineReceipt>> ParseStockLineReceipts(const QString &text);

} // namespace norvane::shared
