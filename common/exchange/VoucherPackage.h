#pragma once
// The voucher package's document: an "ItemTransfer" root with one "Transfer" per voucher header
// and one "R" per line, every value an attribute. Writing and reading it are pure functions; the
// reader checks every value before anything reaches a database, so that a package is refused
// whole when any part of it is malformed.
//
//   VoucherPackage p;
//   QString error;
//   if (!ParseVoucherPackage(xml, p, error)) ...   // error names the element and attribute
#include "common/exchange/PackageText.h"
#include "platform/core/Currency.h"

#include <QList>
#include <QString>

namespace norvane::exchange {

struct VoucherPackageLine {
    qint32 Row_id = 0;
    QString Item_id;
    qint32 Batch_ID = 0;
    qint32 Exp_Date = 0;
    Currency Qty;
    qint32 Unit_id = 0;
    Currency Unit_qty;
    Currency Cost;
    Currency Price;
};

struct VoucherPackageHeader {
    qint32 FromStock = 0;
    qint32 ToStock = 0;
    qint32 Trans_type = 0; // written when known (the voucher package of any type)
    qint32 trans_date = 0;
    QString Remarks;
    qint32 Trans_Id = 0;
    QList<VoucherPackageLine> lines;
};

struct VoucherPackage {
    QList<VoucherPackageHeader> vouchers;
    // The transfer package of the branch downloads carries no "Trans_type".
    bool writeType = true;
};

// The XML text: no declaration, attributes in their fixed order, values escaped as XML needs.
// An empty package gives the empty text.
// A value XML cannot hold refuses the package: the empty text and error (PackageWriter).
QString VoucherPackageXml(const VoucherPackage &package, QString &error);

// Reads a voucher package. False with error on any fault (PackageReader.h) and on a unit
// quantity of 0 or less or a source store that is not positive.
bool ParseVoucherPackage(const PackageText &xml, VoucherPackage &package, QString &error);

} // namespace norvane::exchange
