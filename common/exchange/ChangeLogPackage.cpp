/*
 * Turns the item change log and one store's stock change log into XML and back. Both directions
 * share one helper for the two logs, and the public functions supply what differs: the root's
 * name, the attribute that carries the log position, and the store number on the stock log's root.
 * When reading, the callback is handed each element with its depth and appends the rows straight
 * to the caller's package.
 */
#include "common/exchange/ChangeLogPackage.h"

#include "common/exchange/PackageReader.h"
#include "common/exchange/PackageWriter.h"

#include <optional>

namespace norvane::exchange {

namespace {

const QString ItemLogRoot = QStringLiteral("Item_Log_Changes_Export");
const QString StockLogRoot = QStringLiteral("Item_Stock_Log_Changes_Export");

// The document of either log; `store` is the stock log's root attribute. `position` names the
// attribute of the log position.
QString logXml(const QString &root, std::optional<qint32> store, const char *position,
               const QList<PackageLogRow> &rows, QString &error)
{
    // Cleared first, so an empty text with an empty error means there were no rows, and an empty
    // text with an error means the writing failed.
    error.clear();
    if (rows.isEmpty())
        return QString();
    PackageWriter w;
    w.start(root);
    // Tests whether a store was given, not its value, so store 0 is still written.
    if (store)
        w.integer("Store_Id", *store);
    for (const PackageLogRow &r : rows) {
        w.start(PackageRowName);
        w.integer(position, r.P_Id);
        w.text("SQL_Batch", r.SQL_Batch);
        w.end();
    }
    w.end();
    return w.result(error);
}

PackageElement readRow(const QString &name, PackageAttributes &a, const char *position,
                       QList<PackageLogRow> &rows)
{
    if (name != PackageRowName)
        return PackageElement::Refuse;
    rows.append({a.integer(position), a.text("SQL_Batch")});
    // Asked once after both attributes are read, so one test covers a fault in either.
    return a.ok() ? PackageElement::Take : PackageElement::Refuse;
}

} // namespace

QString ItemLogPackageXml(const ItemLogPackage &package, QString &error)
{
    return logXml(ItemLogRoot, std::nullopt, "R_P_ID", package.rows, error);
}

QString StockLogPackageXml(const StockLogPackage &package, QString &error)
{
    return logXml(StockLogRoot, package.Store_Id, "P_ID", package.rows, error);
}

bool ParseItemLogPackage(const PackageText &xml, ItemLogPackage &package, QString &error)
{
    const auto element = [&](int depth, const QString &name, PackageAttributes &a) {
        if (depth == 0)
            return PackageElement::Take;
        // Rows lie directly under the root; an element inside a row is refused.
        if (depth != 1)
            return PackageElement::Refuse;
        return readRow(name, a, "R_P_ID", package.rows);
    };
    return ReadPackage(xml, ItemLogRoot, package, element, error);
}

bool ParseStockLogPackage(const PackageText &xml, StockLogPackage &package, QString &error)
{
    const auto element = [&](int depth, const QString &name, PackageAttributes &a) {
        // The store number belongs to the root, so a fault in it refuses the package before a row
        // is taken.
        if (depth == 0) {
            package.Store_Id = a.integer("Store_Id");
            return a.ok() ? PackageElement::Take : PackageElement::Refuse;
        }
        if (depth != 1)
            return PackageElement::Refuse;
        return readRow(name, a, "P_ID", package.rows);
    };
    return ReadPackage(xml, StockLogRoot, package, element, error);
}

} // namespace norvane::exchange
