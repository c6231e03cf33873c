#pragma once
// Keyed stock positions: one row per key (store, item, batch, expiry for the item stock; the
// custody stock adds its holder) with the quantity received, the quantity issued and the
// quantity booked by reservations. The balance of a position is received minus issued.
//
//   PositionBook book(conn, PositionTable{"Items_stock", {"Store_id", "Item_id", "Batch_id",
//                                                         "Exp_date"}});
//   const auto answer = book.remove({1, "A1", 0, 0}, Currency::fromUnits(3));
//   if (!answer.posted()) ... answer.outcome is NoRow or Balance, answer.before the balance
//
// A position changes only through one conditional UPDATE whose WHERE keeps the balance at or
// above zero, so that concurrent postings never lose one another's quantity and never drive a
// balance below zero; no row affected is a refusal. Rows are made by INSERT ... ON CONFLICT DO
// NOTHING. Database errors propagate as db::Error.
//
// Inside a save that spans calls (Connection::checksAtCommit) a movement given a refusal text
// (a receipt taken back, an issue, a reservation) is judged on the save's net effect instead:
// when it would take its position below zero it is made anyway, and the save's commit is
// refused with that text unless the position then stands at or above zero, or no lower than
// before that movement. So a take-back followed by its replacement passes, and movements that
// together overdraw are refused whole. An issue from a position without a row is refused as it
// posts.
#include "platform/core/Currency.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

namespace norvane::services::engines {

struct PositionTable {
    QString table;
    QStringList keys; // key columns, in the order the key values are given
    QString received = QStringLiteral("Qty_in");
    QString issued = QStringLiteral("Qty_out");
    QString booked = QStringLiteral("Qty_book");
};

class PositionBook
{
public:
    enum class Outcome { Posted, NoRow, Balance };
    struct Answer {
        Outcome outcome = Outcome::Posted;
        Currency before; // the balance before the movement; 0 when the position has no row
        bool posted() const { return outcome == Outcome::Posted; }
    };

    // The text of a refusal for the balance, from the key and the balance before the movement.
    using RefusalText = std::function<QString(const QVariantList &key, Currency before)>;

    PositionBook(db::Connection &conn, PositionTable table);

    // The balance of a position; nothing when it has no row.
    std::optional<Currency> balance(const QVariantList &key);
    // Receives a quantity (negative: takes a receipt back). A missing row is created for a
    // receipt; a reversal that would leave the balance below zero is refused (Balance) and
    // creates nothing, unless `atCommit` is given and the save is judged at its commit.
    Answer add(const QVariantList &key, Currency qty, const RefusalText &atCommit = {});
    // Issues a quantity (negative: takes an issue back). NoRow when the position has no row;
    // Balance when the balance would go below zero, unless `atCommit` is given and the save is
    // judged at its commit.
    Answer remove(const QVariantList &key, Currency qty, const RefusalText &atCommit = {});
    // Reserves a quantity: issued and booked both grow by it (negative: a release); refused as
    // remove is.
    Answer reserve(const QVariantList &key, Currency qty, const RefusalText &atCommit = {});

    // The caller books through this inside one transaction only (a bulk posting): a position
    // whose row this transaction made or found is not made again.
    void keepWithinTransaction() { m_rows.emplace(); }

    const PositionTable &table() const { return m_table; }

private:
    // Runs "UPDATE ... SET <assignments> WHERE <key> AND <new balance> >= 0" with the quantity
    // bound once per assignment and once in the condition; the balance after it, or nothing
    // when no row changed.
    std::optional<Currency> update(const QVariantList &key, const QStringList &assignments,
                                   const QString &newBalance, Currency qty);
    Answer refusal(const QVariantList &key);
    // A movement (its assignments) refused for its balance, made anyway when the save is judged
    // at its commit (with the check that judges it then); otherwise the refusal as it stands.
    Answer judgedAtCommit(const QVariantList &key, const QStringList &assignments, Currency qty,
                          Answer refused, const RefusalText &atCommit);
    QString column(const QString &name) const;
    QString increase(const QString &name) const;
    QString issuedBalance() const;
    QString balanceNow() const;

    db::Connection &m_conn;
    db::Dialect m_sql;
    PositionTable m_table;
    // The positions known to have a row in this transaction, by their exact key values.
    std::optional<QSet<QString>> m_rows;
};

} // namespace norvane::services::engines
