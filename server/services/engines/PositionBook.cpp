#include "server/services/engines/PositionBook.h"

#include "platform/db/ClientRules.h"
#include "server/services/engines/EngineSql.h"

namespace norvane::services::engines {

namespace {

// At a save's commit: a position a movement took below zero must stand at or above zero
// again, or no lower than before that movement.
void judgeTakeBack(db::Connection &conn, const PositionTable &table, const QVariantList &key,
                   Currency floor, const QString &refusal)
{
    PositionBook book(conn, table);
    // The server's own reading, whatever call commits.
    const db::ServerAuthorityScope own(conn);
    const Currency now = book.balance(key).value_or(Currency());
    if (now < Currency() && now < floor)
        throw db::Error(refusal);
}

} // namespace

PositionBook::PositionBook(db::Connection &conn, PositionTable table)
    : m_conn(conn), m_sql(conn.engine()), m_table(std::move(table))
{}

// A quantity column with NULL read as 0.
QString PositionBook::column(const QString &name) const
{
    return QStringLiteral("COALESCE(") + name + QStringLiteral(", 0)");
}

// The balance of the row, received minus issued.
QString PositionBook::balanceNow() const
{
    return m_sql.money(column(m_table.received) + QStringLiteral(" - ") + column(m_table.issued));
}

std::optional<Currency> PositionBook::balance(const QVariantList &key)
{
    // The quantities themselves come along: one past the amount range fails the read, where
    // the balance, an expression, might read as the nearest bound.
    const QString sql = QStringLiteral("SELECT ") + balanceNow() + QStringLiteral(", ")
                        + columnList({m_table.received, m_table.issued, m_table.booked})
                        + QStringLiteral(" FROM ") + m_table.table + QStringLiteral(" WHERE ")
                        + keyCondition(m_table.keys);
    const db::Result r = m_conn.query(sql, key);
    if (r.isEmpty())
        return std::nullopt;
    return r.money(0, 0);
}

std::optional<Currency> PositionBook::update(const QVariantList &key,
                                             const QStringList &assignments,
                                             const QString &newBalance, Currency qty)
{
    // Without a new balance the movement is made whatever it leaves.
    const QString guard = newBalance.isEmpty() ? QString()
                                               : QStringLiteral(" AND ") + m_sql.money(newBalance)
                                                     + QStringLiteral(" >= 0");
    const QString sql = QStringLiteral("UPDATE ") + m_table.table + QStringLiteral(" SET ")
                        + assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ")
                        + keyCondition(m_table.keys) + guard + QStringLiteral(" RETURNING ")
                        + balanceNow() + QStringLiteral(", ")
                        + columnList({m_table.received, m_table.issued, m_table.booked});
    QVariantList params;
    for (qsizetype i = 0; i < assignments.size(); ++i)
        params << QVariant::fromValue(qty);
    params << key;
    if (!guard.isEmpty())
        params << QVariant::fromValue(qty);
    const db::Result r = m_conn.query(sql, params);
    if (r.isEmpty())
        return std::nullopt;
    return r.money(0, 0);
}

PositionBook::Answer PositionBook::refusal(const QVariantList &key)
{
    const std::optional<Currency> now = balance(key);
    if (!now)
        return {Outcome::NoRow, Currency()};
    return {Outcome::Balance, *now};
}

PositionBook::Answer PositionBook::judgedAtCommit(const QVariantList &key,
                                                  const QStringList &assignments, Currency qty,
                                                  Answer refused, const RefusalText &atCommit)
{
    // Only a save judged at its commit takes a refused movement in.
    if (!atCommit || refused.outcome != Outcome::Balance || !m_conn.checksAtCommit()
        || !m_conn.inTransaction())
        return refused;
    const QString text = atCommit(key, refused.before);
    if (!update(key, assignments, QString(), qty))
        return refused;
    const QString name = QStringLiteral("PositionBook|") + m_table.table + u'|' + exactKey(key);
    // The first such movement of the key in the save sets what its commit is held to.
    m_conn.addCommitCheck(name, [conn = &m_conn, table = m_table, key, floor = refused.before,
                                 text] { judgeTakeBack(*conn, table, key, floor, text); });
    return {Outcome::Posted, refused.before};
}

// "column = <column + ?>" with the engine's money rounding.
QString PositionBook::increase(const QString &name) const
{
    return name + QStringLiteral(" = ") + m_sql.money(column(name) + QStringLiteral(" + ?"));
}

PositionBook::Answer PositionBook::add(const QVariantList &key, Currency qty,
                                       const RefusalText &atCommit)
{
    // Only a receipt makes a row: a reversal into a missing position is refused anyway.
    const QString exact = m_rows ? exactKey(key) : QString();
    if (qty > Currency() && !(m_rows && m_rows->contains(exact))) {
        QStringList columns = m_table.keys;
        columns << m_table.received << m_table.issued;
        m_conn.exec(QStringLiteral("INSERT INTO ") + m_table.table + QStringLiteral(" (")
                        + columnList(columns) + QStringLiteral(") VALUES (")
                        + placeholders(m_table.keys.size()) + QStringLiteral(", 0, 0)")
                        + QStringLiteral(" ON CONFLICT DO NOTHING"),
                    key);
        if (m_rows)
            m_rows->insert(exact);
    }
    const QString balanceAfter =
        column(m_table.received) + QStringLiteral(" + ? - ") + column(m_table.issued);
    if (const auto after = update(key, {increase(m_table.received)}, balanceAfter, qty))
        return {Outcome::Posted, *after - qty};
    // A reversal into a missing position is a balance refusal too (its balance is 0).
    const Answer refused = refusal(key);
    if (refused.outcome == Outcome::NoRow)
        return {Outcome::Balance, Currency()};
    return judgedAtCommit(key, {increase(m_table.received)}, qty, refused, atCommit);
}

PositionBook::Answer PositionBook::remove(const QVariantList &key, Currency qty,
                                          const RefusalText &atCommit)
{
    const QStringList issued = {increase(m_table.issued)};
    if (const auto after = update(key, issued, issuedBalance(), qty))
        return {Outcome::Posted, *after + qty};
    return judgedAtCommit(key, issued, qty, refusal(key), atCommit);
}

PositionBook::Answer PositionBook::reserve(const QVariantList &key, Currency qty,
                                           const RefusalText &atCommit)
{
    const QStringList both = {increase(m_table.issued), increase(m_table.booked)};
    if (const auto after = update(key, both, issuedBalance(), qty))
        return {Outcome::Posted, *after + qty};
    return judgedAtCommit(key, both, qty, refusal(key), atCommit);
}

// The balance after issuing the bound quantity.
QString PositionBook::issuedBalance() const
{
    return column(m_table.received) + QStringLiteral(" - ") + column(m_table.issued)
           + QStringLiteral(" - ?");
}

} // namespace norvane::services::engines
