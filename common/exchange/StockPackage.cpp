/*
 * Turns a stock snapshot into XML and back. Both directions spell the attribute names by hand, so
 * a name changed in one must change in the other. Values are checked by PackageWriter on the way
 * out and by PackageAttributes on the way in.
 */
#include "common/exchange/StockPackage.h"

#include "common/exchange/PackageReader.h"
#include "common/exchange/PackageWriter.h"

namespace norvane::exchange {

namespace {

const QString StockRoot = QStringLiteral("Items_stock");

} // namespace

QString StockPackageXml(const StockPackage &package, QString &error)
{
    // Clearing first lets a caller tell the two empty results apart: no rows leaves `error` empty,
    // a refused value fills it.
    error.clear();
    if (package.rows.isEmpty())
        return QString();
    PackageWriter w;
    w.start(StockRoot);
    w.integer("Store_Id", package.Store_Id);
    for (const PackageStockRow &r : package.rows) {
        w.start(PackageRowName);
        w.integer("Store_Id", r.Store_id);
        w.text("I", r.Item_id);
        w.integer("B", r.Batch_id);
        w.integer("E", r.Exp_date);
        // A missing quantity is written as the empty text, which the reader takes back as no
        // value, so it stays distinct from 0.
        w.nullableMoney("QI", r.Qty_in);
        w.nullableMoney("QO", r.Qty_out);
        w.nullableMoney("QB", r.Qty_book);
        w.end();
    }
    w.end();
    return w.result(error);
}

bool ParseStockPackage(const PackageText &xml, StockPackage &package, QString &error)
{
    const auto element = [&](int depth, const QString &name, PackageAttributes &a) {
        if (depth == 0) {
            package.Store_Id = a.integer("Store_Id");
            return a.ok() ? PackageElement::Take : PackageElement::Refuse;
        }
        if (depth != 1 || name != PackageRowName)
            return PackageElement::Refuse;
        PackageStockRow r;
        r.Store_id = a.integer("Store_Id");
        r.Item_id = a.itemCode("I");
        r.Batch_id = a.integer("B");
        r.Exp_date = a.date("E", true);
        r.Qty_in = a.nullableMoney("QI");
        r.Qty_out = a.nullableMoney("QO");
        r.Qty_book = a.nullableMoney("QB");
        package.rows.append(r);
        // A row with a bad value is already in the list here, but the refusal makes ReadPackage
        // empty the package.
        return a.ok() ? PackageElement::Take : PackageElement::Refuse;
    };
    return ReadPackage(xml, StockRoot, package, element, error);
}

} // namespace norvane::exchange
