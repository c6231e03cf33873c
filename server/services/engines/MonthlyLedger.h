#pragma once
// Monthly ledgers: one row per key (store and item for the item ledger; custody and the money
// ledgers use their own keys) and month, months ordered by Year_id * 100 + Month_id. A row
// carries the month's opening, its movements and its closing; a posting into a month also
// moves the opening and closing of every later month of the key by its net amount.
//
//   MonthlyLedger ledger(conn, LedgerTable{"Items_ledger", {"Store_id", "Item_id"}});
//   ledger.post({1, "A1"}, 2024, 2, Currency::fromUnits(5), Currency());
//
// Each posting takes a transaction-scoped lock on its key first (Dialect::keyLock), so that
// postings of one key from several sessions follow one another; it belongs inside the caller's
// transaction. The new month's row takes its opening from the latest earlier month in one
// INSERT ... SELECT, and later months move in one UPDATE. Database errors propagate.
#include "platform/core/Currency.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace norvane::services::engines {

// The quantity layout: opening, received, issued and closing, closing = opening + in - out.
struct LedgerTable {
    QString table;
    QStringList keys; // key columns before the year and month, in the order values are given
    QString year = QStringLiteral("Year_id");
    QString month = QStringLiteral("Month_id");
    QString start = QStringLiteral("Qty_start");
    QString in = QStringLiteral("Qty_in");
    QString out = QStringLiteral("Qty_out");
    QString end = QStringLiteral("Qty_end");
};

class MonthlyLedger {
public:
    MonthlyLedger(db::Connection &conn, LedgerTable table);

    // The month key Year * 100 + Month, in 32-bit arithmetic (no 16-bit year and month can
    // overflow it).
    static qint32 monthKey(qint16 year, qint16 month) { return qint32(year) * 100 + month; }

    // Adds in and out to the month of the key, creating the month's row from the latest earlier
    // closing when it has none, and moves every later month by in - out.
    void post(const QVariantList &key, qint16 year, qint16 month, Currency in, Currency out);
    // Gives the month a row for every key that starts with `fixedKey` (the first key columns)
    // and has an earlier month: opening and closing the latest earlier closing, no movements.
    // Keys that have the month already keep their row.
    void fillMonth(const QVariantList &fixedKey, qint16 year, qint16 month);

    const LedgerTable &table() const { return m_table; }

private:
    QString monthKeyOf(const QString &alias = {}) const;
    QString columnsOfRow() const;
    QString zeroed(const QString &column) const;

    db::Connection &m_conn;
    db::Dialect m_sql;
    LedgerTable m_table;
};

} // namespace norvane::services::engines
