#include "server/services/stock/ItemPrices.h"

#include "server/foundation/guards/StockMovements.h"
#include "server/services/engines/MonthlyLedger.h"
#include "server/services/engines/PostingChecks.h"
#include "server/services/stock/PriceRows.h"
#include "server/services/stock/StockPostings.h"
#include "server/services/stock/StockSql.h"
#include "server/services/stock/StockWork.h"

#include <map>
#include <tuple>

namespace norvane::services {

using namespace stock;

namespace {

const QString PurchPriceColumn = QStringLiteral("Purch_Price");
const QString SalesPriceColumn = QStringLiteral("Sales_Price");

} // namespace

void GetUnitPrices(TTStock &self, const QString &Item_id, qint16 Unit_id, Currency &PurchPrice,
                   Currency &SalesPrice)
{
    readPrices(self, QStringLiteral("GetUnitPrices"), sql::UnitPrices, {Item_id, int(Unit_id)},
               PurchPrice, SalesPrice);
}

void GetItemPrices(TTStock &self, const QString &Item_id, qint16 Unit_id, qint32 Batch_id,
                   qint32 Exp_date, Currency &PurchPrice, Currency &SalesPrice)
{
    if (!readPrices(self, QStringLiteral("GetItemPrices"), sql::BatchPrices,
                    {Item_id, int(Unit_id), Batch_id, Exp_date}, PurchPrice, SalesPrice))
        return;
    if (PurchPrice.isZero() && SalesPrice.isZero())
        GetUnitPrices(self, Item_id, Unit_id, PurchPrice, SalesPrice);
}

void UpdateItemSalesPrice(TTStock &self, const QString &Item_id, qint16 Unit_id, qint32 Batch_id,
                          qint32 Exp_date, Currency Price)
{
    engines::PostingChecks::notNegative(self.session().clientIsArabic(), u"Price", Price);
    savePrices(self, QStringLiteral("UpdateItemSalesPrice"), sql::savePrices({SalesPriceColumn}),
               {Item_id, int(Unit_id), Batch_id, Exp_date}, Currency(), Price);
}

void UpdateItemCost(TTStock &self, const QString &Item_id, qint16 Unit_id, qint32 Batch_id,
                    qint32 Exp_date, Currency Cost)
{
    engines::PostingChecks::notNegative(self.session().clientIsArabic(), u"Cost", Cost);
    savePrices(self, QStringLiteral("UpdateItemCost"), sql::savePrices({PurchPriceColumn}),
               {Item_id, int(Unit_id), Batch_id, Exp_date}, Cost, Currency());
}

void UpdateItemPrices(TTStock &self, const QString &Item_id, qint16 Unit_id, qint32 Batch_id,
                      qint32 Exp_date, Currency PurchPrice, Currency SalesPrice)
{
    const bool arabic = self.session().clientIsArabic();
    engines::PostingChecks::notNegative(arabic, u"PurchPrice", PurchPrice);
    engines::PostingChecks::notNegative(arabic, u"SalesPrice", SalesPrice);
    savePrices(self, QStringLiteral("UpdateItemPrices"),
               sql::savePrices({PurchPriceColumn, SalesPriceColumn}),
               {Item_id, int(Unit_id), Batch_id, Exp_date}, PurchPrice, SalesPrice);
}

bool UpdateItemUnitQty(TTStock &self, const QString &Item_id, qint16 IUunit_ID,
                       Currency OldUnitQty, Currency NewUnitQty)
{
    // A size of 0 would divide by zero (PostgreSQL fails, SQLite writes NULL).
    if (OldUnitQty <= Currency() || NewUnitQty <= Currency())
        return false;
    return stockCall(self, QStringLiteral("[UpdateItemUnitQty]"), [&](StockWork &w) {
        db::Connection &conn = w.conn;
        const QVariant oldQty = QVariant::fromValue(OldUnitQty);
        const QVariant newQty = QVariant::fromValue(NewUnitQty);
        const QVariantList where{int(IUunit_ID), Item_id};
        const db::Dialect dialect(conn.engine());
        // A unit's new size reaches every document in that unit. It runs under the caller's
        // rules, so the kept rows hold it as they hold any client's write: a posted document,
        // a paid ticket or a deleted line in that unit refuses the change at commit (their
        // quantities and the stock they moved would part).
        // The documents' lines in that unit move their stock by their new quantities: the
        // difference is received or issued, and goes into their months' quantities in or out,
        // so the stock and the item ledger keep following their lines.
        engines::MonthlyLedger ledger(conn, sql::itemsLedger());
        db::Transaction unit(conn);
        const QStringList tables = sql::unitSizeTables();
        for (qsizetype i = 0; i < tables.size(); ++i) {
            if (i >= 2) {
                conn.exec(sql::setUnitQty(tables.at(i)), QVariantList{newQty} << where);
                continue;
            }
            // Per position and month: the stock moved, and the month's quantities in and out,
            // in every store a line reaches (a transfer's lines also its receiving store).
            QStringList reached;
            QVariantList whereEach;
            for (const schema::LineStoreMovement &m :
                 schema::lineStoreMovements(tables.at(i), QStringLiteral("l"))) {
                reached << QStringLiteral("SELECT %1 AS s, l.Batch_id AS b, l.Exp_date AS e,"
                                          " CAST(l.Trans_date AS INTEGER) / 100 AS m, %2 AS q,"
                                          " %3 AS mq FROM %4 l WHERE l.Unit_id = ? AND"
                                          " l.Item_id = ?")
                               .arg(m.store, m.stock, m.month, tables.at(i));
                whereEach << where;
            }
            const QString moved =
                QStringLiteral("SELECT s, b, e, m, SUM(q), SUM(CASE WHEN mq > 0 THEN mq ELSE 0"
                               " END), SUM(CASE WHEN mq < 0 THEN 0 - mq ELSE 0 END) FROM (%1) x"
                               " GROUP BY s, b, e, m")
                    .arg(reached.join(QStringLiteral(" UNION ALL ")));
            std::map<std::tuple<int, qint32, qint32>, Currency> change;
            std::map<std::pair<int, qint32>, std::pair<Currency, Currency>> months;
            const auto add = [&](const db::Result &r, int sign) {
                for (qsizetype row = 0; row < r.rowCount(); ++row) {
                    const int store = int(r.integer(row, 0));
                    change[{store, qint32(r.integer(row, 1)), qint32(r.integer(row, 2))}] +=
                        r.money(row, 4) * sign;
                    auto &[in, out] = months[{store, qint32(r.integer(row, 3))}];
                    in += r.money(row, 5) * sign;
                    out += r.money(row, 6) * sign;
                }
            };
            add(conn.query(moved, whereEach), -1);
            conn.exec(sql::rescaleLines(dialect, tables.at(i)),
                      QVariantList{newQty, oldQty, newQty, oldQty, newQty} << where);
            add(conn.query(moved, whereEach), 1);
            for (const auto &[position, qty] : change) {
                const Position at{std::get<0>(position), Item_id, std::get<1>(position),
                                  std::get<2>(position)};
                const bool posted = qty > Currency()
                                        ? receiveAt(w, at, qty)
                                        : issueAt(w, at, Currency() - qty, IssueKind::Remove);
                if (!qty.isZero() && !posted)
                    return false;
            }
            for (const auto &[at, inOut] : months) {
                if (!inOut.first.isZero() || !inOut.second.isZero())
                    ledger.post({at.first, Item_id}, qint16(at.second / 100),
                                qint16(at.second % 100), inOut.first, inOut.second);
            }
        }
        unit.commit();
        return true;
    });
}

} // namespace norvane::services
