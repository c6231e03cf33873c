#include "server/services/engines/MonthlyLedger.h"

#include "platform/core/TextLanguage.h"
#include "platform/db/ClientRules.h"
#include "server/services/engines/EngineSql.h"

#include <optional>
#include <stdexcept>

namespace norvane::services::engines {

namespace {

// A month key, an integer of ours.
QString number(qint32 n)
{
    return QString::number(n);
}

QVariant value(Currency c)
{
    return QVariant::fromValue(c);
}

} // namespace

MonthlyLedger::MonthlyLedger(db::Connection &conn, LedgerTable table)
    : m_conn(conn), m_sql(conn.engine()), m_table(std::move(table))
{}

QString MonthlyLedger::monthKeyOf(const QString &alias) const
{
    const QString p = alias.isEmpty() ? QString() : alias + u'.';
    return QStringLiteral("(") + p + m_table.year + QStringLiteral(" * 100 + ") + p + m_table.month
           + QStringLiteral(")");
}

QString MonthlyLedger::keyWhere(const QString &alias) const
{
    return m_table.keys.isEmpty() ? QStringLiteral("1 = 1") : keyCondition(m_table.keys, alias);
}

// The amount columns of a row: opening, in, out, closing; or the Start, Trans and End pairs.
QStringList MonthlyLedger::amountNames() const
{
    QStringList columns;
    if (m_table.isNetted()) {
        for (const QString &part : {m_table.start, m_table.in, m_table.end})
            columns << debits(part) << credits(part);
    } else {
        columns << m_table.start << m_table.in << m_table.out << m_table.end;
    }
    return columns;
}

// The columns of a row in insertion order: keys, year, month, then the amounts.
QString MonthlyLedger::columnsOfRow() const
{
    return columnList(QStringList(m_table.keys) << m_table.year << m_table.month << amountNames());
}

QString MonthlyLedger::amountColumns() const
{
    return columnList(amountNames());
}

QString MonthlyLedger::zeroed(const QString &column) const
{
    return QStringLiteral("COALESCE(") + column + QStringLiteral(", 0)");
}

QStringList MonthlyLedger::split(const QString &net) const
{
    const QString n = QStringLiteral("(") + net + QStringLiteral(")");
    return {QStringLiteral("CASE WHEN ") + n + QStringLiteral(" > 0 THEN ") + n
                + QStringLiteral(" ELSE 0 END"),
            QStringLiteral("CASE WHEN ") + n + QStringLiteral(" < 0 THEN 0 - ") + n
                + QStringLiteral(" ELSE 0 END")};
}

QString MonthlyLedger::carryIn(const QString &keyText) const
{
    const QString closing = m_table.isNetted()
                                ? m_sql.money(zeroed(debits(m_table.end)) + QStringLiteral(" - ")
                                              + zeroed(credits(m_table.end)))
                                : m_table.end;
    return QStringLiteral("COALESCE((SELECT ") + closing + QStringLiteral(" FROM ") + m_table.table
           + QStringLiteral(" WHERE ") + keyWhere() + QStringLiteral(" AND ") + monthKeyOf()
           + QStringLiteral(" < ") + keyText + QStringLiteral(" ORDER BY ") + m_table.year
           + QStringLiteral(" DESC, ") + m_table.month + QStringLiteral(" DESC") + m_sql.limit(1)
           + QStringLiteral("), 0)");
}

QString MonthlyLedger::monthUpdate(Currency in, Currency out, bool refuse, QVariantList &params,
                                   QString &guard, QVariantList &guardParams) const
{
    // The right-hand sides read the row before the update, by their table's name, as the
    // conflict branch of an upsert must.
    if (m_table.isNetted()) {
        const QString td = debits(m_table.in);
        const QString tc = credits(m_table.in);
        // The closing as one signed value: opening and movements, debits minus credits.
        const QString net = m_sql.money(
            zeroed(stored(debits(m_table.start))) + QStringLiteral(" + ") + zeroed(stored(td))
            + QStringLiteral(" - ") + zeroed(stored(credits(m_table.start)))
            + QStringLiteral(" - ") + zeroed(stored(tc)) + QStringLiteral(" + ?"));
        const QStringList end = split(net);
        const QVariant n = value(in - out);
        params << value(in) << value(out) << n << n << n << n;
        if (refuse) {
            guard = QStringLiteral("(") + net + QStringLiteral(") >= 0");
            guardParams << n;
        }
        return td + QStringLiteral(" = ")
               + m_sql.money(zeroed(stored(td)) + QStringLiteral(" + ?")) + QStringLiteral(", ")
               + tc + QStringLiteral(" = ")
               + m_sql.money(zeroed(stored(tc)) + QStringLiteral(" + ?")) + QStringLiteral(", ")
               + debits(m_table.end) + QStringLiteral(" = ") + end.at(0) + QStringLiteral(", ")
               + credits(m_table.end) + QStringLiteral(" = ") + end.at(1);
    }
    const QString start = zeroed(stored(m_table.start));
    const QString oldIn = zeroed(stored(m_table.in));
    const QString oldOut = zeroed(stored(m_table.out));
    const QString closing =
        m_sql.money(start + QStringLiteral(" + ") + oldIn + QStringLiteral(" + ? - ") + oldOut
                    + QStringLiteral(" - ?"));
    params << value(in) << value(out) << value(in) << value(out);
    if (refuse) {
        guard = closing + QStringLiteral(" >= 0");
        guardParams << value(in) << value(out);
    }
    return m_table.in + QStringLiteral(" = ") + m_sql.money(oldIn + QStringLiteral(" + ?"))
           + QStringLiteral(", ") + m_table.out + QStringLiteral(" = ")
           + m_sql.money(oldOut + QStringLiteral(" + ?")) + QStringLiteral(", ") + m_table.end
           + QStringLiteral(" = ") + closing;
}

bool MonthlyLedger::laterMonthGoesNegative(const QVariantList &key, qint32 monthKey,
                                           Currency net) const
{
    const QString closing =
        m_table.isNetted()
            ? zeroed(debits(m_table.end)) + QStringLiteral(" - ") + zeroed(credits(m_table.end))
            : zeroed(m_table.end);
    return !m_conn
                .query(QStringLiteral("SELECT 1 FROM ") + m_table.table + QStringLiteral(" WHERE ")
                           + keyWhere() + QStringLiteral(" AND ") + monthKeyOf()
                           + QStringLiteral(" > ? AND ")
                           + m_sql.money(closing + QStringLiteral(" + ?")) + QStringLiteral(" < 0")
                           + m_sql.limit(1),
                       QVariantList(key) << monthKey << value(net))
                .isEmpty();
}

QMap<qint32, Currency> MonthlyLedger::closings(const QVariantList &key) const
{
    const QString closing = m_table.isNetted()
                                ? m_sql.money(zeroed(debits(m_table.end)) + QStringLiteral(" - ")
                                              + zeroed(credits(m_table.end)))
                                : zeroed(m_table.end);
    const db::Result r = m_conn.query(
        QStringLiteral("SELECT ") + monthKeyOf() + QStringLiteral(", ") + closing
            + QStringLiteral(" FROM ") + m_table.table + QStringLiteral(" WHERE ") + keyWhere(),
        key);
    QMap<qint32, Currency> months;
    for (qsizetype i = 0; i < r.rowCount(); ++i)
        months.insert(qint32(r.integer(i, 0)), r.money(i, 1));
    return months;
}

void MonthlyLedger::judgeAtCommit(const QVariantList &key)
{
    const QString name = QStringLiteral("MonthlyLedger|") + m_table.table + u'|' + exactKey(key);
    if (m_conn.hasCommitCheck(name))
        return;
    m_conn.addCommitCheck(
        name, [conn = &m_conn, table = m_table, key, before = closings(key), refusal = m_refusal] {
            MonthlyLedger ledger(*conn, table);
            ledger.setRefusalText(refusal);
            // The server's own reading, whatever call commits.
            const db::ServerAuthorityScope own(*conn);
            ledger.judgeSave(key, before);
        });
}

void MonthlyLedger::judgeSave(const QVariantList &key, const QMap<qint32, Currency> &before) const
{
    const QMap<qint32, Currency> after = closings(key);
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // The month's closing before the save: its own row's, else the latest earlier one's.
        const auto next = before.upperBound(it.key());
        const Currency was = next == before.cbegin() ? Currency() : std::prev(next).value();
        // A month already below zero that the save did not lower stays as it was.
        if (it.value() < Currency() && it.value() < was)
            throw db::Error(refusalText(it.key()));
    }
}

