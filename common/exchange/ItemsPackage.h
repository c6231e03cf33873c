#pragma once
// The item master package: an "ItemsData" root with eight children in a fixed order, one per
// table, each naming its table in "TN" and, all but the units, its row count in "RN"; every row
// is an "R" below its table. Readers go by "TN", not by the element's name, pass over a table
// they do not know and take no more rows of a table than its "RN" says.
//
//   ItemsPackage p;
//   QString error;
//   if (!ParseItemsPackage(xml, p, error)) ...   // error names the element and attribute
#include "common/exchange/PackageText.h"
#include "platform/core/Currency.h"

#include <QList>
#include <QString>

#include <optional>

namespace norvane::exchange {

// A row of LUnit: the unit id is that table's Item_id.
struct PackageUnit {
    qint32 Item_id = 0;
    QString Name_a;
    QString Name_e;
    bool operator==(const PackageUnit &) const = default;
};

struct PackageGroup {
    qint32 Group_id = 0;
    QString Group_name;
    QString Group_name_e;
    std::optional<qint32> Parent_id; // none for a top group
    bool operator==(const PackageGroup &) const = default;
};

struct PackageItem {
    QString Item_id;
    QString Name_a;
    QString Name_e;
    std::optional<qint32> Group_id;
    qint32 Unit_id = 0;
    bool Use_date = false;
    bool Is_asm = false;
    bool Can_buy = false;
    bool Can_sell = false;
    std::optional<qint32> Country_Of_Origin_id;
    bool operator==(const PackageItem &) const = default;
};

struct PackageBarcode {
    QString Item_id;
    QString BarCode;
    bool operator==(const PackageBarcode &) const = default;
};

struct PackageItemUnit {
    QString Item_id;
    qint32 Unit_id = 0;
    std::optional<Currency> Qty; // main-unit quantity of the unit
    std::optional<Currency> Cost;
    std::optional<Currency> Price;
    bool operator==(const PackageItemUnit &) const = default;
};

struct PackageItemPrice {
    QString Item_id;
    qint32 Unit_id = 0;
    qint32 Batch_ID = 0;
    qint32 Exp_Date = 0;
    std::optional<Currency> Purch_Price;
    std::optional<Currency> Sales_Price;
    bool operator==(const PackageItemPrice &) const = default;
};

// A component of an assembled item.
struct PackageItemAsm {
    QString Item_id;
    QString Asm_id;
    std::optional<Currency> Qty;
    bool operator==(const PackageItemAsm &) const = default;
};

// An alternative of an item.
struct PackageItemAlter {
    QString Item_id;
    QString Alter_id;
    QString Remarks;
    bool operator==(const PackageItemAlter &) const = default;
};

struct ItemsPackage {
    QList<PackageUnit> units;
    QList<PackageGroup> groups;
    QList<PackageItem> items;
    QList<PackageBarcode> barcodes;
    QList<PackageItemUnit> itemUnits;
    QList<PackageItemPrice> prices;
    QList<PackageItemAsm> components;
    QList<PackageItemAlter> alternatives;
    bool operator==(const ItemsPackage &) const = default;
};

// The XML text, the eight tables always present in their order. A missing group, parent group
// or country is written "Null". Without units the text is empty: there is no package.
// A value XML cannot hold refuses the package: the empty text and error (PackageWriter).
QString ItemsPackageXml(const ItemsPackage &package, QString &error);

// Reads an item master package. False with error on any fault (PackageReader.h), on an "RN"
// that is not a count and on a table holding fewer rows than its "RN". An empty group or parent
// group reads as 0, an empty country as none.
bool ParseItemsPackage(const PackageText &xml, ItemsPackage &package, QString &error);

} // namespace norvane::exchange
