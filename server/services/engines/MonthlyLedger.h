#pragma once
// Monthly ledgers: one row per key (store and item for the item ledger; custody and the money
// ledgers use their own keys) and month, months ordered by Year_id * 100 + Month_id. A row
// carries the month's opening, its movements and its closing; a posting into a month also
// moves the opening and closing of every later month of the key by its net amount.
//
//   MonthlyLedger ledger(conn, LedgerTable{"Items_ledger", {"Store_id", "Item_id"}});
//   ledger.post({1, "A1"}, 2024, 2, Currency::fromUnits(5), Currency());
//
// Two row layouts: quantities (opening, in, out, closing = opening + in - out) and netted money
// (Start, Trans and End pairs of debits and credits). In the money layout the opening and the
// closing are netted to one side: a pair (D, C) is kept as (D - C, 0) when D > C, else
// (0, C - D); the month's Trans pair is the plain sum of its movements.
//
// A table that refuses negative months judges each posting as it posts, unless the connection's
// transaction is a save that spans calls (Connection::checksAtCommit): then the postings go in
// as they come and the save is judged once, when it commits, on its net effect per key. A month
// the save lowered must close at or above zero; so a take-back followed by its replacement
// passes, and a save whose postings together overdraw is refused whole.
//
// Each posting takes a transaction-scoped lock on its key first (Dialect::keyLock), so that
// postings of one key from several sessions follow one another; it belongs inside the caller's
// transaction. The month filler keeps other writers off the whole table for the rest of its
// transaction (Dialect::tableWriteLock), as it reads and writes many keys. A posting whose month
// has its row writes it and moves the later months in one UPDATE over the key's months from the
// posted one on. A month without a row gets it in one INSERT ... SELECT ... ON CONFLICT DO UPDATE
// (its opening the latest earlier closing), the later months moving in one UPDATE. Every value
// is bound, so the texts stay the same from posting to posting. Database errors propagate.
#include "platform/core/Currency.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace norvane::services::engines {

struct LedgerTable {
    enum class Layout { Quantity, Netted };

    QString table;
    QStringList keys; // key columns before the year and month, in the order values are given
    QString year = QStringLiteral("Year_id");
    QString month = QStringLiteral("Month_id");
    // The quantity layout: opening, received, issued and closing.
    QString start = QStringLiteral("Qty_start");
    QString in = QStringLiteral("Qty_in");
    QString out = QStringLiteral("Qty_out");
    QString end = QStringLiteral("Qty_end");
    Layout layout = Layout::Quantity;
    // A posting that would leave the posted month's closing, or a later month's, below zero
    // (credits above debits in the money layout) is refused.
    bool refuseNegative = false;

    // The money layout with the columns Start_debits ... End_credits.
    static LedgerTable netted(const QString &table, const QStringList &keys,
                              bool refuseNegative = false)
    {
        LedgerTable t{table, keys};
        t.layout = Layout::Netted;
        t.start = QStringLiteral("Start");
        t.in = QStringLiteral("Trans");
        t.end = QStringLiteral("End");
        t.out.clear();
        t.refuseNegative = refuseNegative;
        return t;
    }
    bool isNetted() const { return layout == Layout::Netted; }
};

class MonthlyLedger
{
public:
    MonthlyLedger(db::Connection &conn, LedgerTable table);

    // The month key Year * 100 + Month, in 32-bit arithmetic (no 16-bit year and month can
    // overflow it).
    static qint32 monthKey(qint16 year, qint16 month) { return qint32(year) * 100 + month; }

    // Adds in and out (debits and credits in the money layout) to the month of the key,
    // creating the month's row from the latest earlier closing when it has none, and moves every
    // later month by in - out. False, with nothing changed, when the table refuses negative
    // months and the month's closing or a later one would go below zero.
    bool post(const QVariantList &key, qint16 year, qint16 month, Currency in, Currency out);
    // The text of a refusal at commit; without one, a text naming the table and the month in
    // the language of the call.
    void setRefusalText(const QString &text) { m_refusal = text; }
    // Takes the posting lock of a key without posting, so that a check of its balance and the
    // posting that follows in the same transaction hold against other sessions.
    void lock(const QVariantList &key);
    // The caller posts through this ledger inside one transaction only (a bulk posting): what
    // the transaction already holds is not asked for again: a key's lock, a month's row, and
    // later months where the key was found to have none.
    void keepWithinTransaction() { m_memory.emplace(); }
    // Gives the month a row for every key that starts with `fixedKey` (the first key columns)
    // and has an earlier month: opening and closing the latest earlier closing, no movements.
    // Keys that have the month already keep their row.
    void fillMonth(const QVariantList &fixedKey, qint16 year, qint16 month);
    // Copies the closing of the key's latest month (0 and 0 without one) into the key's row of
    // a master table whose key columns are the ledger's, or `masterKeys` in the same order: one
    // UPDATE.
    void copyLatestTo(const QVariantList &key, const QString &master, const QString &debits,
                      const QString &credits, const QStringList &masterKeys = {});
    // Rebuilds the money layout from its movements: deletes the rows whose first key columns
    // are `fixedKey`, then inserts one row per key and month in one INSERT ... SELECT, the
    // openings and closings netted from running sums. `movements` is a SELECT naming its
    // columns as the ledger's key columns, then y, m, d and c (year, month, debits, credits);
    // `params` are its bound values.
    void rebuild(const QVariantList &fixedKey, const QString &movements,
                 const QVariantList &params);

