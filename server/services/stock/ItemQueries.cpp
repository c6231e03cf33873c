/*
 * Answers the item questions of the stock service by reading only. Each public method hands
 * stockLookup its fallback answer and a lambda that runs the queries, directly or through
 * itemFlag. The helpers keep related answers on one path: unitFacts serves both GetItemFacts and
 * GetUnitFacts, and storeBalance decides for GetItemFacts and GetCurrentQuantity whether batch and
 * expiry narrow the balance.
 */
#include "server/services/stock/ItemQueries.h"

#include "common/settings/SetupRecord.h"
#include "platform/core/Clock.h"
#include "server/services/stock/StockSql.h"
#include "server/services/stock/StockWork.h"

#include <QHash>
#include <QSet>

namespace norvane::services {

using namespace stock;

namespace {

// Packs a date into an integer that sorts in date order: 5 March 2024 becomes 20240000 + 300 + 5 =
// 20240305. The consumption query gets its date range in this form.
qint32 yyyymmdd(const QDate &d)
{
    return d.year() * 10000 + d.month() * 100 + d.day();
}

// An empty number is unknown without asking the database.
bool itemKnown(db::Connection &conn, const QString &item)
{
    return !item.isEmpty() && conn.guardedQuery(sql::ItemCount, {item}).integer(0, 0) > 0;
}

// Can_buy (0), Can_sell (1) or Use_date (2) of an item; false for an unknown item.
bool itemFlag(TTStock &self, const QString &item, int column, const QString &what)
{
    return stockLookup(self, what, false, [&](db::Connection &conn) {
        const db::Result r = conn.guardedQuery(sql::ItemFlags, {item});
        return !r.isEmpty() && r.integer(0, column) == 1;
    });
}

// The balance of a known item in the store: with UseExpireDate on and the item kept by date,
// of its batch and expiry where they are above 0; else over every row of the item.
Currency storeBalance(db::Connection &conn, qint32 store, const QString &item, bool usesDate,
                      qint32 batchId, qint32 expDate)
{
    // Both the setting and the item's own flag must be on, or batch and expiry are ignored. When
    // they count, each narrows on its own: batch 7 with expiry 0 gives the balance of batch 7 over
    // all its expiries.
    const bool byDate = shared::SetupData().UseExpireDate && usesDate;
    const bool batch = byDate && batchId > 0;
    const bool expiry = byDate && expDate > 0;
    // The values are bound by position: store, item, then batch and expiry only where the
    // statement was built with that condition. The same two booleans must steer both, or the
    // values land on the wrong placeholders.
    QVariantList params{store, item};
    if (batch)
        params << batchId;
    if (expiry)
        params << expDate;
    return conn.guardedQuery(sql::storeItemBalance(batch, expiry), params).money(0, 0);
}

} // namespace

QString SubGroups(TTStock &self, qint16 Parent_id)
{
    return stockLookup(self, QStringLiteral("SubGroups"), QString(), [&](db::Connection &conn) {
        const db::Result r = conn.guardedQuery(sql::AllGroups);
        // Maps each parent to its direct children, so one query serves a tree of any depth. A
        // group whose parent is NULL enters no list and is never part of an answer, not even for
        // Parent_id 0.
        QHash<qint64, QList<qint64>> children;
        for (qsizetype row = 0; row < r.rowCount(); ++row) {
            if (!r.isNull(row, 1))
                children[r.integer(row, 1)].append(r.integer(row, 0));
        }
        // Depth first, each group followed by its own; a group met again (a Parent_id cycle)
        // is neither listed nor followed twice.
        QStringList listed;
        // The starting group counts as seen from the outset, so a cycle that leads back to it does
        // not list it below itself.
        QSet<qint64> seen{Parent_id};
        // Groups are taken from the end of this list, so children go in reversed to come out in
        // query order. If 1 has children 2 and 3, and 2 has child 4, the list starts as 3, 2;
        // taking 2 adds 4, and the answer is "2, 4, 3".
        QList<qint64> pending(children.value(Parent_id).crbegin(),
                              children.value(Parent_id).crend());
        while (!pending.isEmpty()) {
            const qint64 group = pending.takeLast();
            if (seen.contains(group))
                continue;
            seen.insert(group);
            listed << QString::number(group);
            const QList<qint64> below = children.value(group);
            for (auto it = below.crbegin(); it != below.crend(); ++it)
                pending.append(*it);
        }
        return listed.join(QStringLiteral(", "));
    });
}

bool ItemExists(TTStock &self, const QString &Item_id)
{
    return stockLookup(self, QStringLiteral("ItemExists"), false,
                       [&](db::Connection &conn) { return itemKnown(conn, Item_id); });
}

bool IsItemUnit(TTStock &self, const QString &Item_id, qint16 Unit_id)
{
    return stockLookup(self, QStringLiteral("IsItemUnit"), false, [&](db::Connection &conn) {
        return conn.guardedQuery(sql::ItemUnitCount, {Item_id, int(Unit_id)}).integer(0, 0) > 0;
    });
}

bool CanBuyItem(TTStock &self, const QString &Item_id)
{
    return itemFlag(self, Item_id, 0, QStringLiteral("CanBuyItem"));
}

bool CanSellItem(TTStock &self, const QString &Item_id)
{
    return itemFlag(self, Item_id, 1, QStringLiteral("CanSellItem"));
}

namespace {

// The unit facts' query of the item's unit: the two checks, then size, cost, price and the
// highest sold price.
db::Result unitFacts(db::Connection &conn, const QString &item, int unit)
{
    // Unit and item are repeated for each place the statement uses them, in the order of its
    // placeholders; a change to LineUnitFacts has to change this list with it.
    return conn.guardedQuery(sql::LineUnitFacts, {unit, item, unit, item, unit, item, unit});
}

} // namespace

bool GetItemFacts(TTStock &self, const QString &Item_id, qint32 Store_id, qint32 Batch_id,
                  qint32 Exp_date, rpc::Out<qint32> &Flags, rpc::Out<qint16> &DefaultUnit,
                  rpc::Out<qint32> &Barcodes, rpc::Out<Currency> &UnitQty,
                  rpc::Out<Currency> &UnitCost, rpc::Out<Currency> &UnitPrice,
                  rpc::Out<Currency> &UnitSoldPrice, rpc::Out<Currency> &StoreQty)
{
    return stockLookup(self, QStringLiteral("GetItemFacts"), false, [&](db::Connection &conn) {
        // Counted before the item is looked up, so a text that is a barcode but no item number
        // still gets its count along with the false answer.
        Barcodes = qint32(conn.guardedQuery(sql::BarcodeCount, {Item_id}).integer(0, 0));
        if (Item_id.isEmpty())
            return false;
        const db::Result r = conn.guardedQuery(sql::LineItemFacts, {Item_id});
        if (r.isEmpty())
            return false;
        qint32 flags = 0;
        const auto set = [&](bool on, qint32 flag) {
            if (on)
                flags |= flag;
        };
        set(r.integer(0, 0) == 1, shared::ItemFactCanBuy);
        set(r.integer(0, 1) != 0, shared::ItemFactAssembled);
        set(r.integer(0, 2) != 0, shared::ItemFactHasVat);
        set(r.integer(0, 3) != 0, shared::ItemFactUsesDate);
        set(r.integer(0, 6) == 1, shared::ItemFactCanSell);
        // A preferred unit of 0 means none is set: with 0 there and 3 in the next column,
        // DefaultUnit is 3. The unit facts below are read for this same unit.
        const qint64 preferred = r.integer(0, 4);
        DefaultUnit = qint16(preferred != 0 ? preferred : r.integer(0, 5));
        const db::Result u = unitFacts(conn, Item_id, DefaultUnit.value);
        // Without a row the unit's amounts and its two flags stay unset, yet the call still
        // answers true, because the item itself exists.
        if (!u.isEmpty()) {
            set(u.integer(0, 0) > 0, shared::ItemFactUnitInList);
            set(u.integer(0, 1) > 0, shared::ItemFactUnitOfItem);
            UnitQty = u.money(0, 2);
            UnitCost = u.money(0, 3);
            UnitPrice = u.money(0, 4);
            UnitSoldPrice = u.money(0, 5);
        }
        // The date flag is read back from flags, so it must have been set by this point. Store 0
        // skips the balance query and leaves StoreQty unassigned.
        if (Store_id != 0)
            StoreQty = storeBalance(conn, Store_id, Item_id, flags & shared::ItemFactUsesDate,
                                    Batch_id, Exp_date);
        Flags = flags;
        return true;
    });
}

void GetUnitFacts(TTStock &self, const QString &Item_id, qint16 Unit_id, rpc::Out<bool> &InList,
                  rpc::Out<bool> &OfItem, rpc::Out<Currency> &UnitQty, rpc::Out<Currency> &Cost,
                  rpc::Out<Currency> &Price, rpc::Out<Currency> &SoldPrice)
{
    // The lookup's own answer is dropped: the caller sees only the out values, which are assigned
    // together once a row is there.
    stockLookup(self, QStringLiteral("GetUnitFacts"), false, [&](db::Connection &conn) {
        const db::Result r = unitFacts(conn, Item_id, Unit_id);
        if (r.isEmpty())
            return false;
        InList = r.integer(0, 0) > 0;
        OfItem = r.integer(0, 1) > 0;
        UnitQty = r.money(0, 2);
        Cost = r.money(0, 3);
        Price = r.money(0, 4);
        SoldPrice = r.money(0, 5);
        return true;
    });
}

Currency GetCurItemQty(TTStock &self, const QString &Item_id, qint32 Store_id)
{
    return stockLookup(
        self, QStringLiteral("GetCurItemQty"), Currency(), [&](db::Connection &conn) {
            if (!itemKnown(conn, Item_id))
                return Currency();
            // Both switches are off, so the balance is never narrowed by batch or expiry, whatever
            // the settings say.
            return conn.guardedQuery(sql::storeItemBalance(false, false), {Store_id, Item_id})
                .money(0, 0);
        });
}

Currency GetCurrentQuantity(TTStock &self, qint32 Store_id, const QString &Item_id,
                            qint32 Batch_id, qint32 Exp_date)
{
    return stockLookup(self, QStringLiteral("GetCurrentQuantity"), Currency(),
                       [&](db::Connection &conn) {
                           // This check also guards the flags below, whose first row is read
                           // without testing that there is one.
                           if (!itemKnown(conn, Item_id))
                               return Currency();
                           const db::Result flags = conn.guardedQuery(sql::ItemFlags, {Item_id});
                           return storeBalance(conn, Store_id, Item_id, flags.integer(0, 2) == 1,
                                               Batch_id, Exp_date);
                       });
}

Currency GetLastMonthItemConsumedQty(TTStock &self, const QString &Item_id, qint32 Store_id)
{
    return stockLookup(
        self, QStringLiteral("GetLastMonthItemConsumedQty"), Currency(),
        [&](db::Connection &conn) {
            if (!itemKnown(conn, Item_id))
                return Currency();
            // Today is read once, so both ends of the range rest on the same day even if midnight
            // passes in between. On 31 March 2024 the range is 20240301 to 20240331.
            const QDate today = clock::today();
            const QVariantList params{Store_id, Item_id, yyyymmdd(today.addDays(-30)),
                                      yyyymmdd(today)};
            // Invoices and point-of-sale tickets count each on their own.
            return conn.guardedQuery(sql::consumed(QStringLiteral("Trans_b")), params).money(0, 0)
                   + conn.guardedQuery(sql::consumed(QStringLiteral("Trans_pos_b")), params)
                         .money(0, 0);
        });
}

qint32 GetLastItemBonus(TTStock &self, const QString &Item_id, qint32 Batch_id, qint32 Exp_date)
{
    return stockLookup(
        self, QStringLiteral("GetLastItemBonus"), qint32(0), [&](db::Connection &conn) {
            const db::Result r =
                conn.guardedQuery(sql::BonusByType, {Item_id, Batch_id, Exp_date});
            qint64 total = 0;
            for (qsizetype row = 0; row < r.rowCount(); ++row) {
                // Each type's sum is rounded before it is added or subtracted: 2.6 received and
                // 1.4 given count as 3 - 1 = 2, where rounding the difference of 1.2 would give 1.
                const qint64 whole = r.money(row, 1).rounded(0).raw() / Currency::Scale;
                // Whatever is not 5 or 8 is subtracted, so the sign is right only while the query
                // returns just the four types named below.
                const qint64 type = r.integer(row, 0);
                // Received with purchases (5) and sales returns (8), given back and given (6, 7).
                total += (type == 5 || type == 8) ? whole : -whole;
            }
            return qint32(total);
        });
}

} // namespace norvane::services