QString MonthlyLedger::refusalText(qint32 monthKey) const
{
    if (!m_refusal.isEmpty())
        return m_refusal;
    const QString month =
        QStringLiteral("%1/%2").arg(monthKey / 100).arg(monthKey % 100, 2, 10, QLatin1Char('0'));
    return core::threadLanguageIsArabic().value_or(false)
               ? QStringLiteral("يصبح رصيد %1 سالباً في الشهر %2").arg(m_table.table, month)
               : QStringLiteral("The balance of %1 would go below zero in %2")
                     .arg(m_table.table, month);
}

QString MonthlyLedger::laterUpdate(Currency net, QVariantList &params) const
{
    const QVariant n = value(net);
    if (m_table.isNetted()) {
        // Opening and closing move by the net amount and are netted again, in SQL.
        QStringList sets;
        for (const QString &part : {m_table.start, m_table.end}) {
            const QString moved = m_sql.money(zeroed(debits(part)) + QStringLiteral(" - ")
                                              + zeroed(credits(part)) + QStringLiteral(" + ?"));
            const QStringList sides = split(moved);
            sets << debits(part) + QStringLiteral(" = ") + sides.at(0)
                 << credits(part) + QStringLiteral(" = ") + sides.at(1);
            params << n << n << n << n;
        }
        return sets.join(QStringLiteral(", "));
    }
    params << n << n;
    return m_table.start + QStringLiteral(" = ")
           + m_sql.money(zeroed(m_table.start) + QStringLiteral(" + ?")) + QStringLiteral(", ")
           + m_table.end + QStringLiteral(" = ")
           + m_sql.money(zeroed(m_table.end) + QStringLiteral(" + ?"));
}

