#pragma once
// The stores package: a "Stores" root with one "R" per store, its flags "-1" or "0".
#include "common/exchange/PackageText.h"
#include <QList>
#include <QString>

namespace norvane::exchange {

struct PackageStore {
    qint32 Store_id = 0;
    QString Store_name;
    QString Store_nameE;
    QString Address;
    QString Phone;
    QString Contact;
    bool Is_Main_store = false;
    bool Is_Expiry_store = false;
    bool operator==(const PackageStore &) const = default;
};

struct StoresPackage {
    QList<PackageStore> stores;
    bool operator==(const StoresPackage &) const = default;
};

// The XML text; empty without stores.
// A value XML cannot hold refuses the package: the empty text and error (PackageWriter).
QString StoresPackageXml(const StoresPackage &package, QString &error);

// Reads a stores package. False with error on any fault (PackageReader.h).
bool ParseStoresPackage(const PackageText &xml, StoresPackage &package, QString &error);

} // namespace norvane::exchange
