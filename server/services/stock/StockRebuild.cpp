/*
 * Repairs stock data and rebuilds stock and ledger rows from document lines inside one
 * transaction. The public calls fetch the stock connection, and the recalculation wraps the
 * client's callback in a progress object that the steps share. Control runs from repairs that
 * touch the lines, through an optional temporary table of problem items, to the set-based passes.
 * That order matters, because the problem items are picked from lines already repaired. Database
 * errors travel up as exceptions and become a false answer only in the outermost call.
 */
#include "server/services/stock/StockRebuild.h"

#include "common/shared/SharedTypes.h"
#include "platform/db/ClientRules.h"
#include "server/foundation/kit/ServiceKit.h"
#include "server/services/stock/CallbackProgress.h"
#include "server/services/stock/RebuildPasses.h"
#include "server/services/stock/RebuildSql.h"
#include "server/services/stock/StockSql.h"
#include "server/services/stock/StockTexts.h"
#include "server/services/stock/StockWork.h"

namespace norvane::services {

using namespace stock;

namespace {

// The items a problem-only rebuild works on, on the session's connection.
const QString Scope = QStringLiteral("nv_rb_scope");

// The preparation's steps after "Reset:": 7 unit refreshes, 4 orphan steps, 2 zeroings and 7
// NULL fixes.
constexpr int PreparationSteps = 20;
constexpr int ZeroAndNullSteps = 9;

// Missing rows; a failure is logged and leaves the rows made until then.
void fixMissed(db::Connection &conn)
{
    // The text ends here: neither caller learns of a failure, and a rebuild goes on to its next
    // step.
    QString error;
    attempt(conn, error, sql::FixMissedItems, [&] { conn.exec(sql::FixMissedItems); });
}

// The lines' unit sizes, then lines without a header: 11 steps.
void repairLines(db::Connection &conn, CallbackProgress &progress)
{
    const db::Dialect dialect(conn.engine());
    const QStringList tables = sql::unitSizeTables();
    // The last argument is true for the first two tables only, so the order of unitSizeTables()
    // matters.
    for (qsizetype i = 0; i < tables.size(); ++i) {
        conn.exec(sql::unitRefresh(dialect, tables.at(i), i < 2));
        progress.update();
    }
    const QList<QPair<QString, QString>> documents = {
        {QStringLiteral("Trans_POS_b"), QStringLiteral("Trans_POS_a")},
        {QStringLiteral("Trans_b"), QStringLiteral("Trans_a")}};
    for (const auto &[lines, header] : documents) {
        // Both updates are sent whether or not orphans exist, so two pairs always give 4 steps,
        // which with 7 unit refreshes make 11.
        const bool any = conn.query(sql::orphanCount(lines, header)).integer(0, 0) > 0;
        progress.update();
        if (any)
            conn.exec(sql::orphanDelete(lines, header));
        progress.update();
    }
}

// Answers true or throws, never false; leaving before a commit keeps none of the work.
bool rebuild(db::Connection &conn, bool problemsOnly, CallbackProgress &progress)
{
    // The server's own statements: temporary tables and their indexes included.
    const db::ServerAuthorityScope own(conn);
    db::Transaction whole(conn);
    fixMissed(conn);
    progress.reset(PreparationSteps + 1);
    repairLines(conn, progress);

    QString scope;
    // A temporary table outlives a call on the same connection, so a leftover of this name has to
    // go before the scope is built.
    conn.exec(QStringLiteral("DROP TABLE IF EXISTS ") + Scope);
    if (problemsOnly) {
        conn.exec(sql::problemScope(db::Dialect(conn.engine()), Scope));
        if (conn.query(QStringLiteral("SELECT COUNT(*) FROM ") + Scope).integer(0, 0) == 0) {
            // Nothing to rebuild: the bar completes and no pass follows.
            conn.exec(QStringLiteral("DROP TABLE ") + Scope);
            // With 11 steps already reported, these 9 bring the total to the same 20 that a run
            // with passes reaches.
            for (int i = 0; i < ZeroAndNullSteps; ++i)
                progress.update();
            // The repairs made so far are kept even though no item needed a rebuild.
            whole.commit();
            return true;
        }
        scope = Scope;
    }
    {
        // An empty scope means all items. The block ends the passes object before the scope table
        // it works with is dropped.
        RebuildPasses passes(conn, sql::itemRebuild(), scope);
        passes.zero([&] { progress.update(); });
        // These statements take no scope, so they are the same in both modes.
        for (const QString &fix : sql::nullFixes()) {
            conn.exec(fix);
            progress.update();
        }
        const RebuildPasses::Counts counts = passes.group();
        {
            // Each pass reports against its own group count, and the braces end one report before
            // the next begins.
            CallbackProgress::Pass pass(progress, counts.transfers,
                                        RebuildPasses::steps(Flow::TransferIn));
            passes.receive(Flow::TransferIn, [&] { pass.step(); });
        }
        {
            CallbackProgress::Pass pass(progress, counts.receipts,
                                        RebuildPasses::steps(Flow::Receipt));
            passes.receive(Flow::Receipt, [&] { pass.step(); });
        }
        CallbackProgress::Pass pass(progress, counts.issues, RebuildPasses::steps(Flow::Issue));
        passes.issue([&] { pass.step(); });
    }
    if (!scope.isEmpty())
        conn.exec(QStringLiteral("DROP TABLE ") + Scope);
    whole.commit();
    return true;
}

} // namespace

void FixMissedITemInItemsStock(TTStock &self)
{
    if (db::Connection *conn = stockConnection(self))
        fixMissed(*conn);
}

QString GetItemsStockProblem(TTStock &self)
{
    return stockLookup(
        self, QStringLiteral("GetItemsStockProblem"), QString(), [](db::Connection &conn) {
            const db::Dialect dialect(conn.engine());
            const db::Result r = conn.query(sql::problemItems(dialect));
            QString list;
            for (qsizetype row = 0; row < r.rowCount(); ++row) {
                // The first code gets a leading blank and later ones a comma, each with a trailing
                // blank, so a single A gives " 'A' ".
                list += (row == 0 ? QStringLiteral(" ") : QStringLiteral(", "))
                        + dialect.quoteLiteral(r.text(row, 0)) + QStringLiteral(" ");
            }
            return list;
        });
}

bool RecalcItemsStock(TTStock &self, bool ItemsWithProbOnly, const rpc::Callback &pCallBack)
{
    db::Connection *conn = stockConnection(self);
    if (!conn)
        return false;
    CallbackProgress progress(pCallBack);
    // Only db::Error is turned into an answer; other exceptions pass through. The transaction has
    // already unwound when the handler logs.
    try {
        return rebuild(*conn, ItemsWithProbOnly, progress);
    } catch (const db::Error &e) {
        // The passes work on whole sets: no single group to name.
        shared::WriteDailyLog(QStringLiteral("Store_Id:Item_Id:Year:Month:Stock_In:Stock_out:")
                              + e.message());
        logFailedStatement(e.message(), QStringLiteral("RecalcItemsStock"));
        self.ErrorMsg = FailedToFix;
        return false;
    }
}

bool RecalcItemStockAndLedger(TTStock &self, bool OnlyWithProb, const rpc::Callback &pCallBack)
{
    return RecalcItemsStock(self, OnlyWithProb, pCallBack);
}

} // namespace norvane::services
