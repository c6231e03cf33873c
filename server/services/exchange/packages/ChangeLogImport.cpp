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
    return run.run(
        XmlStr, [&](QString &error) { return ParseStockLogPackage(XmlStr, package, error); },
        [&] { runStatements(run, package.rows); });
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
