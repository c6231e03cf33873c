#include "server/foundation/guards/StockMovements.h"

#include "platform/core/NumberFormat.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include <QSet>

namespace norvane::schema {

namespace {

// What a row stands for: a stock position (its received less its issued quantity) or a line
// of a document or ticket (what it moves in main units, in its type's direction); or, on the
// item ledger, a month's row (its quantity in less its quantity out) or what a line moves in
// its month.
enum StockSide : char {
    PositionSide = 'S',
    LineSide = 'L',
    LedgerSide = 'G',
    LineMonthSide = 'M'
};

struct StockRow {
    const char *name;
    StockSide side;
    const char *table;
    const char *test;
    const char *quantity;
    // The store moved (SQL over the row); null: the row's own Store_id.
    const char *store = nullptr;
    // The item moved; null: the row's own Item_id.
    const char *item = nullptr;
    // The ledger's month moved, yyyymm (ledger sides only).
    const char *month = nullptr;
    // The lines a header moves, "Trans_b l WHERE ..." (ClientRules::Movement::over); null: the
    // row itself.
    const char *over = nullptr;
};

// A header's live lines, as the rows it moves.
#define NV_HEADER_LINES                                                                           \
    "Trans_b l WHERE l.Store_id = ROW.Store_id AND l.Trans_type = ROW.Trans_type AND"             \
    " l.Trans_id = ROW.Trans_id AND COALESCE(l.Deleted, 0) = 0 AND l.Trans_id <> 0"
// A transfer line's receiving store: its header's TStore_id (-1 without a header).
#define NV_RECEIVING_STORE                                                                        \
    "COALESCE((SELECT h.TStore_id FROM Trans_a h WHERE h.Store_id = ROW.Store_id AND"             \
    " h.Trans_type = ROW.Trans_type AND h.Trans_id = ROW.Trans_id), -1)"
// A line's month, yyyymm.
#define NV_LINE_MONTH "CAST(ROW.Trans_date AS INTEGER) / 100"

// A position's stock on hand is what it received less what it issued; a booking's reservation
// (issued and booked alike) leaves it where it is. The lines move it as the stock service posts
// and reverses their document types, each line in main units (the line calls store its quantity
// and bonus times its unit's stored size): received for receipts, adjustments, purchases and
// sales returns, issued for issues, adjustments, purchase returns and sales invoices, postponed
// ones included; a transfer's line out of its own store and into its header's receiving store
// (a header write that changes the store or its key moves its live lines' goods with it);
// the till's sales and returns likewise. A deleted line counts nothing, so deleting one gives
// back what it moved, and so does a line with no document number. Bookings (type 9) only
// reserve.
//
// The item ledger's months move as the stock service posts them, with two differences from the
// stock. An assembled item's line moves its own item's month, not its components'. A booking's
// reservation counts out in its line's month; when the booking is converted (its Posted set,
// its Serial_id naming the invoice of type 7 its lines became), the invoice's lines take their
// goods out of the booking's months, not their own: the conversion counts the booking's live
// lines back in the invoice's month, where the invoice's own lines count them out again.
const StockRow StockRows[] = {
    {"stock position", PositionSide, "Items_stock", "",
     "COALESCE(ROW.Qty_in, 0) - COALESCE(ROW.Qty_out, 0) + COALESCE(ROW.Qty_book, 0)"},
    {"document line", LineSide, "Trans_b",
     "COALESCE(ROW.Deleted, 0) = 0 AND ROW.Trans_id <> 0 AND ROW.Trans_type IN (1, 2, 3, 4, 5,"
     " 6, 7, 8, 11)",
     "CASE WHEN ROW.Trans_type IN (1, 3, 5, 8) THEN COALESCE(ROW.Qty_in, 0) ELSE 0 END -"
     " CASE WHEN ROW.Trans_type IN (2, 3, 4, 6, 7, 11) THEN COALESCE(ROW.Qty_out, 0) ELSE 0"
     " END"},
    {"transfer line into its receiving store", LineSide, "Trans_b",
     "COALESCE(ROW.Deleted, 0) = 0 AND ROW.Trans_id <> 0 AND ROW.Trans_type = 4",
     "COALESCE(ROW.Qty_out, 0)", NV_RECEIVING_STORE},
    {"transfer's receiving store", LineSide, "Trans_a", "ROW.Trans_type = 4",
     "COALESCE(l.Qty_out, 0)", "COALESCE(ROW.TStore_id, -1)", "l.Item_id", nullptr,
     NV_HEADER_LINES},
    {"till line", LineSide, "Trans_POS_b",
     "COALESCE(ROW.Deleted, 0) = 0 AND ROW.Trans_id <> 0 AND ROW.Trans_type IN (7, 8)",
     "CASE WHEN ROW.Trans_type = 8 THEN COALESCE(ROW.Qty_in, 0) ELSE"
     " -COALESCE(ROW.Qty_out, 0) END"},
    {"item ledger month", LedgerSide, "Items_ledger", "",
     "COALESCE(ROW.Qty_in, 0) - COALESCE(ROW.Qty_out, 0)", nullptr, nullptr,
     "ROW.Year_id * 100 + ROW.Month_id"},
    {"document line's month", LineMonthSide, "Trans_b",
     "COALESCE(ROW.Deleted, 0) = 0 AND ROW.Trans_id <> 0 AND ROW.Trans_type IN (1, 2, 3, 4, 5,"
     " 6, 7, 8, 9, 11)",
     "CASE WHEN ROW.Trans_type IN (1, 3, 5, 8) THEN COALESCE(ROW.Qty_in, 0) ELSE 0 END -"
     " CASE WHEN ROW.Trans_type IN (2, 3, 4, 6, 7, 9, 11) THEN COALESCE(ROW.Qty_out, 0) ELSE 0"
     " END",
     nullptr, nullptr, NV_LINE_MONTH},
    {"transfer line's month in its receiving store", LineMonthSide, "Trans_b",
     "COALESCE(ROW.Deleted, 0) = 0 AND ROW.Trans_id <> 0 AND ROW.Trans_type = 4",
     "COALESCE(ROW.Qty_out, 0)", NV_RECEIVING_STORE, nullptr, NV_LINE_MONTH},
    {"transfer's receiving store's months", LineMonthSide, "Trans_a", "ROW.Trans_type = 4",
     "COALESCE(l.Qty_out, 0)", "COALESCE(ROW.TStore_id, -1)", "l.Item_id",
     "CAST(l.Trans_date AS INTEGER) / 100", NV_HEADER_LINES},
    {"converted booking", LineMonthSide, "Trans_a",
     "ROW.Trans_type = 9 AND COALESCE(ROW.Posted, 0) <> 0", "COALESCE(l.Qty_out, 0)", nullptr,
     "l.Item_id",
     "COALESCE((SELECT CAST(i.Trans_date AS INTEGER) / 100 FROM Trans_a i WHERE i.Store_id ="
     " ROW.Store_id AND i.Trans_type = 7 AND i.Trans_ID = ROW.Serial_id), 0)",
     NV_HEADER_LINES},
    {"till line's month", LineMonthSide, "Trans_POS_b",
     "COALESCE(ROW.Deleted, 0) = 0 AND ROW.Trans_id <> 0 AND ROW.Trans_type IN (7, 8)",
     "CASE WHEN ROW.Trans_type = 8 THEN COALESCE(ROW.Qty_in, 0) ELSE"
     " -COALESCE(ROW.Qty_out, 0) END",
     nullptr, nullptr, NV_LINE_MONTH},
};

#undef NV_HEADER_LINES
#undef NV_RECEIVING_STORE
#undef NV_LINE_MONTH

// Quantities closer than half of a ten-thousandth agree.
bool sameQuantity(Currency a, Currency b)
{
    return std::llabs((a - b).raw()) < 1;
}

struct StockPosition {
    int store = 0;
    QString item;
    bool operator<(const StockPosition &o) const
    {
        return store != o.store ? store < o.store : item < o.item;
    }
};

// A store's item, and the ledger's month (yyyymm) on the ledger sides.
struct LedgerMonth {
    int store = 0;
    int month = 0;
    QString item;
    StockPosition position() const { return {store, item}; }
    bool operator<(const LedgerMonth &o) const
    {
        if (store != o.store)
            return store < o.store;
        return month != o.month ? month < o.month : item < o.item;
    }
};

// "S|store|item", or "G|store|month|item" on the ledger sides -> its side and place.
bool readStockKey(const QString &key, char &side, LedgerMonth &at)
{
    if (key.size() < 2 || key.at(1) != u'|')
        return false;
    side = key.at(0).toLatin1();
    const bool monthly = side == LedgerSide || side == LineMonthSide;
    qsizetype from = 2;
    bool whole = false;
    const auto number = [&](int &value) {
        const qsizetype bar = key.indexOf(u'|', from);
        if (bar < 0)
            return false;
        value = QStringView(key).mid(from, bar - from).toInt(&whole);
        from = bar + 1;
        return whole;
    };
    if (!number(at.store) || (monthly && !number(at.month)))
        return false;
    at.item = key.mid(from);
    return true;
}

// Whether an item is assembled.
const QString AssembledRead = QStringLiteral("SELECT Is_asm FROM Items WHERE Item_id = ?");

// An item's parts as the stock service posts it: itself when it is not assembled, else the
// parts of each component times its quantity, down to components of no components. A chain
// that meets itself again or passes the deepest level has none (its postings are refused).
class ItemParts
{
public:
    explicit ItemParts(db::Connection &conn) : m_conn(conn) {}

