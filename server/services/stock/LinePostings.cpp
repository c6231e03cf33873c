/*
 * Posts lists of document lines to stock, one line after another through a single LineWork. The
 * public calls differ in their line type, their tag and the LineWork steps they run for a line;
 * postLines does the rest. Store numbers and the list are read before stockCall starts the work,
 * and the first refused line ends the loop.
 */
#include "server/services/stock/LinePostings.h"
#include "server/services/stock/LineWork.h"

#include "common/remote/StockRecords.h"
#include "server/foundation/kit/ServiceKit.h"
#include "server/services/stock/StockPostings.h"
#include "server/services/stock/StockSql.h"
#include "server/services/stock/StockTexts.h"
#include "server/services/stock/StockWork.h"

namespace norvane::services {

using namespace stock;

namespace {

// Reads the list, then runs `post` for each line until one is refused. The tag words a failed
// statement as the single-line method does.
template <class Line, class F>
bool postLines(TTStock &self, const QJsonValue &lines, const QString &tag, F &&post)
{
    const QList<Line> list = readList<Line>(self, lines);
    return stockCall(self, tag, [&](StockWork &w) {
        LineWork work(w);
        for (const Line &l : list) {
            // Lines ahead of the refused one have already been posted, so the false answer must
            // reach the caller for them to be undone. An empty list posts nothing and answers
            // true.
            if (!post(work, l))
                return false;
        }
        return true;
    });
}

} // namespace

bool DoAddLinesToStock(TTStock &self, const QString &Store_id, const QJsonValue &Lines)
{
    const int store = storeNumber(self, Store_id);
    return postLines<remote::StockLine>(self, Lines, tag::AddToStock,
                                        [&](LineWork &w, const remote::StockLine &l) {
                                            // The line's cost is passed on here only; transfers
                                            // and adjustments receive without one.
                                            return w.receive(store, l, l.qty, l.cost);
                                        });
}

bool DoRemoveLinesFromStock(TTStock &self, const QString &Store_id, const QJsonValue &Lines)
{
    const int store = storeNumber(self, Store_id);
    return postLines<remote::StockLine>(
        self, Lines, tag::OutFromStockBalance,
        [&](LineWork &w, const remote::StockLine &l) { return w.issue(store, l, l.qty); });
}

bool DoReserveLines(TTStock &self, const QString &Store_id, const QJsonValue &Lines)
{
    const int store = storeNumber(self, Store_id);
    return postLines<remote::StockLine>(
        self, Lines, tag::ReserveStock,
        [&](LineWork &w, const remote::StockLine &l) { return w.reserve(store, l, l.qty); });
}

bool DoMoveLines(TTStock &self, const QString &FromStore, const QString &ToStore,
                 const QJsonValue &Lines)
{
    const int from = storeNumber(self, FromStore);
    const int to = storeNumber(self, ToStore);
    return postLines<remote::StockLine>(
        self, Lines, tag::OutFromStockBalance, [&](LineWork &w, const remote::StockLine &l) {
            // Quantities keep their sign: for -5 the receiving store gives up 5 first, then the
            // sending store gets them back. A refused first half skips the second.
            if (l.qty < Currency())
                return w.receive(to, l, l.qty) && w.issue(from, l, l.qty);
            return w.issue(from, l, l.qty) && w.receive(to, l, l.qty);
        });
}

bool DoAdjustLines(TTStock &self, const QString &Store_id, const QJsonValue &Lines)
{
    const int store = storeNumber(self, Store_id);
    return postLines<remote::StockAdjustment>(
        self, Lines, tag::AddToStock, [&](LineWork &w, const remote::StockAdjustment &l) {
            // A zero quantity counts as done, so a line with both at 0 succeeds without posting.
            // Receiving first lets the issue draw on what the same line brought in.
            return (l.qtyIn.isZero() || w.receive(store, l, l.qtyIn))
                   && (l.qtyOut.isZero() || w.issue(store, l, l.qtyOut));
        });
}

} // namespace norvane::services
