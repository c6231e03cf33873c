/*
 * Turns a lacking request into XML text and back. The writer closes the request element before the
 * lines, which makes both direct children of the root. The parser hands ReadPackage a callback
 * that decides on an element from its depth and name and fills the caller's package as it goes.
 * Two locals carry the state of a parse: whether the request was seen, and which child of the root
 * was opened last.
 */
#include "common/exchange/LackingPackage.h"

#include "common/exchange/PackageReader.h"
#include "common/exchange/PackageWriter.h"

namespace norvane::exchange {

namespace {

const QString LackingRoot = QStringLiteral("LackingRequest");
const QString RequestName = QStringLiteral("ItemLacking");

} // namespace

QString LackingPackageXml(const LackingPackage &package, QString &error)
{
    error.clear();
    // The text and error are both empty here; a refusal by the writer differs from this by its
    // error.
    if (package.lines.isEmpty())
        return QString();
    PackageWriter w;
    w.start(LackingRoot);
    w.start(RequestName);
    w.text("UserName", package.UserName);
    w.integer("StoreId", package.StoreId);
    w.integer("Trans_type", package.Trans_type);
    w.integer("Trans_Id", package.Trans_Id);
    w.integer("Trans_date", package.Trans_date);
    w.end();
    for (const PackageLackingLine &l : package.lines) {
        w.start(PackageRowName);
        w.integer("Row_id", l.Row_id);
        w.text("Item_id", l.Item_id);
        w.nullableMoney("Qty", l.Qty);
        w.nullableInteger("Unit_id", l.Unit_id, QString());
        w.nullableMoney("Unit_qty", l.Unit_qty);
        // None becomes zero in these two fields, so it reads back as 0 and not as none.
        w.money("CurrentItemQty", l.CurrentItemQty.value_or(Currency()));
        w.money("LastMonthSoldItemQty", l.LastMonthSoldItemQty.value_or(Currency()));
        w.end();
    }
    w.end();
    return w.result(error);
}

bool ParseLackingPackage(const PackageText &xml, LackingPackage &package, QString &error)
{
    bool requestSeen = false;
    QString top; // the child of the root being read
    const auto element = [&](int depth, const QString &name, PackageAttributes &a) {
        if (depth == 0)
            return PackageElement::Take;
        if (depth == 1)
            top = name;
        // A second request fails the requestSeen test, fits no branch below and ends in the final
        // Refuse. Order is not checked: a line standing before the request is taken too.
        if (depth == 1 && name == RequestName && !requestSeen) {
            requestSeen = true;
            package.UserName = a.text("UserName");
            package.StoreId = a.integer("StoreId");
            package.Trans_type = a.integer("Trans_type");
            package.Trans_Id = a.integer("Trans_Id");
            package.Trans_date = a.date("Trans_date", false);
            return a.ok() ? PackageElement::Take : PackageElement::Refuse;
        }
        if (depth == 1 && name == PackageRowName) {
            PackageLackingLine l;
            l.Row_id = a.integer("Row_id");
            l.Item_id = a.itemCode("Item_id");
            l.Qty = a.nullableMoney("Qty");
            l.Unit_id = a.nullableInteger("Unit_id", std::nullopt);
            l.Unit_qty = a.nullableMoney("Unit_qty");
            l.CurrentItemQty = a.money("CurrentItemQty");
            l.LastMonthSoldItemQty = a.money("LastMonthSoldItemQty");
            package.lines.append(l);
            return a.ok() ? PackageElement::Take : PackageElement::Refuse;
        }
        // Rows nested in the request are not its lines.
        if (depth == 2 && top == RequestName && name == PackageRowName)
            return PackageElement::PassOver;
        return PackageElement::Refuse;
    };
    if (!ReadPackage(xml, LackingRoot, package, element, error))
        return false;
    // The document itself read well by now, so package may hold lines; it is emptied before the
    // false return.
    if (!requestSeen) {
        error = QStringLiteral("The package holds no <%1>.").arg(RequestName);
        package = {};
        return false;
    }
    return true;
}

} // namespace norvane::exchange
