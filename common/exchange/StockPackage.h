#pragma once
// The stock snapshot package: an "Items_stock" root naming its store in "Store_Id", with one
// "R" per stock row of that store.
#include "common/exchange/PackageText.h"
#include "platform/core/Currency.h"

#include <QList>
#include <QString>

#include <optional>

namespace norvane::exchange {

struct PackageStockRow {
    qint32 Store_id = 0;
    QString Item_id;
    qint32 Batch_id = 0;
    qint32 Exp_date = 0; // 0 without expiry
    std::optional<Currency> Qty_in;
    std::optional<Currency> Qty_out;
    std::optional<Currency> Qty_book;
    bool operator==(const PackageStockRow &) const = default;
};

struct StockPackage {
    qint32 Store_Id = 0;
    QList<PackageStockRow> rows;
    bool operator==(const StockPackage &) const = default;
};

// The XML text; empty without rows.
// A value XML cannot hold refuses the package: the empty text and error (PackageWriter).
QString StockPackageXml(const StockPackage &package, QString &error);

// Reads a stock snapshot package. False with error on any fault (PackageReader.h).
bool ParseStockPackage(const PackageText &xml, StockPackage &package, QString &error);

} // namespace norvane::exchange
