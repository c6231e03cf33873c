#pragma once
// The lacking request package: a "LackingRequest" root whose first child "ItemLacking" names the
// request (user, store, type, number, date), followed by one "R" per line as further children of
// the root. Rows found inside "ItemLacking" are not lines of the request.
#include "common/exchange/PackageText.h"
#include "platform/core/Currency.h"

#include <QList>
#include <QString>

#include <optional>

namespace norvane::exchange {

struct PackageLackingLine {
    qint32 Row_id = 0;
    QString Item_id;
    std::optional<Currency> Qty;
    std::optional<qint32> Unit_id;
    std::optional<Currency> Unit_qty;
    std::optional<Currency> CurrentItemQty;       // written "0" when none
    std::optional<Currency> LastMonthSoldItemQty; // written "0" when none
    bool operator==(const PackageLackingLine &) const = default;
};

struct LackingPackage {
    QString UserName;
    qint32 StoreId = 0;
    qint32 Trans_type = 0;
    qint32 Trans_Id = 0;
    qint32 Trans_date = 0;
    QList<PackageLackingLine> lines;
    bool operator==(const LackingPackage &) const = default;
};

// The XML text; empty without lines.
// A value XML cannot hold refuses the package: the empty text and error (PackageWriter).
QString LackingPackageXml(const LackingPackage &package, QString &error);

// Reads a lacking request package. False with error on any fault (PackageReader.h) and when
// "ItemLacking" is missing or given twice.
bool ParseLackingPackage(const PackageText &xml, LackingPackage &package, QString &error);

} // namespace norvane::exchange