void MonthlyLedger::lock(const QVariantList &key)
{
    const QString statement = m_sql.keyLock();
    if (statement.isEmpty())
        return;
    // A transaction's key lock lasts until it ends.
    if (m_memory && m_memory->locked.contains(exactKey(key)))
        return;
    try {
        // The server's own lock: the client roles may not take advisory locks.
        const db::ServerAuthorityScope own(m_conn);
        m_conn.exec(statement, {lockName(m_table.table, key)});
    } catch (const db::Error &e) {
        // Another session's save holds the key past the connection's wait for locks.
        if (e.sqlState() != "55P03")
            throw;
        throw db::Error(core::threadLanguageIsArabic().value_or(false)
                            ? QStringLiteral("مستخدم آخر يحفظ الرصيد نفسه، حاول مرة أخرى")
                            : QStringLiteral("Another user is saving the same balance; try again"),
                        e.sqlState());
    }
    if (m_memory)
        m_memory->locked.insert(exactKey(key));
}

bool MonthlyLedger::post(const QVariantList &key, qint16 year, qint16 month, Currency in,
                         Currency out)
{
    lock(key);
    // A save judged at commit keeps the key's closings as it found them; its postings go in
    // unguarded.
    const bool atCommit =
        m_table.refuseNegative && m_conn.checksAtCommit() && m_conn.inTransaction();
    if (atCommit)
        judgeAtCommit(key);
    const bool refuse = m_table.refuseNegative && !atCommit;

    // Every value is bound, so each statement's text is the same for every posting of the
    // table and the connection prepares it once.
    const qint32 thisKey = monthKey(year, month);
    const Currency net = in - out;
    const QString exact = exactKey(key);
    const QString monthOfKey = exact + u'|' + number(thisKey);

    // Later months to move, unless the transaction already found the key has none.
    bool laterMonths = !net.isZero();
    if (laterMonths && m_memory) {
        const auto none = m_memory->noRowAfter.constFind(exact);
        laterMonths = none == m_memory->noRowAfter.cend() || thisKey < *none;
    }
    if (laterMonths) {
        // The month and the later ones in one statement where the month has its row.
        const db::Result rows = postAndShift(key, year, month, in, out, refuse);
        bool posted = false;
        for (qsizetype i = 0; i < rows.rowCount() && !posted; ++i)
            posted = rows.integer(i, 0) == thisKey;
        if (posted) {
            if (m_memory) {
                m_memory->months.insert(monthOfKey);
                if (rows.rowCount() == 1)
                    m_memory->noRowAfter.insert(exact, thisKey);
            }
            return true;
        }
        if (!refuse) {
            // The month has no row: the later months have moved, the month's row is made now
            // from the closing before it, which the statement did not touch.
            QVariantList sets;
            QString guard;
            QVariantList guardParams;
            const QString update = monthUpdate(in, out, false, sets, guard, guardParams);
            upsertMonth(key, year, month, in, out, false, update, sets, guard, guardParams);
            if (m_memory) {
                m_memory->months.insert(monthOfKey);
                // A row made now: a key written in another case may be the same row.
                m_memory->noRowAfter.clear();
                if (rows.isEmpty())
                    m_memory->noRowAfter.insert(exact, thisKey);
            }
            return true;
        }
        // Refused, or the month has no row: nothing was written; the steps below tell which.
    }

    // A posting that takes away must leave every later month's closing at or above zero too
    // (a back-dated withdrawal shifts them all); the key lock keeps the answer true until the
    // transaction ends.
    if (refuse && net < Currency() && laterMonthGoesNegative(key, thisKey, net))
        return false;

    const bool rowHeld = m_memory && m_memory->months.contains(monthOfKey);
    // The month's own movements, refused by the guard when the closing would go negative.
    QVariantList sets;
    QString guard;
    QVariantList guardParams;
    const QString update = monthUpdate(in, out, refuse, sets, guard, guardParams);
    // The amounts written come back to be read: one past the amount range fails the posting.
    const db::Result written =
        rowHeld ? updateMonth(key, year, month, update, sets, guard, guardParams)
                : upsertMonth(key, year, month, in, out, refuse, update, sets, guard, guardParams);
    if (written.isEmpty())
        return false; // refused, nothing written
    if (m_memory) {
        m_memory->months.insert(monthOfKey);
        // A row that holds just this posting's movements may have been made now.
        const int first = m_table.isNetted() ? 2 : 1;
        if (!rowHeld && written.money(0, first) == in && written.money(0, first + 1) == out)
            m_memory->noRowAfter.clear();
    }

    // Every later month moves by the net amount, in one statement.
    if (net.isZero())
        return true;
    if (m_memory) {
        const auto none = m_memory->noRowAfter.constFind(exact);
        if (none != m_memory->noRowAfter.cend() && thisKey >= *none)
            return true;
    }
    QVariantList later;
    const QString shift = laterUpdate(net, later);
    const qint64 moved =
        m_conn
            .query(QStringLiteral("UPDATE ") + m_table.table + QStringLiteral(" SET ") + shift
                       + QStringLiteral(" WHERE ") + keyWhere() + QStringLiteral(" AND ")
                       + monthKeyOf() + QStringLiteral(" > ?") + QStringLiteral(" RETURNING ")
                       + amountColumns(),
                   later << key << thisKey)
            .rowCount();
    if (m_memory && moved == 0)
        m_memory->noRowAfter.insert(exact, thisKey);
    return true;
}