    bool assembled(const QString &item)
    {
        if (const auto held = m_assembled.constFind(item); held != m_assembled.cend())
            return *held;
        const db::Result r = m_conn.queryKeptPlan(AssembledRead, {item});
        const bool yes = !r.isEmpty() && r.integer(0, 0) != 0;
        m_assembled.insert(item, yes);
        return yes;
    }

    void add(const QString &item, Currency factor, QStringList &path,
             QList<std::pair<QString, Currency>> &out)
    {
        if (!assembled(item)) {
            out.append({item, factor});
            return;
        }
        if (path.contains(item, Qt::CaseInsensitive) || path.size() >= 16)
            return;
        path.append(item);
        const db::Result r = m_conn.queryKeptPlan(
            QStringLiteral("SELECT Asm_id, Qty FROM Items_asm WHERE Item_id = ? ORDER BY Asm_id"),
            {item});
        for (qsizetype row = 0; row < r.rowCount(); ++row)
            add(r.text(row, 0), factor * r.money(row, 1), path, out);
        path.removeLast();
    }

private:
    db::Connection &m_conn;
    QHash<QString, bool> m_assembled;
};

QString shownQuantity(Currency c)
{
    return n47::FormatNumber(c, QStringLiteral("#,##0.####"));
}

} // namespace

void addStockMovements(QHash<QString, QList<db::ClientRules::Movement>> &moves)
{
    const auto text = [](const char *sql, const char *otherwise) {
        return QString::fromUtf8(sql ? sql : otherwise);
    };
    for (const StockRow &r : StockRows) {
        db::ClientRules::Movement m;
        m.textKey = true;
        const QString month =
            r.month ? QStringLiteral("CAST(%1 AS TEXT) || '|' || ").arg(QString::fromUtf8(r.month))
                    : QString();
        m.key = QStringLiteral("'%1|' || CAST(%2 AS TEXT) || '|' || %3%4")
                    .arg(QString(QLatin1Char(r.side)), text(r.store, "ROW.Store_id"), month,
                         text(r.item, "ROW.Item_id"));
        m.amount = QString::fromUtf8(r.quantity);
        m.test = QString::fromUtf8(r.test);
        m.over = text(r.over, "");
        moves[QString::fromLatin1(r.table).toLower()].append(m);
    }
}

QString stockMovementRefusal(db::Connection &conn, bool arabic)
{
    return stockMovementRefusal(conn, conn.movedTextSums(), arabic);
}

QString stockMovementRefusal(db::Connection &conn, const QHash<QString, Currency> &sums,
                             bool arabic)
{
    if (sums.isEmpty())
        return {};
    ItemParts parts(conn);
    std::map<StockPosition, Currency> lines;
    std::map<StockPosition, Currency> stock;
    std::map<LedgerMonth, Currency> lineMonths;
    std::map<LedgerMonth, Currency> ledger;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        char side = 0;
        LedgerMonth at;
        if (!readStockKey(it.key(), side, at))
            continue;
        switch (side) {
        case LedgerSide:
            ledger[at] += it.value();
            continue;
        case LineMonthSide:
            lineMonths[at] += it.value();
            continue;
        case PositionSide:
            // An assembled item's own position is its components' shadow: they are judged.
            if (!parts.assembled(at.item))
                stock[at.position()] += it.value();
            continue;
        default:
            break;
        }
        if (it.value().isZero())
            continue;
        QList<std::pair<QString, Currency>> leaves;
        QStringList path;
        parts.add(at.item, Currency::fromUnits(1), path, leaves);
        for (const auto &[item, factor] : leaves)
            lines[{at.store, item}] += it.value() * factor;
    }
    for (const auto &[at, moved] : lines)
        stock.try_emplace(at, Currency());
    for (const auto &[at, moved] : stock) {
        const Currency byLines = lines.count(at) ? lines.at(at) : Currency();
        if (sameQuantity(moved, byLines))
            continue;
        return arabic ? QStringLiteral("تحرك مخزون الصنف %1 في المخزن %2 بمقدار %3 وأسطر هذا"
                                       " الحفظ تحركه بمقدار %4.")
                            .arg(at.item)
                            .arg(at.store)
                            .arg(shownQuantity(moved), shownQuantity(byLines))
                      : QStringLiteral("The stock of item %1 in store %2 moved %3 but the lines"
                                       " of this save move it %4.")
                            .arg(at.item)
                            .arg(at.store)
                            .arg(shownQuantity(moved), shownQuantity(byLines));
    }
    for (const auto &[at, moved] : lineMonths)
        ledger.try_emplace(at, Currency());
    for (const auto &[at, moved] : ledger) {
        const Currency byLines = lineMonths.count(at) ? lineMonths.at(at) : Currency();
        if (sameQuantity(moved, byLines))
            continue;
        const QString month = QStringLiteral("%1/%2")
                                  .arg(at.month % 100, 2, 10, QLatin1Char('0'))
                                  .arg(at.month / 100);
        return arabic ? QStringLiteral("تحرك دفتر الصنف %1 في المخزن %2 لشهر %3 بمقدار %4 وأسطر"
                                       " هذا الحفظ تحركه بمقدار %5.")
                            .arg(at.item)
                            .arg(at.store)
                            .arg(month, shownQuantity(moved), shownQuantity(byLines))
                      : QStringLiteral("The item ledger of item %1 in store %2 for %3 moved %4"
                                       " but the lines of this save move it %5.")
                            .arg(at.item)
                            .arg(at.store)
                            .arg(month, shownQuantity(moved), shownQuantity(byLines));
    }
    return {};
}