    const LedgerTable &table() const { return m_table; }
    db::Connection &connection() const { return m_conn; }

private:
    QString monthKeyOf(const QString &alias = {}) const;
    QStringList amountNames() const;
    QString columnsOfRow() const;
    // The amount columns of a row (opening to closing), as a column list.
    QString amountColumns() const;
    QString zeroed(const QString &column) const;
    // A column named with its table: the row before the change in an ON CONFLICT DO UPDATE.
    QString stored(const QString &column) const { return m_table.table + u'.' + column; }
    // The key condition, "1 = 1" for a ledger without key columns.
    QString keyWhere(const QString &alias = {}) const;
    // The money-layout column of a part ("Start", "Trans", "End") and a side.
    QString debits(const QString &part) const { return part + QStringLiteral("_debits"); }
    QString credits(const QString &part) const { return part + QStringLiteral("_credits"); }
    // The side columns of a netted pair whose signed value is `net`: "CASE WHEN ..." twice.
    QStringList split(const QString &net) const;
    // The closing of the latest month before `keyText` as one value: the quantity, or debits
    // minus credits.
    QString carryIn(const QString &keyText) const;
    // The SET list and its values for the month's own movements; the condition that refuses a
    // negative closing goes to `guard` (with its values appended to `guardParams`).
    QString monthUpdate(Currency in, Currency out, bool refuse, QVariantList &params,
                        QString &guard, QVariantList &guardParams) const;
    QString laterUpdate(Currency net, QVariantList &params) const;
    // True when a later month of the key would close below zero after moving by `net`.
    bool laterMonthGoesNegative(const QVariantList &key, qint32 monthKey, Currency net) const;
    // The month's movements (the SET list `update` with its values) on its existing row, under
    // the guard when there is one: the row's amounts, or no row when refused or missing.
    db::Result updateMonth(const QVariantList &key, qint16 year, qint16 month,
                           const QString &update, QVariantList params, const QString &guard,
                           const QVariantList &guardParams) const;
    // The same on the month's row made first when missing, in one INSERT ... ON CONFLICT: the
    // row's amounts, or no row when refused (nothing is then written).
    db::Result upsertMonth(const QVariantList &key, qint16 year, qint16 month, Currency in,
                           Currency out, bool refuse, const QString &update,
                           const QVariantList &updateParams, const QString &guard,
                           const QVariantList &guardParams) const;
    // The month's movements on its existing row and every later month moved by in - out, in
    // one UPDATE over the key's months from the posted one on; the rows come back as the month
    // key and amountColumns(). With `refuse`, the statement writes only when the month has a
    // row, its closing stays at or above zero and, for a posting that takes away, every later
    // closing too: no row back then means refused or no row for the month, nothing written.
    db::Result postAndShift(const QVariantList &key, qint16 year, qint16 month, Currency in,
                            Currency out, bool refuse) const;
    // The closing of a row read as amountColumns(), as one value (debits minus credits).
    Currency closingOf(const db::Result &r) const;
    // The closing of every month of the key, by month key.
    QMap<qint32, Currency> closings(const QVariantList &key) const;
    // The first posting of the key in a save judged at commit: the closings as they stand go
    // with the check that runs at the commit.
    void judgeAtCommit(const QVariantList &key);
    // Throws db::Error when a month of the key closes below zero and lower than in `before`.
    void judgeSave(const QVariantList &key, const QMap<qint32, Currency> &before) const;
    QString refusalText(qint32 monthKey) const;

    db::Connection &m_conn;
    db::Dialect m_sql;
    LedgerTable m_table;
    // What this transaction holds, by the key's exact text (see keepWithinTransaction): keys
    // locked, month rows present ("key|month"), and per key the month after which it has no
    // row. The last is dropped whenever a posting makes a row: a key written in another case
    // may be the same row.
    struct Memory {
        QSet<QString> locked;
        QSet<QString> months;
        QHash<QString, qint32> noRowAfter;
    };
    std::optional<Memory> m_memory;
    QString m_refusal;
};

} // namespace norvane::services::engines