db::Result MonthlyLedger::postAndShift(const QVariantList &key, qint16 year, qint16 month,
                                       Currency in, Currency out, bool refuse) const
{
    const QString monthKeyText = monthKeyOf();
    const qint32 thisKey = monthKey(year, month);
    const QVariant net = value(in - out);
    const QString posted = QStringLiteral("CASE WHEN ") + monthKeyText + QStringLiteral(" = ?");
    // The posted month takes the first value, a later month the second.
    QVariantList params;
    const auto choose = [&](const QString &column, const QString &postedValue,
                            const QVariantList &postedParams, const QString &laterValue,
                            const QVariantList &laterParams) -> QString {
        params << thisKey << postedParams << laterParams;
        return column + QStringLiteral(" = ") + posted + QStringLiteral(" THEN ") + postedValue
               + QStringLiteral(" ELSE ") + laterValue + QStringLiteral(" END");
    };
    const auto plus = [&](const QString &column) -> QString {
        return m_sql.money(zeroed(column) + QStringLiteral(" + ?"));
    };
    // The closings after the posting, as one signed value each: the posted month's from its
    // opening and movements, a later month's moved by the net amount.
    QString postedClosing, laterClosing;
    QVariantList postedClosingParams;
    QStringList sets;
    if (m_table.isNetted()) {
        const QString td = debits(m_table.in), tc = credits(m_table.in);
        postedClosing =
            m_sql.money(zeroed(debits(m_table.start)) + QStringLiteral(" + ") + zeroed(td)
                        + QStringLiteral(" - ") + zeroed(credits(m_table.start))
                        + QStringLiteral(" - ") + zeroed(tc) + QStringLiteral(" + ?"));
        postedClosingParams << net;
        const auto moved = [&](const QString &part) -> QString {
            return m_sql.money(zeroed(debits(part)) + QStringLiteral(" - ") + zeroed(credits(part))
                               + QStringLiteral(" + ?"));
        };
        laterClosing = moved(m_table.end);
        const QStringList opening = split(moved(m_table.start));
        const QStringList postedEnd = split(postedClosing);
        const QStringList laterEnd = split(laterClosing);
        const QVariantList twice{net, net};
        sets << choose(td, plus(td), {value(in)}, td, {})
             << choose(tc, plus(tc), {value(out)}, tc, {});
        for (int side = 0; side < 2; ++side) {
            const QString column = side == 0 ? debits(m_table.start) : credits(m_table.start);
            sets << choose(column, column, {}, opening.at(side), twice);
        }
        for (int side = 0; side < 2; ++side) {
            const QString column = side == 0 ? debits(m_table.end) : credits(m_table.end);
            sets << choose(column, postedEnd.at(side), twice, laterEnd.at(side), twice);
        }
    } else {
        postedClosing = m_sql.money(zeroed(m_table.start) + QStringLiteral(" + ")
                                    + zeroed(m_table.in) + QStringLiteral(" + ? - ")
                                    + zeroed(m_table.out) + QStringLiteral(" - ?"));
        postedClosingParams << value(in) << value(out);
        laterClosing = plus(m_table.end);
        sets << choose(m_table.in, plus(m_table.in), {value(in)}, m_table.in, {})
             << choose(m_table.out, plus(m_table.out), {value(out)}, m_table.out, {})
             << choose(m_table.start, m_table.start, {}, plus(m_table.start), {net})
             << choose(m_table.end, postedClosing, postedClosingParams, laterClosing, {net});
    }

    QString where = keyWhere() + QStringLiteral(" AND ") + monthKeyText + QStringLiteral(" >= ?");
    params << key << thisKey;
    if (refuse) {
        // Both conditions read the rows as they stand before the statement, once for all rows.
        const QString sameKey = QStringLiteral(" FROM ") + m_table.table
                                + QStringLiteral(" g WHERE ") + keyWhere()
                                + QStringLiteral(" AND ");
        where += QStringLiteral(" AND EXISTS (SELECT 1") + sameKey + monthKeyText
                 + QStringLiteral(" = ?)");
        params << key << thisKey;
        QString below = QStringLiteral("(") + monthKeyText + QStringLiteral(" = ? AND ")
                        + postedClosing + QStringLiteral(" < 0)");
        params << key << thisKey << postedClosingParams;
        if (in < out) {
            below += QStringLiteral(" OR (") + monthKeyText + QStringLiteral(" > ? AND ")
                     + laterClosing + QStringLiteral(" < 0)");
            params << thisKey << net;
        }
        where += QStringLiteral(" AND NOT EXISTS (SELECT 1") + sameKey + QStringLiteral("(")
                 + below + QStringLiteral("))");
    }
    return m_conn.query(QStringLiteral("UPDATE ") + m_table.table + QStringLiteral(" SET ")
                            + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + where
                            + QStringLiteral(" RETURNING ") + monthKeyText + QStringLiteral(", ")
                            + amountColumns(),
                        params);
}

