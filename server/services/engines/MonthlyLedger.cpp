#include "server/services/engines/MonthlyLedger.h"

#include "server/services/engines/EngineSql.h"

namespace norvane::services::engines {

namespace {

// A month key, an integer of ours.
QString number(qint32 n) { return QString::number(n); }

} // namespace

MonthlyLedger::MonthlyLedger(db::Connection &conn, LedgerTable table)
    : m_conn(conn), m_sql(conn.engine()), m_table(std::move(table))
{
}

QString MonthlyLedger::monthKeyOf(const QString &alias) const
{
    const QString p = alias.isEmpty() ? QString() : alias + u'.';
    return QStringLiteral("(") + p + m_table.year + QStringLiteral(" * 100 + ") + p
         + m_table.month + QStringLiteral(")");
}

// The columns of a row in insertion order: keys, year, month, opening, in, out, closing.
QString MonthlyLedger::columnsOfRow() const
{
    QStringList columns = m_table.keys;
    columns << m_table.year << m_table.month << m_table.start << m_table.in << m_table.out
            << m_table.end;
    return columnList(columns);
}

QString MonthlyLedger::zeroed(const QString &column) const
{
    return QStringLiteral("COALESCE(") + column + QStringLiteral(", 0)");
}

void MonthlyLedger::post(const QVariantList &key, qint16 year, qint16 month, Currency in,
                         Currency out)
{
    const QString lock = m_sql.keyLock();
    if (!lock.isEmpty())
        m_conn.exec(lock, {lockName(m_table.table, key)});

    // Year and month are written as integer literals: bound values in the select list of an
    // INSERT ... SELECT would take no type on PostgreSQL.
    const QString y = m_sql.literal(int(year));
    const QString m = m_sql.literal(int(month));
    const QString keyText = number(monthKey(year, month));
    const QString where = keyCondition(m_table.keys);

    // The month's row, opened with the latest earlier closing (0 when there is none).
    const QString carry = QStringLiteral("COALESCE((SELECT ") + m_table.end
                        + QStringLiteral(" FROM ") + m_table.table + QStringLiteral(" WHERE ")
                        + where + QStringLiteral(" AND ") + monthKeyOf() + QStringLiteral(" < ")
                        + keyText + QStringLiteral(" ORDER BY ") + m_table.year
                        + QStringLiteral(" DESC, ") + m_table.month + QStringLiteral(" DESC")
                        + m_sql.limit(1) + QStringLiteral("), 0)");
    m_conn.exec(QStringLiteral("INSERT INTO ") + m_table.table + QStringLiteral(" (")
                    + columnsOfRow() + QStringLiteral(") SELECT ")
                    + placeholders(m_table.keys.size()) + QStringLiteral(", ") + y
                    + QStringLiteral(", ") + m + QStringLiteral(", c.v, 0, 0, c.v FROM (SELECT ")
                    + carry + QStringLiteral(" AS v) c WHERE 1 = 1 ON CONFLICT DO NOTHING"),
                QVariantList(key) << key);

    // The month's own movements; the right-hand sides read the row before the update.
    const QString start = zeroed(m_table.start);
    const QString oldIn = zeroed(m_table.in);
    const QString oldOut = zeroed(m_table.out);
    const QString sets =
        m_table.in + QStringLiteral(" = ") + m_sql.money(oldIn + QStringLiteral(" + ?"))
        + QStringLiteral(", ") + m_table.out + QStringLiteral(" = ")
        + m_sql.money(oldOut + QStringLiteral(" + ?")) + QStringLiteral(", ") + m_table.end
        + QStringLiteral(" = ")
        + m_sql.money(start + QStringLiteral(" + ") + oldIn + QStringLiteral(" + ? - ") + oldOut
                      + QStringLiteral(" - ?"));
    const QVariant vin = QVariant::fromValue(in);
    const QVariant vout = QVariant::fromValue(out);
    m_conn.exec(QStringLiteral("UPDATE ") + m_table.table + QStringLiteral(" SET ") + sets
                    + QStringLiteral(" WHERE ") + where + QStringLiteral(" AND ") + m_table.year
                    + QStringLiteral(" = ") + y + QStringLiteral(" AND ") + m_table.month
                    + QStringLiteral(" = ") + m,
                QVariantList{vin, vout, vin, vout} << key);

    // Every later month moves by the net amount, in one statement.
    const Currency net = in - out;
    if (net.isZero())
        return;
    const QVariant vnet = QVariant::fromValue(net);
    m_conn.exec(QStringLiteral("UPDATE ") + m_table.table + QStringLiteral(" SET ")
                    + m_table.start + QStringLiteral(" = ")
                    + m_sql.money(start + QStringLiteral(" + ?")) + QStringLiteral(", ")
                    + m_table.end + QStringLiteral(" = ")
                    + m_sql.money(zeroed(m_table.end) + QStringLiteral(" + ?"))
                    + QStringLiteral(" WHERE ") + where + QStringLiteral(" AND ") + monthKeyOf()
                    + QStringLiteral(" > ") + keyText,
                QVariantList{vnet, vnet} << key);
}

void MonthlyLedger::fillMonth(const QVariantList &fixedKey, qint16 year, qint16 month)
{
    const QString keyText = number(monthKey(year, month));
    const QStringList fixed = m_table.keys.mid(0, fixedKey.size());
    // The latest earlier month of the same key as row p.
    QStringList sameKey;
    for (const QString &c : m_table.keys)
        sameKey << QStringLiteral("q.") + c + QStringLiteral(" = p.") + c;
    const QString latest = QStringLiteral("(SELECT MAX") + monthKeyOf(QStringLiteral("q"))
                         + QStringLiteral(" FROM ") + m_table.table + QStringLiteral(" q WHERE ")
                         + sameKey.join(QStringLiteral(" AND ")) + QStringLiteral(" AND ")
                         + monthKeyOf(QStringLiteral("q")) + QStringLiteral(" < ") + keyText
                         + QStringLiteral(")");
    const QString closing = zeroed(QStringLiteral("p.") + m_table.end);
    QString where = monthKeyOf(QStringLiteral("p")) + QStringLiteral(" = ") + latest;
    if (!fixed.isEmpty())
        where = keyCondition(fixed, QStringLiteral("p")) + QStringLiteral(" AND ") + where;
    m_conn.exec(QStringLiteral("INSERT INTO ") + m_table.table + QStringLiteral(" (")
                    + columnsOfRow() + QStringLiteral(") SELECT ")
                    + columnList(m_table.keys, QStringLiteral("p")) + QStringLiteral(", ")
                    + m_sql.literal(int(year)) + QStringLiteral(", ") + m_sql.literal(int(month))
                    + QStringLiteral(", ")
                    + closing + QStringLiteral(", 0, 0, ") + closing + QStringLiteral(" FROM ")
                    + m_table.table + QStringLiteral(" p WHERE ") + where
                    + QStringLiteral(" ON CONFLICT DO NOTHING"),
                fixedKey);
}

} // namespace norvane::services::engines
