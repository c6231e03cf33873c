/*
 * Writes the list of stores as XML and reads it back, one row element per store directly under the
 * root. The two functions must agree on every attribute name. The parser's callback only fills the
 * package; the walk, the root's name and the cleanup after a failure belong to ReadPackage.
 */
#include "common/exchange/StoresPackage.h"

#include "common/exchange/PackageReader.h"
#include "common/exchange/PackageWriter.h"

namespace norvane::exchange {

namespace {

const QString StoresRoot = QStringLiteral("Stores");

} // namespace

QString StoresPackageXml(const StoresPackage &package, QString &error)
{
    error.clear();
    // No stores is not an error: the result is empty and so is `error`.
    if (package.stores.isEmpty())
        return QString();
    PackageWriter w;
    w.start(StoresRoot);
    for (const PackageStore &s : package.stores) {
        w.start(PackageRowName);
        w.integer("Store_Id", s.Store_id);
        w.text("Store_name", s.Store_name);
        w.text("Store_namee", s.Store_nameE);
        w.text("Address", s.Address);
        w.text("Phone", s.Phone);
        w.text("Contact", s.Contact);
        w.flag("Is_Main_store", s.Is_Main_store);
        w.flag("Is_Expiry_store", s.Is_Expiry_store);
        w.end();
    }
    w.end();
    return w.result(error);
}

bool ParseStoresPackage(const PackageText &xml, StoresPackage &package, QString &error)
{
    const auto element = [&](int depth, const QString &name, PackageAttributes &a) {
        // The root carries no values here, so its attributes are not looked at.
        if (depth == 0)
            return PackageElement::Take;
        // Refuses an element nested inside a row too, since it arrives at depth 2.
        if (depth != 1 || name != PackageRowName)
            return PackageElement::Refuse;
        PackageStore s;
        s.Store_id = a.integer("Store_Id");
        // The text fields have no form to check, and a missing one reads as empty, whereas the
        // integer and the flags can fail the row.
        s.Store_name = a.text("Store_name");
        s.Store_nameE = a.text("Store_namee");
        s.Address = a.text("Address");
        s.Phone = a.text("Phone");
        s.Contact = a.text("Contact");
        s.Is_Main_store = a.flag("Is_Main_store");
        s.Is_Expiry_store = a.flag("Is_Expiry_store");
        package.stores.append(s);
        return a.ok() ? PackageElement::Take : PackageElement::Refuse;
    };
    return ReadPackage(xml, StoresRoot, package, element, error);
}

} // namespace norvane::exchange
