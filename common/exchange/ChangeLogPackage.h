#pragma once
// The change-log packages: the item change log ("Item_Log_Changes_Export") and one store's stock
// change log ("Item_Stock_Log_Changes_Export", naming the store in "Store_Id"), one "R" per log
// row with its position and the statement that repeats the change, carried unchanged.
#include "common/exchange/PackageText.h"
#include <QList>
#include <QString>

namespace norvane::exchange {

struct PackageLogRow {
    qint32 P_Id = 0;
    QString SQL_Batch;
    bool operator==(const PackageLogRow &) const = default;
};

struct ItemLogPackage {
    QList<PackageLogRow> rows;
    bool operator==(const ItemLogPackage &) const = default;
};

struct StockLogPackage {
    qint32 Store_Id = 0;
    QList<PackageLogRow> rows;
    bool operator==(const StockLogPackage &) const = default;
};

// The XML texts; empty without rows.
// A value XML cannot hold refuses the package: the empty text and error (PackageWriter).
QString ItemLogPackageXml(const ItemLogPackage &package, QString &error);
QString StockLogPackageXml(const StockLogPackage &package, QString &error);

// Read a change-log package. False with error on any fault (PackageReader.h).
bool ParseItemLogPackage(const PackageText &xml, ItemLogPackage &package, QString &error);
bool ParseStockLogPackage(const PackageText &xml, StockLogPackage &package, QString &error);

} // namespace norvane::exchange
