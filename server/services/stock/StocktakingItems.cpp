#include "server/services/stock/StocktakingItems.h"

#include "common/settings/SetupRecord.h"
#include "common/remote/StockRecords.h"
#include "platform/rpc/Value.h"
#include "server/foundation/kit/ServiceKit.h"
#include "server/services/engines/EngineSql.h"
#include "server/services/stock/StockSql.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <initializer_list>

namespace norvane::services {

namespace {

// Items per statement: well under the bound-parameter limits of both engines (SQLite's 32,766,
// PostgreSQL's 65,535), and few statements for a sheet's items.
constexpr qsizetype Slice = 1000;

// Codes compare as the engine compares them: NOCASE on SQLite folds ASCII letters only,
// citext on PostgreSQL folds as lower().
QString codeKey(bool pg, const QString &code)
{
    if (pg)
        return code.toLower();
    QString key = code;
    for (QChar &c : key) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return key;
}

// A folded item code and up to three numbers (batch and expiry, unit, ...) as one hash key;
// the numbers are kept as they are, so a key costs no text of them.
struct RowKey {
    QString item;
    std::array<qint64, 3> numbers{};
    bool operator==(const RowKey &) const = default;
};

size_t qHash(const RowKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.item, k.numbers[0], k.numbers[1], k.numbers[2]);
}

RowKey keyOf(const QString &item, std::initializer_list<qint64> numbers)
{
    RowKey key{item, {}};
    std::copy(numbers.begin(), numbers.end(), key.numbers.begin());
    return key;
}

using Prices = std::pair<Currency, Currency>;

struct Rows {
    QHash<RowKey, Currency> book;      // by item, batch and expiry
    QHash<RowKey, Currency> counted;   // by item, batch and expiry
    QHash<RowKey, Prices> batchPrices; // by item, unit, batch and expiry
    QHash<RowKey, Prices> unitPrices;  // by item and unit
};

// Reads one slice of items: the store's balances, the sheet's counts and both price tables.
void readSlice(db::Connection &conn, int store, qint32 sheet, bool exact,
               const QVariantList &items, Rows &rows)
{
    const bool pg = conn.engine() == db::Engine::PostgreSQL;
    const db::Dialect dialect(conn.engine());
    const QString in = QStringLiteral(" IN (") + engines::placeholders(items.size()) + u')';
    const QString group =
        exact ? QStringLiteral("Item_id, Batch_id, Exp_date") : QStringLiteral("Item_id");
    auto position = [&](const db::Result &r, qsizetype row) -> RowKey {
        return exact ? keyOf(codeKey(pg, r.text(row, 0)), {r.integer(row, 1), r.integer(row, 2)})
                     : keyOf(codeKey(pg, r.text(row, 0)), {0, 0});
    };
    const int amount = exact ? 3 : 1;

    const db::Result book = conn.guardedQuery(
        QStringLiteral("SELECT ") + group
            + QStringLiteral(", COALESCE(SUM(COALESCE(Qty_in, 0) - COALESCE(Qty_out, 0)), 0)"
                             " FROM Items_stock WHERE Store_id = ? AND Item_id")
            + in + QStringLiteral(" GROUP BY ") + group,
        QVariantList{store} + items);
    for (qsizetype r = 0; r < book.rowCount(); ++r)
        rows.book.insert(position(book, r), book.money(r, amount));

    const db::Result counted = conn.guardedQuery(
        QStringLiteral("SELECT ") + group + QStringLiteral(", ")
            + dialect.money(QStringLiteral("COALESCE(SUM(COALESCE(Unit_qty, 0) * COALESCE(Qty,"
                                           " 0)), 0)"))
            + QStringLiteral(" FROM Stock_b WHERE Trans_id = ? AND Store_id = ? AND Item_id") + in
            + QStringLiteral(" GROUP BY ") + group,
        QVariantList{sheet, store} + items);
    for (qsizetype r = 0; r < counted.rowCount(); ++r)
        rows.counted.insert(position(counted, r), counted.money(r, amount));

    const db::Result batches = conn.guardedQuery(
        QStringLiteral("SELECT Item_id, Unit_id, Batch_ID, Exp_Date, Purch_Price, Sales_Price"
                       " FROM Items_prices WHERE Item_id")
            + in,
        items);
    for (qsizetype r = 0; r < batches.rowCount(); ++r)
        rows.batchPrices.insert(
            keyOf(codeKey(pg, batches.text(r, 0)),
                  {batches.integer(r, 1), batches.integer(r, 2), batches.integer(r, 3)}),
            {batches.money(r, 4), batches.money(r, 5)});

    const db::Result units = conn.guardedQuery(
        QStringLiteral("SELECT Item_id, Unit_id, Cost, Price FROM Items_units WHERE Item_id") + in,
        items);
    for (qsizetype r = 0; r < units.rowCount(); ++r)
        rows.unitPrices.insert(keyOf(codeKey(pg, units.text(r, 0)), {units.integer(r, 1)}),
                               {units.money(r, 2), units.money(r, 3)});
}

} // namespace

QJsonValue GetItemsData(TTStock &self, qint16 Store_id, qint32 Trans_id, const QJsonValue &Items)
{
    const QList<remote::StocktakingItemKey> keys =
        readList<remote::StocktakingItemKey>(self, Items);
    db::Connection *conn = openConnectionOf(self);
    if (!conn)
        throw rpc::Error(self.ErrorMsg);
    const bool pg = conn->engine() == db::Engine::PostgreSQL;
    // Quantities per batch and expiry only when the setup counts stock so.
    const bool exact = shared::SetupData().UseExpireDate;

    Rows rows;
    try {
        QSet<QString> seen;
        QVariantList items;
        for (const remote::StocktakingItemKey &k : keys) {
            const QString key = codeKey(pg, k.item);
            if (!seen.contains(key)) {
                seen.insert(key);
                items << k.item;
            }
        }
        for (qsizetype from = 0; from < items.size(); from += Slice)
            readSlice(*conn, Store_id, Trans_id, exact, items.mid(from, Slice), rows);
    } catch (const db::Error &e) {
        logFailedStatement(e.message(), QStringLiteral("GetItemsData"));
        throw rpc::Error(e.message());
    }

    QList<remote::StocktakingItemData> answers;
    answers.reserve(keys.size());
    for (const remote::StocktakingItemKey &k : keys) {
        const QString item = codeKey(pg, k.item);
        const RowKey at = exact ? keyOf(item, {k.batch, k.expDate}) : keyOf(item, {0, 0});
        remote::StocktakingItemData d;
        d.qtyStock = rows.book.value(at);
        d.qty = d.qtyStock - rows.counted.value(at);
        // A batch without prices of its own (none, or both 0) takes the unit's.
        Prices prices = rows.batchPrices.value(keyOf(item, {k.unit, k.batch, k.expDate}));
        if (prices.first.isZero() && prices.second.isZero())
            prices = rows.unitPrices.value(keyOf(item, {k.unit}));
        d.purchPrice = prices.first;
        d.salesPrice = prices.second;
        answers << d;
    }
    return remote::WriteRecords(answers);
}

} // namespace norvane::services
