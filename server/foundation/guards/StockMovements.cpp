#include "server/foundation/guards/StockMovements.h"

#include "platform/core/NumberFormat.h"

#include <cstdlib>
#include <map>

namespace norvane::schema {

namespace {

// What a row stands for: a stock position (its received less its issued quantity) or a line
// of a document or ticket (what it moves in main units, in its type's direction).
enum StockSide : char { PositionSide = 'S', LineSide = 'L' };

struct StockRow {
    const char *name;
    StockSide side;
    const char *table;
    const char *test;
    const char *quantity;
    // The store moved (SQL over the row); null: the row's own Store_id.
    const char *store = nullptr;
};

// A position's stock on hand is what it received less what it issued; a booking's reservation
// (issued and booked alike) leaves it where it is. The lines move it as the stock service posts
// and reverses their document types, each line in main units (the line calls store its quantity
// and bonus times its unit's stored size): received for receipts, adjustments, purchases and
// sales returns, issued for issues, adjustments, purchase returns and sales invoices, postponed
// ones included; a transfer's line out of its own store and into its header's receiving store;
// the till's sales and returns likewise. A deleted line counts nothing, so deleting one gives
// back what it moved, and so does a line with no document number. Bookings (type 9) only
// reserve.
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
     "COALESCE(ROW.Qty_out, 0)",
     "COALESCE((SELECT h.TStore_id FROM Trans_a h WHERE h.Store_id = ROW.Store_id AND"
     " h.Trans_type = ROW.Trans_type AND h.Trans_id = ROW.Trans_id), -1)"},
    {"till line", LineSide, "Trans_POS_b",
     "COALESCE(ROW.Deleted, 0) = 0 AND ROW.Trans_id <> 0 AND ROW.Trans_type IN (7, 8)",
     "CASE WHEN ROW.Trans_type = 8 THEN COALESCE(ROW.Qty_in, 0) ELSE"
     " -COALESCE(ROW.Qty_out, 0) END"},
};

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

// "S|store|item" -> its side and position.
bool readStockKey(const QString &key, char &side, StockPosition &at)
{
    const qsizetype first = key.indexOf(u'|');
    const qsizetype second = first < 0 ? -1 : key.indexOf(u'|', first + 1);
    if (first != 1 || second < 0)
        return false;
    bool whole = false;
    at.store = key.mid(first + 1, second - first - 1).toInt(&whole);
    at.item = key.mid(second + 1);
    side = key.at(0).toLatin1();
    return whole;
}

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
        const db::Result r =
            m_conn.query(QStringLiteral("SELECT Is_asm FROM Items WHERE Item_id = ?"), {item});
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
        const db::Result r = m_conn.query(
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
    for (const StockRow &r : StockRows) {
        db::ClientRules::Movement m;
        m.textKey = true;
        m.key = QStringLiteral("'%1|' || CAST(%2 AS TEXT) || '|' || ROW.Item_id")
                    .arg(QString(QLatin1Char(r.side)),
                         r.store ? QString::fromUtf8(r.store) : QStringLiteral("ROW.Store_id"));
        m.amount = QString::fromUtf8(r.quantity);
        m.test = QString::fromUtf8(r.test);
        moves[QString::fromLatin1(r.table).toLower()].append(m);
    }
}

QString stockMovementRefusal(db::Connection &conn, bool arabic)
{
    const QHash<QString, Currency> sums = conn.movedTextSums();
    if (sums.isEmpty())
        return {};
    ItemParts parts(conn);
    std::map<StockPosition, Currency> lines;
    std::map<StockPosition, Currency> stock;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        char side = 0;
        StockPosition at;
        if (!readStockKey(it.key(), side, at))
            continue;
        if (side == PositionSide) {
            // An assembled item's own position is its components' shadow: they are judged.
            if (!parts.assembled(at.item))
                stock[at] += it.value();
            continue;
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
    return {};
}

QString lineStockMovement(const QString &table)
{
    for (const StockRow &r : StockRows) {
        if (r.side == LineSide && !r.store
            && table.compare(QLatin1String(r.table), Qt::CaseInsensitive) == 0)
            return QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END")
                .arg(QString::fromUtf8(r.test), QString::fromUtf8(r.quantity))
                .remove(QStringLiteral("ROW."));
    }
    return QStringLiteral("0");
}

QStringList stockMovementRules()
{
    QStringList names;
    for (const StockRow &r : StockRows)
        names << QString::fromLatin1(r.name);
    return names;
}

} // namespace norvane::schema
