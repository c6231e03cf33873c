#include "server/services/stock/LinePostings.h"

#include "common/remote/StockRecords.h"
#include "server/services/engines/MonthlyLedger.h"
#include "server/services/engines/PostingChecks.h"
#include "server/foundation/kit/ServiceKit.h"
#include "server/services/stock/StockPostings.h"
#include "server/services/stock/StockSql.h"
#include "server/services/stock/StockTexts.h"
#include "server/services/stock/StockWork.h"

namespace norvane::services {

using namespace stock;

namespace {

// What the lines of one call share: the stock work and the item ledger.
struct LineWork {
    // One call is one transaction: positions, ledger months and locks it already holds are
    // not asked for again line after line.
    explicit LineWork(StockWork &w) : stock(w), ledger(w.conn, sql::itemsLedger())
    {
        stock.book.keepWithinTransaction();
        ledger.keepWithinTransaction();
    }

    StockWork &stock;
    engines::MonthlyLedger ledger;
    // Stores and items this call has found to exist.
    QSet<int> stores;
    QSet<QString> items;

    // The line's store, item, dates, unit size and cost as the single-line methods check
    // them; rpc::Error before anything of the line posts.
    template <class Line>
    void check(int store, const Line &l, Currency cost = Currency())
    {
        const engines::PostingChecks checks(stock.conn, stock.arabic());
        if (!stores.contains(store)) {
            checks.store(store);
            stores.insert(store);
        }
        if (!items.contains(l.item)) {
            checks.item(l.item);
            items.insert(l.item);
        }
        checks.expiry(l.expDate);
        checks.date(l.date);
        checks.notNegative(u"Unit_qty", l.unitQty);
        checks.notNegative(u"Cost", cost);
    }

    template <class Line>
    static Position at(int store, const Line &l)
    {
        return {store, l.item, l.batch, l.expDate};
    }
    template <class Line>
    void book(int store, const Line &l, Currency in, Currency out)
    {
        ledger.post({store, l.item}, qint16(l.date / 10000), qint16(l.date / 100 % 100), in, out);
    }
    // Into stock and the month's quantity in.
    template <class Line>
    bool receive(int store, const Line &l, Currency qty, Currency cost = Currency())
    {
        check(store, l, cost);
        if (!receiveAt(stock, at(store, l), qty, l.unit, cost))
            return false;
        book(store, l, qty, Currency());
        return true;
    }
    // Out of stock and the month's quantity out.
    template <class Line>
    bool issue(int store, const Line &l, Currency qty)
    {
        check(store, l);
        if (!issueAt(stock, at(store, l), qty, IssueKind::Remove))
            return false;
        book(store, l, Currency(), qty);
        return true;
    }
    // Reserved in stock (a negative quantity releases) and the month's quantity out.
    template <class Line>
    bool reserve(int store, const Line &l, Currency qty)
    {
        check(store, l);
        if (!issueAt(stock, at(store, l), qty, IssueKind::Reserve))
            return false;
        book(store, l, Currency(), qty);
        return true;
    }
};

// Reads the list, then runs `post` for each line until one is refused. The tag words a failed
// statement as the single-line method does.
template <class Line, class F>
bool postLines(TTStock &self, const QJsonValue &lines, const QString &tag, F &&post)
{
    const QList<Line> list = readList<Line>(self, lines);
    return stockCall(self, tag, [&](StockWork &w) {
        LineWork work(w);
        for (const Line &l : list) {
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
            return (l.qtyIn.isZero() || w.receive(store, l, l.qtyIn))
                   && (l.qtyOut.isZero() || w.issue(store, l, l.qtyOut));
        });
}

} // namespace norvane::services
