/*
 * Answers questions about custody balances, consumption and prices, saves prices, rescales lines
 * to a new unit size and finds stock rows that disagree with their lines. Balance questions share
 * balanceInStore, and price calls go through the stock service's helpers with custody statements.
 * Most questions fall back to a zero when a statement fails, whereas the stock problem list
 * throws, because an empty list already means that nothing is wrong.
 */
#include "server/services/custody/CustodyQueries.h"

#include "common/settings/SetupRecord.h"
#include "platform/core/Clock.h"
#include "platform/db/Dialect.h"
#include "platform/rpc/Value.h"
#include "server/services/custody/CustodyStockSql.h"
#include "server/services/custody/CustodyStockWork.h"
#include "server/services/stock/PriceRows.h"
#include "server/services/stock/StockSql.h"

namespace norvane::services {

using namespace custodystock;

namespace {

// Packs a date into one number whose order is the order of the dates: 5 March 2024 gives 20240000
// + 300 + 5 = 20240305.
qint32 yyyymmdd(const QDate &d)
{
    return d.year() * 10000 + d.month() * 100 + d.day();
}

// A blank item is unknown without a query, so callers can return 0 early.
bool itemKnown(db::Connection &conn, const QString &item)
{
    return !item.trimmed().isEmpty()
           && conn.guardedQuery(sql::CustodyCount, {item}).integer(0, 0) > 0;
}

// A batch or expiry of 0 or below means no narrowing. The values must be added in the order store,
// item, batch, expiry and under the same conditions as the flags given to storeItemBalance: batch
// 0 with an expiry above 0 sends three values and sets the second flag alone.
Currency balanceInStore(TTCustody &self, const QString &what, qint32 store, const QString &item,
                        qint32 batch, qint32 expiry)
{
    return stockLookup(self, what, Currency(), [&](db::Connection &conn) {
        if (!itemKnown(conn, item))
            return Currency();
        QVariantList params{store, item};
        if (batch > 0)
            params << batch;
        if (expiry > 0)
            params << expiry;
        return conn
            .guardedQuery(stock::sql::storeItemBalance(batch > 0, expiry > 0,
                                                       QStringLiteral("Custody_stock"),
                                                       QStringLiteral("Custody_id")),
                          params)
            .money(0, 0);
    });
}

const QString PurchPrice = QStringLiteral("Purch_Price");
const QString SalesPrice = QStringLiteral("Sales_Price");

} // namespace

Currency GetCurCustodyQty(TTCustody &self, const QString &Custody_ID, qint32 Store_id)
{
    return balanceInStore(self, QStringLiteral("GetCurCustodyQty"), Store_id, Custody_ID, 0, 0);
}

Currency GetCurrentQuantity(TTCustody &self, qint32 Store_id, const QString &Custody_ID,
                            qint32 Batch_id, qint32 Exp_date)
{
    // With the setting off, both become 0 and the answer equals that of GetCurCustodyQty, whatever
    // batch or expiry was sent.
    const bool byDate = shared::SetupData().UseExpireDate;
    return balanceInStore(self, QStringLiteral("GetCurrentQuantity"), Store_id, Custody_ID,
                          byDate ? Batch_id : 0, byDate ? Exp_date : 0);
}

Currency GetLastMonthCustodyConsumedQty(TTCustody &self, const QString &Custody_ID,
                                        qint32 Store_id)
{
    return stockLookup(self, QStringLiteral("GetLastMonthCustodyConsumedQty"), Currency(),
                       [&](db::Connection &conn) {
                           if (!itemKnown(conn, Custody_ID))
                               return Currency();
                           // Today is read once so that both ends of the range come from the same
                           // day, even around midnight. On 31 March 2024 the range runs from
                           // 20240301 to 20240331.
                           const QDate today = clock::today();
                           return conn
                               .guardedQuery(sql::Consumed,
                                             {Store_id, Custody_ID, yyyymmdd(today.addDays(-30)),
                                              yyyymmdd(today)})
                               .money(0, 0);
                       });
}

qint32 GetLastCustodyBonus(TTCustody &, const QString &, qint32, qint32)
{
    return 0;
}

// The unit's prices replace the batch's only when both are 0: a purchase price of 5 with a sales
// price of 0 stays as it is. If the first read fails, the fallback is not tried. Inside this
// function PurchPrice and SalesPrice are the outputs and hide the column name constants above.
void GetCustodyPrices(TTCustody &self, const QString &Custody_ID, qint16 Unit_id, qint32 Batch_id,
                      qint32 Exp_date, Currency &PurchPrice, Currency &SalesPrice)
{
    if (!stock::readPrices(self, QStringLiteral("GetCustodyPrices"), sql::BatchPrices,
                           {Custody_ID, int(Unit_id), Batch_id, Exp_date}, PurchPrice, SalesPrice))
        return;
    if (PurchPrice.isZero() && SalesPrice.isZero())
        GetUnitPrices(self, Custody_ID, Unit_id, PurchPrice, SalesPrice);
}

void GetUnitPrices(TTCustody &self, const QString &Custody_ID, qint16 Unit_id,
                   Currency &PurchPrice, Currency &SalesPrice)
{
    stock::readPrices(self, QStringLiteral("GetUnitPrices"), sql::UnitPrices,
                      {Custody_ID, int(Unit_id)}, PurchPrice, SalesPrice);
}

void UpdateCustodySalesPrice(TTCustody &self, const QString &Custody_ID, qint16 Unit_id,
                             qint32 Batch_id, qint32 Exp_date, Currency Price)
{
    // SalesPrice is the column name here. Only that column is named in the statement, so the zero
    // sent as the purchase price does not replace one already saved.
    stock::savePrices(self, QStringLiteral("UpdateCustodySalesPrice"),
                      sql::savePrices({SalesPrice}),
                      {Custody_ID, int(Unit_id), Batch_id, Exp_date}, Currency(), Price);
}

void UpdateCustodyCost(TTCustody &self, const QString &Custody_ID, qint16 Unit_id, qint32 Batch_id,
                       qint32 Exp_date, Currency Cost)
{
    stock::savePrices(self, QStringLiteral("UpdateCustodyCost"), sql::savePrices({PurchPrice}),
                      {Custody_ID, int(Unit_id), Batch_id, Exp_date}, Cost, Currency());
}

void UpdateCustodyPrices(TTCustody &self, const QString &Custody_ID, qint16 Unit_id,
                         qint32 Batch_id, qint32 Exp_date, Currency Purch, Currency Sales)
{
    stock::savePrices(self, QStringLiteral("UpdateCustodyPrices"),
                      sql::savePrices({PurchPrice, SalesPrice}),
                      {Custody_ID, int(Unit_id), Batch_id, Exp_date}, Purch, Sales);
}

bool UpdateCustodyUnitQty(TTCustody &self, const QString &Custody_ID, qint16 IUunit_ID,
                          Currency OldUnitQty, Currency NewUnitQty)
{
    // A size of 0 would divide by zero (PostgreSQL fails, SQLite writes NULL).
    if (OldUnitQty <= Currency() || NewUnitQty <= Currency())
        return false;
    return custodyCall(self, QStringLiteral("[UpdateCustodyUnitQty]"), [&](CustodyWork &w) {
        const QVariant oldQty = QVariant::fromValue(OldUnitQty);
        const QVariant newQty = QVariant::fromValue(NewUnitQty);
        // The sizes are repeated because the statement takes its values by place; the order must
        // follow rescaleLines, with the unit and the item last.
        w.conn.exec(sql::rescaleLines(db::Dialect(w.conn.engine())),
                    {newQty, oldQty, newQty, oldQty, newQty, int(IUunit_ID), Custody_ID});
        return true;
    });
}

QString GetCustodysStockProblem(TTCustody &self)
{
    // Uses the connection directly and not stockLookup, whose fallback answer would make a failed
    // check look like stock in order.
    db::Connection *conn = openConnectionOf(self);
    if (!conn)
        throw rpc::Error(self.ErrorMsg);
    try {
        const db::Result r = conn->query(sql::stockProblems(db::Dialect(conn->engine())));
        QString listed;
        for (qsizetype row = 0; row < r.rowCount(); ++row)
            listed += (row == 0 ? QStringLiteral(" '") : QStringLiteral(", '")) + r.text(row, 0)
                      + QStringLiteral("' ");
        return listed;
    } catch (const db::Error &e) {
        logFailedStatement(e.message(), QStringLiteral("GetCustodysStockProblem"));
        throw rpc::Error(e.message());
    }
}

void FixMissedCustodyInCustodysStock(TTCustody &self)
{
    const bool fixed = stockLookup(self, sql::MissingPositions, false, [&](db::Connection &c) {
        c.exec(sql::MissingPositions);
        return true;
    });
    // This call returns nothing, so a failure that stockLookup turned into false is passed on by
    // aborting the session's writes.
    if (!fixed)
        self.session().abortWrites();
}

bool RecalcCustodysStock(TTCustody &, bool)
{
    return false;
}

void RecalcCustodyStockAndLedger(TTCustody &self, bool OnlyWithProb)
{
    // Nothing else is called, so the ledger stays as it is too, and the false answer is dropped.
    RecalcCustodysStock(self, OnlyWithProb);
}

} // namespace norvane::services
