#pragma once
// Rebuilds keyed stock positions and their monthly ledger from the document lines in a few
// set-based passes, with the result of posting every group of lines one by one:
//
//   1. groups: the lines' quantities summed per source, date and position (one temporary
//      table), ordered as the postings would run: transfers in, receipts, issues, bookings,
//      each by date;
//   2. receipts (transfers into the header's holder included): grouped sums added to the
//      positions, an assembled item's receipt reaching every level of its components;
//   3. issues and bookings: an assembled item's issue reaches only the leaves. Only positions
//      whose issues exceed their receipts can refuse one, so only the groups touching them
//      are walked one by one in posting order; a refused group is skipped for the stock;
//   4. the ledger: month sums of every group (refused ones included), openings and closings
//      from running sums over the months of each key, existing rows in scope kept.
//
// An item whose explosion meets itself or goes deeper than the postings allow is refused, as
// its posting would be. Tables and key columns are data: the item stock and the custody stock
// share this code. The positions and ledger rows in scope are zeroed first (zero()); everything
// runs on the caller's transaction and database errors propagate.
#include "platform/core/Currency.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "server/services/engines/MonthlyLedger.h"
#include "server/services/engines/PositionBook.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace norvane::services::stock {

// How a movement acts on its position; the order of the passes.
enum class Flow { TransferIn = 1, Receipt = 2, Issue = 3, Booking = 4 };

// The lines of some document types of one table, posted with one quantity column.
struct MovementSource {
    Flow flow;
    QString lines;
    QList<int> types;
    QString quantity;
    // Movements into another holder: the header table, the columns that join it to its lines,
    // and per replaced key column the header column that gives it (TStore_id for Store_id).
    QString header;
    QStringList join;
    QList<QPair<QString, QString>> fromHeader;
};

struct RebuildTables {
    engines::PositionTable stock; // keys: holder columns, item, batch, expiry
    engines::LedgerTable ledger;  // keys: holder columns, item (names of stock keys)
    QString item = QStringLiteral("Item_id");
    QString date = QStringLiteral("Trans_date");
    QString type = QStringLiteral("Trans_type");
    QString deleted = QStringLiteral("Deleted");
    QList<MovementSource> sources;
    // Assembled items: the master's flag and the components table. An empty `items` means
    // that no item is assembled.
    QString items = QStringLiteral("Items");
    QString assembled = QStringLiteral("Is_asm");
    QString components = QStringLiteral("Items_asm");
    QString component = QStringLiteral("Asm_id");
    QString componentQty = QStringLiteral("Qty");
    // The deepest chain of components a posting follows.
    int maxDepth = 32;
};

class RebuildPasses
{
public:
    // `scope` is a table with one column named as the item column that limits the rebuild to
    // its items, or empty for every item.
    RebuildPasses(db::Connection &conn, RebuildTables tables, QString scope = {});
    ~RebuildPasses();

    // Groups the movements; answers the groups of each pass (transfers, receipts, issues with
    // bookings).
    struct Counts {
        qint64 transfers = 0;
        qint64 receipts = 0;
        qint64 issues = 0;
    };
    Counts group();
    // Zeroes the ledger rows, then the positions, of the items in scope; `step` after each.
    void zero(const std::function<void()> &step);

    // Each pass calls `step` after each of its statements, `steps()` times.
    static int steps(Flow flow);
    void receive(Flow flow, const std::function<void()> &step);
    void issue(const std::function<void()> &step);

    // The groups refused by the issue pass.
    qint64 refused() const { return m_refused; }

private:
    QString q(const QString &column, const QString &alias) const;
    QString scoped(const QString &column) const;
    QString keyJoin(const QString &left, const QString &right, const QStringList &keys) const;
    QStringList partPosition() const;
    static QString aliased(const QStringList &exprs);
    void drop();
    void explode();
    void ledger();

    db::Connection &m_conn;
    db::Dialect m_sql;
    RebuildTables m_t;
    QString m_scope;
    qint64 m_refused = 0;
};

} // namespace norvane::services::stock
