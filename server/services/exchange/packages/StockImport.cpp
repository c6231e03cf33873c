/*
 * Replaces the stock rows of one store with an uploaded snapshot. ImportStockSnapshot() gives one
 * run a read step, readSnapshot(), and an apply step that deletes and inserts, with the parsed
 * package shared between them. The checks belong to the read step because a snapshot refused there
 * leaves the old stock untouched.
 */
#include "common/exchange/StockPackage.h"
#include "server/services/exchange/packages/PackageImportRun.h"
#include "server/services/exchange/packages/PackageRoutines.h"

namespace norvane::exchange {

namespace {

// A snapshot replaces the stock of one store: the root's, which every row must name, and the
// store of the call that uploads it.
bool readSnapshot(const PackageText &xml, std::optional<qint16> callStore, StockPackage &package,
                  QString &error)
{
    if (!ParseStockPackage(xml, package, error))
        return false;
    // The first failing test gives the message, and without a callStore the second test is
    // skipped. A snapshot without rows is refused because applying it would delete the store's
    // stock and insert nothing.
    if (package.Store_Id < 1)
        error = QStringLiteral("The snapshot names no store (%1).").arg(package.Store_Id);
    else if (callStore && package.Store_Id != *callStore)
        error = QStringLiteral("The snapshot of store %1 is not of store %2, which the upload "
                               "names.")
                    .arg(package.Store_Id)
                    .arg(*callStore);
    else if (package.rows.isEmpty())
        error = QStringLiteral("The snapshot of store %1 holds no rows.").arg(package.Store_Id);
    // The insert binds the root's store for each row, so a row of store 3 in a snapshot of store 5
    // would be booked to store 5. One such row refuses the whole document.
    for (const PackageStockRow &r : std::as_const(package.rows))
        if (error.isEmpty() && r.Store_id != package.Store_Id)
            error = QStringLiteral("A row of store %1 in the snapshot of store %2.")
                        .arg(r.Store_id)
                        .arg(package.Store_Id);
    return error.isEmpty();
}

} // namespace

bool ImportStockSnapshot(TImportVoucher &imp, const PackageText &XmlStr)
{
    PackageImportRun run(imp, QStringLiteral("ItemsStock_Import_Rec_gen ("),
                         QStringLiteral(") error :"));
    StockPackage package;
    const auto apply = [&] {
        const qint32 store = package.Store_Id;
        // Deleting first also removes the items and batches that the snapshot no longer lists.
        run.exec(QStringLiteral("Delete from Items_stock where Store_Id=?"), {store});
        for (const PackageStockRow &r : std::as_const(package.rows))
            run.exec(QStringLiteral("Insert into Items_stock( Store_id ,Item_id ,Batch_id ,"
                                    "Exp_date,Qty_in,Qty_out,Qty_book) values (?,?,?,?,?,?,?)"),
                     {store, r.Item_id, r.Batch_id, r.Exp_date, boundMoney(r.Qty_in),
                      boundMoney(r.Qty_out), boundMoney(r.Qty_book)});
    };
    const auto read = [&](QString &error) {
        return readSnapshot(XmlStr, imp.Store, package, error);
    };
    return run.run(XmlStr, read, apply);
}

} // namespace norvane::exchange