db::Result MonthlyLedger::updateMonth(const QVariantList &key, qint16 year, qint16 month,
                                      const QString &update, QVariantList params,
                                      const QString &guard, const QVariantList &guardParams) const
{
    QString where = keyWhere() + QStringLiteral(" AND ") + m_table.year + QStringLiteral(" = ?")
                    + QStringLiteral(" AND ") + m_table.month + QStringLiteral(" = ?");
    params << key << int(year) << int(month);
    if (!guard.isEmpty()) {
        where += QStringLiteral(" AND ") + guard;
        params << guardParams;
    }
    return m_conn.query(QStringLiteral("UPDATE ") + m_table.table + QStringLiteral(" SET ")
                            + update + QStringLiteral(" WHERE ") + where
                            + QStringLiteral(" RETURNING ") + amountColumns(),
                        params);
}

db::Result MonthlyLedger::upsertMonth(const QVariantList &key, qint16 year, qint16 month,
                                      Currency in, Currency out, bool refuse,
                                      const QString &update, const QVariantList &updateParams,
                                      const QString &guard, const QVariantList &guardParams) const
{
    // A month without a row gets one opened with the latest earlier closing (0 when there is
    // none) and holding this posting; a month with one takes the movements on top. One
    // statement either way. Year and month are cast: a bare bound value in the select list of
    // an INSERT ... SELECT takes no type on PostgreSQL.
    const QVariant net = value(in - out);
    QVariantList params(key);
    QStringList values;
    if (!key.isEmpty())
        values << placeholders(key.size());
    values << QStringLiteral("CAST(? AS INTEGER)") << QStringLiteral("CAST(? AS INTEGER)");
    params << int(year) << int(month);
    const QString closing = m_sql.money(QStringLiteral("c.v + ?"));
    if (m_table.isNetted()) {
        const QStringList opening = split(QStringLiteral("c.v"));
        values << opening << m_sql.money(QStringLiteral("?")) << m_sql.money(QStringLiteral("?"))
               << split(closing);
        params << value(in) << value(out) << net << net << net << net;
    } else {
        values << QStringLiteral("c.v") << m_sql.money(QStringLiteral("?"))
               << m_sql.money(QStringLiteral("?")) << closing;
        params << value(in) << value(out) << net;
    }
    params << key << monthKey(year, month) << updateParams;
    QString onConflict = QStringLiteral(" ON CONFLICT (")
                         + columnList(QStringList(m_table.keys) << m_table.year << m_table.month)
                         + QStringLiteral(") DO UPDATE SET ") + update;
    if (!guard.isEmpty()) {
        onConflict += QStringLiteral(" WHERE ") + guard;
        params << guardParams;
    }
    const db::Result r =
        m_conn.query(QStringLiteral("INSERT INTO ") + m_table.table + QStringLiteral(" (")
                         + columnsOfRow() + QStringLiteral(") SELECT ")
                         + values.join(QStringLiteral(", ")) + QStringLiteral(" FROM (SELECT ")
                         + carryIn(QStringLiteral("?")) + QStringLiteral(" AS v) c WHERE 1 = 1")
                         + onConflict + QStringLiteral(" RETURNING ") + amountColumns(),
                     params);
    // The guard holds back the movements of a month that has a row. A row made now closes
    // below zero only when the posting overdraws: it goes again, as refused.
    if (refuse && !r.isEmpty() && closingOf(r) < Currency()) {
        m_conn.exec(QStringLiteral("DELETE FROM ") + m_table.table + QStringLiteral(" WHERE ")
                        + keyWhere() + QStringLiteral(" AND ") + m_table.year
                        + QStringLiteral(" = ? AND ") + m_table.month + QStringLiteral(" = ?"),
                    QVariantList(key) << int(year) << int(month));
        return {};
    }
    return r;
}

