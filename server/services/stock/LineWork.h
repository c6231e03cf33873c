#pragma once
// The work a call shares over the document lines it posts: the stock positions and the item
// ledger of one transaction, and the stores and items the call has found to exist. A line
// moves into or out of its position and into its month's quantity in or out, after the
// checks the single-line methods make (store, item, dates, unit size, cost). The bulk line
// methods and the sales invoice's line methods post through it.
#include "common/remote/StockRecords.h"
#include "server/services/engines/MonthlyLedger.h"
#include "server/services/engines/PostingChecks.h"
#include "server/services/stock/StockPostings.h"
#include "server/services/stock/StockSql.h"
#include "server/services/stock/StockWork.h"

#include <QSet>
#include <QString>

namespace norvane::services::stock {

// A line's movement for the line work: qty (main units) of a position, in the month of date.
inline remote::StockLine lineMovement(const Position &at, qint16 unit, Currency unitQty,
                                      Currency qty, qint32 date)
{
    remote::StockLine l;
    l.item = at.item;
    l.batch = at.batch;
    l.expDate = at.expiry;
    l.unit = unit;
    l.unitQty = unitQty;
    l.qty = qty;
    l.date = date;
    return l;
}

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
            if (!stock.itemExists(l.item))
                checks.item(l.item); // throws the refusal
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

} // namespace norvane::services::stock