QList<db::Connection::KeptRead> stockMovementReads(const QHash<QString, Currency> &sums)
{
    // Whether each item the save moved is assembled: every position's, and every moving
    // line's (its components' reads, for an assembled item, are made when judged).
    QList<db::Connection::KeptRead> reads;
    QSet<QString> items;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        char side = 0;
        LedgerMonth at;
        if (!readStockKey(it.key(), side, at) || side == LedgerSide || side == LineMonthSide
            || (side != PositionSide && it.value().isZero()) || items.contains(at.item))
            continue;
        items.insert(at.item);
        reads.append({AssembledRead, {at.item}});
    }
    return reads;
}

namespace {

// What a line of `table` moves on one side into `store` (null: its own), as SQL over the row.
QString lineMovement(const QString &table, StockSide side, const char *store)
{
    for (const StockRow &r : StockRows) {
        if (r.side == side && !r.over && !r.item
            && (store ? r.store && std::strcmp(r.store, store) == 0 : !r.store)
            && table.compare(QLatin1String(r.table), Qt::CaseInsensitive) == 0)
            return QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END")
                .arg(QString::fromUtf8(r.test), QString::fromUtf8(r.quantity));
    }
    return QStringLiteral("0");
}

} // namespace

QList<LineStoreMovement> lineStoreMovements(const QString &table, const QString &alias)
{
    QList<LineStoreMovement> moves;
    const QString row = alias + u'.';
    for (const StockRow &r : StockRows) {
        if (r.side != LineSide || r.over || r.item
            || table.compare(QLatin1String(r.table), Qt::CaseInsensitive) != 0)
            continue;
        LineStoreMovement m{r.store ? QString::fromUtf8(r.store) : QStringLiteral("ROW.Store_id"),
                            lineMovement(table, LineSide, r.store),
                            lineMovement(table, LineMonthSide, r.store)};
        for (QString *sql : {&m.store, &m.stock, &m.month})
            sql->replace(QStringLiteral("ROW."), row);
        moves << m;
    }
    return moves;
}

QStringList stockMovementRules()
{
    QStringList names;
    for (const StockRow &r : StockRows)
        names << QString::fromLatin1(r.name);
    return names;
}

} // namespace norvane::schema