// The closing of a row read with amountColumns(), as one signed value.
Currency MonthlyLedger::closingOf(const db::Result &r) const
{
    return m_table.isNetted() ? r.money(0, 4) - r.money(0, 5) : r.money(0, 3);
}

void MonthlyLedger::fillMonth(const QVariantList &fixedKey, qint16 year, qint16 month)
{
    // The rows are made from the earlier closings of many keys at once. A posting of another
    // session into an earlier month, still open, would neither be read here nor move the rows
    // made here (its later-months update does not see them): so no one else writes the table
    // until this transaction ends, and postings already open end first. A lock needs a
    // transaction: a call outside one gets its own.
    std::optional<db::Transaction> own;
    if (!m_conn.inTransaction())
        own.emplace(m_conn);
    const QString lock = m_sql.tableWriteLock(m_table.table);
    if (!lock.isEmpty()) {
        // The server's own statement: the rules for a client's statements refuse locks.
        const db::ServerAuthorityScope own(m_conn);
        m_conn.exec(lock);
    }

    const QString keyText = number(monthKey(year, month));
    const QStringList fixed = m_table.keys.mid(0, fixedKey.size());
    // The latest earlier month of the same key as row p.
    QStringList sameKey;
    for (const QString &c : m_table.keys)
        sameKey << QStringLiteral("q.") + c + QStringLiteral(" = p.") + c;
    sameKey << monthKeyOf(QStringLiteral("q")) + QStringLiteral(" < ") + keyText;
    const QString latest = QStringLiteral("(SELECT MAX") + monthKeyOf(QStringLiteral("q"))
                           + QStringLiteral(" FROM ") + m_table.table + QStringLiteral(" q WHERE ")
                           + sameKey.join(QStringLiteral(" AND ")) + QStringLiteral(")");
    QString where = monthKeyOf(QStringLiteral("p")) + QStringLiteral(" = ") + latest;
    if (!fixed.isEmpty())
        where = keyCondition(fixed, QStringLiteral("p")) + QStringLiteral(" AND ") + where;

    // Opening and closing are the latest earlier closing; no movements.
    QStringList values;
    if (!m_table.keys.isEmpty())
        values << columnList(m_table.keys, QStringLiteral("p"));
    values << m_sql.literal(int(year)) << m_sql.literal(int(month));
    if (m_table.isNetted()) {
        const QString d = zeroed(QStringLiteral("p.") + debits(m_table.end));
        const QString c = zeroed(QStringLiteral("p.") + credits(m_table.end));
        values << d << c << QStringLiteral("0") << QStringLiteral("0") << d << c;
    } else {
        const QString closing = zeroed(QStringLiteral("p.") + m_table.end);
        values << closing << QStringLiteral("0") << QStringLiteral("0") << closing;
    }
    m_conn.exec(QStringLiteral("INSERT INTO ") + m_table.table + QStringLiteral(" (")
                    + columnsOfRow() + QStringLiteral(") SELECT ")
                    + values.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + m_table.table
                    + QStringLiteral(" p WHERE ") + where
                    + QStringLiteral(" ON CONFLICT DO NOTHING"),
                fixedKey);
    if (own)
        own->commit();
}

