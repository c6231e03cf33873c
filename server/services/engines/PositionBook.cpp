#include "server/services/engines/PositionBook.h"

#include "server/services/engines/EngineSql.h"

namespace norvane::services::engines {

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
    const QString sql = QStringLiteral("SELECT ") + balanceNow() + QStringLiteral(" FROM ")
                        + m_table.table + QStringLiteral(" WHERE ") + keyCondition(m_table.keys);
    const db::Result r = m_conn.query(sql, key);
    if (r.isEmpty())
        return std::nullopt;
    return r.money(0, 0);
}

std::optional<Currency> PositionBook::update(const QVariantList &key,
                                             const QStringList &assignments,
                                             const QString &newBalance, Currency qty)
{
    const QString sql = QStringLiteral("UPDATE ") + m_table.table + QStringLiteral(" SET ")
                        + assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ")
                        + keyCondition(m_table.keys) + QStringLiteral(" AND ")
                        + m_sql.money(newBalance) + QStringLiteral(" >= 0 RETURNING ")
                        + balanceNow();
    QVariantList params;
    for (qsizetype i = 0; i < assignments.size(); ++i)
        params << QVariant::fromValue(qty);
    params << key << QVariant::fromValue(qty);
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

// "column = <column + ?>" with the engine's money rounding.
QString PositionBook::increase(const QString &name) const
{
    return name + QStringLiteral(" = ") + m_sql.money(column(name) + QStringLiteral(" + ?"));
}

PositionBook::Answer PositionBook::add(const QVariantList &key, Currency qty)
{
    // Only a receipt makes a row: a reversal into a missing position is refused anyway.
    QString exact;
    if (m_rows) {
        for (const QVariant &v : key)
            exact += v.toString() + u'\x1f';
    }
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
    return {Outcome::Balance, refusal(key).before};
}

PositionBook::Answer PositionBook::remove(const QVariantList &key, Currency qty)
{
    if (const auto after = update(key, {increase(m_table.issued)}, issuedBalance(), qty))
        return {Outcome::Posted, *after + qty};
    return refusal(key);
}

PositionBook::Answer PositionBook::reserve(const QVariantList &key, Currency qty)
{
    const QStringList both = {increase(m_table.issued), increase(m_table.booked)};
    if (const auto after = update(key, both, issuedBalance(), qty))
        return {Outcome::Posted, *after + qty};
    return refusal(key);
}

// The balance after issuing the bound quantity.
QString PositionBook::issuedBalance() const
{
    return column(m_table.received) + QStringLiteral(" - ") + column(m_table.issued)
           + QStringLiteral(" - ?");
}

} // namespace norvane::services::engines
