#include "common/exchange/ChangeLogPackage.h"
#include "server/services/exchange/BranchBatch.h"
#include "server/services/exchange/packages/PackageImportRun.h"
#include "server/services/exchange/packages/PackageRoutines.h"
#include "server/services/exchange/packages/WriteOption.h"

namespace norvane::exchange {

namespace {

// Runs the log's statements in order; only what RunBranchBatch allows runs, and a refused
// statement fails the import.
void runStatements(PackageImportRun &run, const QList<PackageLogRow> &rows)
{
    for (const PackageLogRow &r : rows) {
        run.built(r.SQL_Batch);
        RunBranchBatch(run.conn(), r.SQL_Batch);
    }
}

} // namespace

bool ImportStockLogChanges(TImportVoucher &imp, const PackageText &XmlStr)
{
    PackageImportRun run(imp, QStringLiteral("Items_Stock_Log_Changes_Import ("),
                         QStringLiteral(")Error:"));
    StockLogPackage package;
    // The log of one store: the one the upload names, and its statements change that store's
    // stock only.
    const auto read = [&](QString &error) {
        if (!ParseStockLogPackage(XmlStr, package, error))
            return false;
        if (imp.Store && package.Store_Id != *imp.Store)
            error = QStringLiteral("The stock log of store %1 is not of store %2, which the"
                                   " upload names.")
                        .arg(package.Store_Id)
                        .arg(*imp.Store);
        return error.isEmpty();
    };
    return run.run(XmlStr, read, [&] {
        runStatements(run, package.rows);
        for (const qint64 store : run.conn().touchedKeys(QStringLiteral("items_stock")))
            if (store != package.Store_Id)
                throw db::Error(QStringLiteral("The stock log of store %1 changes the stock of"
                                               " store %2.")
                                    .arg(package.Store_Id)
                                    .arg(store));
    });
}

bool ImportItemLogChanges(TImportVoucher &imp, const PackageText &XmlStr)
{
    PackageImportRun run(imp, QStringLiteral("Item_Log_Changes_Import ("),
                         QStringLiteral(")Error:"));
    ItemLogPackage package;
    return run.run(
        XmlStr, [&](QString &error) { return ParseItemLogPackage(XmlStr, package, error); },
        [&] {
            if (package.rows.isEmpty())
                return;
            runStatements(run, package.rows);
            // The position goes with the statements: a package that fails is applied again.
            const QString position = QString::number(package.rows.last().P_Id);
            run.built(QStringLiteral("WriteOption(Items_Log_P_ID, %1, -1)").arg(position));
            WriteOption(run.conn(), QStringLiteral("Items_Log_P_ID"), position, -1);
        });
}

} // namespace norvane::exchange