void MonthlyLedger::copyLatestTo(const QVariantList &key, const QString &master,
                                 const QString &debitsColumn, const QString &creditsColumn,
                                 const QStringList &masterKeys)
{
    const auto latest = [&](const QString &column) -> QString {
        return QStringLiteral("COALESCE((SELECT ") + column + QStringLiteral(" FROM ")
               + m_table.table + QStringLiteral(" WHERE ") + keyWhere()
               + QStringLiteral(" ORDER BY ") + m_table.year + QStringLiteral(" DESC, ")
               + m_table.month + QStringLiteral(" DESC") + m_sql.limit(1)
               + QStringLiteral("), 0)");
    };
    m_conn.exec(QStringLiteral("UPDATE ") + master + QStringLiteral(" SET ") + debitsColumn
                    + QStringLiteral(" = ") + latest(debits(m_table.end)) + QStringLiteral(", ")
                    + creditsColumn + QStringLiteral(" = ") + latest(credits(m_table.end))
                    + QStringLiteral(" WHERE ")
                    + (masterKeys.isEmpty() ? keyWhere() : keyCondition(masterKeys)),
                QVariantList(key) << key << key);
}

void MonthlyLedger::rebuild(const QVariantList &fixedKey, const QString &movements,
                            const QVariantList &params)
{
    if (!m_table.isNetted())
        throw std::logic_error("MonthlyLedger::rebuild: the money layout only");
    const QStringList fixed = m_table.keys.mid(0, fixedKey.size());
    m_conn.exec(QStringLiteral("DELETE FROM ") + m_table.table + QStringLiteral(" WHERE ")
                    + (fixed.isEmpty() ? QStringLiteral("1 = 1") : keyCondition(fixed)),
                fixedKey);

    const QString keys = columnList(m_table.keys);
    const QString keysThen = keys.isEmpty() ? QString() : keys + QStringLiteral(", ");
    const QString partition =
        keys.isEmpty() ? QString() : QStringLiteral("PARTITION BY ") + keys + u' ';
    // Month sums, then the running closing of each key; the opening is the closing before the
    // month's own movements.
    const QString months = QStringLiteral("SELECT ") + keysThen + QStringLiteral("y, m, ")
                           + m_sql.money(QStringLiteral("SUM(d)")) + QStringLiteral(" AS td, ")
                           + m_sql.money(QStringLiteral("SUM(c)"))
                           + QStringLiteral(" AS tc FROM (") + movements
                           + QStringLiteral(") mv GROUP BY ") + keysThen + QStringLiteral("y, m");
    const QString running = QStringLiteral("SELECT ") + keysThen + QStringLiteral("y, m, td, tc, ")
                            + m_sql.money(QStringLiteral("SUM(td - tc) OVER (") + partition
                                          + QStringLiteral("ORDER BY y, m ROWS BETWEEN UNBOUNDED"
                                                           " PRECEDING AND CURRENT ROW)"))
                            + QStringLiteral(" AS closing FROM (") + months
                            + QStringLiteral(") g");
    const QStringList opening = split(m_sql.money(QStringLiteral("w.closing - w.td + w.tc")));
    const QStringList closing = split(QStringLiteral("w.closing"));
    QStringList values;
    if (!m_table.keys.isEmpty())
        values << columnList(m_table.keys, QStringLiteral("w"));
    values << QStringLiteral("w.y") << QStringLiteral("w.m") << opening << QStringLiteral("w.td")
           << QStringLiteral("w.tc") << closing;
    QString where = QStringLiteral("1 = 1");
    if (!fixed.isEmpty())
        where = keyCondition(fixed, QStringLiteral("w"));
    m_conn.exec(QStringLiteral("INSERT INTO ") + m_table.table + QStringLiteral(" (")
                    + columnsOfRow() + QStringLiteral(") SELECT ")
                    + values.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + running
                    + QStringLiteral(") w WHERE ") + where,
                QVariantList(params) << fixedKey);
}

} // namespace norvane::services::engines
