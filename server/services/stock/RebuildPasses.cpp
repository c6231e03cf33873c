/*
 * Recomputes stock positions and the monthly ledger with SQL built from table and column names
 * held in data, run over temporary tables on one connection. The order of calls matters: group()
 * fills the groups and components tables the other passes read, zero() clears the stored sums,
 * receive() runs for transfers and for receipts, and issue() comes last, since it weighs demand
 * against what was received and then writes the ledger. Only the refusal of groups is worked out
 * in C++, row by row; the sums stay inside the database.
 */
#include "server/services/stock/RebuildPasses.h"

#include "server/services/engines/EngineSql.h"

#include <QHash>

namespace norvane::services::stock {

using engines::columnList;

namespace {

// The temporary tables of one rebuild, on the session's own connection.
const QString Groups = QStringLiteral("nv_rb_groups");
const QString Parts = QStringLiteral("nv_rb_parts");
const QString Demand = QStringLiteral("nv_rb_demand");
const QString Short = QStringLiteral("nv_rb_short");
const QString Refused = QStringLiteral("nv_rb_refused");
const QString Months = QStringLiteral("nv_rb_months");

// The aliases k0, k1, ... of the key columns in derived tables.
QString alias(int i)
{
    return QStringLiteral("k") + QString::number(i);
}

QString intList(const QList<int> &values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(QStringLiteral(", "));
}

// Refused groups are written in batches of this many bound values.
constexpr int RefusedBatch = 200;

} // namespace

// The tables have fixed names and are created without IF NOT EXISTS, so leftovers of an earlier
// rebuild on this connection must go first. For the same reason a second object on the connection
// would drop the tables of the first.
RebuildPasses::RebuildPasses(db::Connection &conn, RebuildTables tables, QString scope)
    : m_conn(conn), m_sql(conn.engine()), m_t(std::move(tables)), m_scope(std::move(scope))
{
    drop();
}

RebuildPasses::~RebuildPasses()
{
    try {
        drop();
    } catch (const std::exception &) {
        // A failed transaction takes its temporary tables with it.
    }
}

void RebuildPasses::drop()
{
    for (const QString &t : {Groups, Parts, Demand, Short, Refused, Months})
        m_conn.exec(QStringLiteral("DROP TABLE IF EXISTS ") + t);
}

QString RebuildPasses::q(const QString &column, const QString &alias) const
{
    return alias + u'.' + column;
}

QString RebuildPasses::scoped(const QString &column) const
{
    // A condition that is true for every row lets callers put this after WHERE or AND without
    // asking whether there is a scope.
    if (m_scope.isEmpty())
        return QStringLiteral("1 = 1");
    return column + QStringLiteral(" IN (SELECT ") + m_t.item + QStringLiteral(" FROM ") + m_scope
           + u')';
}

// "l.A = r.k0 AND l.B = r.k1" for the key columns; the stored table stays on the left, so
// that SQLite compares with its column's collation.
QString RebuildPasses::keyJoin(const QString &left, const QString &right,
                               const QStringList &keys) const
{
    QStringList parts;
    for (int i = 0; i < keys.size(); ++i)
        parts << left + u'.' + keys.at(i) + QStringLiteral(" = ") + right + u'.' + alias(i);
    return parts.join(QStringLiteral(" AND "));
}

// The position a group reaches through its item or one of the item's components: the group's
// key with that item in place of its own.
QStringList RebuildPasses::partPosition() const
{
    QStringList exprs;
    // The expressions name g and p, so a query using them must call the groups table g and the
    // components table p. Keys Store_id, Item_id, Batch_id give g.Store_id, p.part, g.Batch_id: a
    // component moves in the same store and batch as the item it is part of.
    for (const QString &k : m_t.stock.keys) {
        const bool isItem = k.compare(m_t.item, Qt::CaseInsensitive) == 0;
        exprs << (isItem ? QStringLiteral("p.part") : q(k, QStringLiteral("g")));
    }
    return exprs;
}

// "e0 AS k0, e1 AS k1, ...".
QString RebuildPasses::aliased(const QStringList &exprs)
{
    QStringList parts;
    for (int i = 0; i < exprs.size(); ++i)
        parts << exprs.at(i) + QStringLiteral(" AS ") + alias(i);
    return parts.join(QStringLiteral(", "));
}

// receive() and issue() add to the stored sums, so without this the old amounts would be counted
// again. Rows are kept and set to 0, so a position that no movement reaches any more ends at 0
// rather than vanishing.
void RebuildPasses::zero(const std::function<void()> &step)
{
    const engines::LedgerTable &l = m_t.ledger;
    m_conn.exec(QStringLiteral("UPDATE ") + l.table + QStringLiteral(" SET ") + l.in
                + QStringLiteral(" = 0, ") + l.out + QStringLiteral(" = 0, ") + l.start
                + QStringLiteral(" = 0, ") + l.end + QStringLiteral(" = 0 WHERE ")
                + scoped(m_t.item));
    step();
    const engines::PositionTable &s = m_t.stock;
    m_conn.exec(QStringLiteral("UPDATE ") + s.table + QStringLiteral(" SET ") + s.received
                + QStringLiteral(" = 0, ") + s.issued + QStringLiteral(" = 0, ") + s.booked
                + QStringLiteral(" = 0 WHERE ") + scoped(m_t.item));
    step();
}

// Builds one SELECT per source and numbers all their groups together. UNION ALL pairs columns by
// position, so each source has to list flow, source, date, keys and quantity in this order. At
// least one source is needed, or the outer FROM would have nothing to read.
RebuildPasses::Counts RebuildPasses::group()
{
    const QStringList &keys = m_t.stock.keys;
    QStringList selects;
    for (int s = 0; s < m_t.sources.size(); ++s) {
        const MovementSource &src = m_t.sources.at(s);
        QStringList columns{QString::number(int(src.flow)) + QStringLiteral(" AS flow"),
                            QString::number(s) + QStringLiteral(" AS src"),
                            q(m_t.date, QStringLiteral("b")) + QStringLiteral(" AS dt")};
        QStringList groupBy{q(m_t.date, QStringLiteral("b"))};
        for (const QString &k : keys)
            groupBy << q(k, QStringLiteral("b"));
        QString where = q(m_t.deleted, QStringLiteral("b")) + QStringLiteral(" = 0 AND ")
                        + q(m_t.type, QStringLiteral("b")) + QStringLiteral(" IN (")
                        + intList(src.types) + QStringLiteral(") AND ")
                        + scoped(q(m_t.item, QStringLiteral("b")));
        for (const QString &k : keys) {
            QString from = q(k, QStringLiteral("b"));
            for (const auto &[column, headerColumn] : src.fromHeader) {
                if (column.compare(k, Qt::CaseInsensitive) == 0) {
                    // The header's column takes the key's place, but the line's own column stays
                    // in the grouping: an item sent from stores 1 and 2 to store 3 on one day
                    // makes two groups, both for store 3. Lines whose header names no target are
                    // left out, as they have no position to reach.
                    from = q(headerColumn, QStringLiteral("h"));
                    groupBy << from;
                    where += QStringLiteral(" AND ") + from + QStringLiteral(" IS NOT NULL");
                }
            }
            columns << from + QStringLiteral(" AS ") + k;
        }
        columns << m_sql.money(QStringLiteral("SUM(COALESCE(")
                               + q(src.quantity, QStringLiteral("b")) + QStringLiteral(", 0))"))
                       + QStringLiteral(" AS qty");
        QString from = src.lines + QStringLiteral(" b");
        if (!src.header.isEmpty()) {
            QStringList on;
            for (const QString &j : src.join)
                on << q(j, QStringLiteral("h")) + QStringLiteral(" = ")
                          + q(j, QStringLiteral("b"));
            from += QStringLiteral(" JOIN ") + src.header + QStringLiteral(" h ON ")
                    + on.join(QStringLiteral(" AND "));
        }
        selects << QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
                       + QStringLiteral(" FROM ") + from + QStringLiteral(" WHERE ") + where
                       + QStringLiteral(" GROUP BY ") + groupBy.join(QStringLiteral(", "));
    }
    const QString u = QStringLiteral("u");
    // This order becomes g, the order in which issue() hands out stock. Flow comes before date, so
    // a booking dated 1 March is numbered after an issue dated 31 March. The source comes last and
    // only separates groups alike in flow, date and position.
    QStringList order{QStringLiteral("u.flow"), QStringLiteral("u.dt")};
    for (const QString &k : keys)
        order << q(k, u);
    order << QStringLiteral("u.src");
    // Dates are whole numbers in the form yyyymmdd and the divisions drop the remainder: 20240315
    // / 10000 is 2024, and 20240315 / 100 is 202403, whose remainder by 100 is month 3.
    m_conn.exec(QStringLiteral("CREATE TEMP TABLE ") + Groups
                + QStringLiteral(" AS SELECT ROW_NUMBER() OVER (ORDER BY ")
                + order.join(QStringLiteral(", "))
                + QStringLiteral(") AS g, u.flow, u.src, u.dt, u.dt / 10000 AS yr,"
                                 " (u.dt / 100) % 100 AS mo, ")
                + columnList(keys, u) + QStringLiteral(", u.qty FROM (")
                + selects.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") u"));
    explode();

    Counts counts;
    const db::Result r = m_conn.query(QStringLiteral("SELECT flow, COUNT(*) FROM ") + Groups
                                      + QStringLiteral(" GROUP BY flow"));
    for (qsizetype row = 0; row < r.rowCount(); ++row) {
        const auto flow = Flow(r.integer(row, 0));
        const qint64 n = r.integer(row, 1);
        if (flow == Flow::TransferIn)
            counts.transfers += n;
        else if (flow == Flow::Receipt)
            counts.receipts += n;
        else
            counts.issues += n;
    }
    return counts;
}

// What one unit of every grouped item moves: the item itself (factor 1) and, for an assembled
// item, its components, recursively. An item whose chain of components meets itself again or
// passes the deepest level keeps no row: its postings are refused.
void RebuildPasses::explode()
{
    // The casts to this type and to TEXT give both halves of the recursive query the same column
    // types, which PostgreSQL insists on.
    const QString money = m_sql.moneyType();
    QString recursive;
    if (!m_t.items.isEmpty()) {
        // Factors multiply along the chain: 2 of B in A and 3 of C in B make C's factor 2 * 3 = 6
        // for one A. A missing quantity counts as 0, and such a branch is not followed further.
        const QString newFactor = m_sql.money(QStringLiteral("x.factor * COALESCE(a.")
                                              + m_t.componentQty + QStringLiteral(", 0)"));
        // The bars on both sides keep item A1 from being found inside A12 in the path.
        const QString token =
            QStringLiteral("'|' || UPPER(a.") + m_t.component + QStringLiteral(") || '|'");
        // A row turns bad when its item is already in its parent's path or its depth reaches the
        // limit: with 32, a component at depth 31 is still accepted and one at 32 is not. The path
        // test removes the item and sees whether the path got shorter. UNION ALL keeps a component
        // reached by two branches as two rows, whose shares the passes add up.
        recursive = QStringLiteral(" UNION ALL SELECT x.root, a.") + m_t.component
                    + QStringLiteral(", CAST(") + newFactor + QStringLiteral(" AS ") + money
                    + QStringLiteral("), x.depth + 1, CAST(x.path || UPPER(a.") + m_t.component
                    + QStringLiteral(") || '|' AS TEXT), CASE WHEN ") + newFactor
                    + QStringLiteral(" > 0 AND (x.depth + 1 >= ") + QString::number(m_t.maxDepth)
                    + QStringLiteral(" OR LENGTH(REPLACE(x.path, ") + token
                    + QStringLiteral(", '')) < LENGTH(x.path)) THEN 1 ELSE 0 END FROM x JOIN ")
                    + m_t.items + QStringLiteral(" i ON i.") + m_t.item
                    + QStringLiteral(" = x.part JOIN ") + m_t.components
                    + QStringLiteral(" a ON a.") + m_t.item
                    + QStringLiteral(" = x.part WHERE x.bad = 0 AND x.factor > 0 AND i.")
                    + m_t.assembled + QStringLiteral(" <> 0");
    }
    const QString leaf = m_t.items.isEmpty()
                             ? QStringLiteral("1")
                             : QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM ") + m_t.items
                                   + QStringLiteral(" i WHERE i.") + m_t.item
                                   + QStringLiteral(" = x.part AND i.") + m_t.assembled
                                   + QStringLiteral(" <> 0) THEN 0 ELSE 1 END");
    m_conn.exec(QStringLiteral("CREATE TEMP TABLE ") + Parts
                + QStringLiteral(" AS WITH RECURSIVE x (root, part, factor, depth, path, bad) AS"
                                 " (SELECT r.item, r.item, CAST(1 AS ")
                + money
                + QStringLiteral("), 0, CAST('|' || UPPER(r.item) || '|' AS TEXT), 0 FROM"
                                 " (SELECT DISTINCT ")
                + m_t.item + QStringLiteral(" AS item FROM ") + Groups + QStringLiteral(") r")
                + recursive + QStringLiteral(") SELECT x.root, x.part, x.factor, x.bad, ") + leaf
                + QStringLiteral(" AS leaf FROM x"));
    // One bad row condemns the whole item, so that no component is moved by half an explosion.
    // With no rows left, the joins in receive() and issue() skip its groups; the ledger still
    // counts them.
    m_conn.exec(QStringLiteral("DELETE FROM ") + Parts
                + QStringLiteral(" WHERE root IN (SELECT root FROM ") + Parts
                + QStringLiteral(" WHERE bad = 1)"));
    m_conn.exec(QStringLiteral("CREATE INDEX nv_rb_parts_root ON ") + Parts
                + QStringLiteral(" (root)"));
}

// These numbers must match the step() calls in receive() and issue(). One run of issue() handles
// issues and bookings together, so its 5 steps count once for the two.
int RebuildPasses::steps(Flow flow)
{
    return flow == Flow::Issue || flow == Flow::Booking ? 5 : 2;
}

void RebuildPasses::receive(Flow flow, const std::function<void()> &step)
{
    const engines::PositionTable &s = m_t.stock;
    // The text stops after g.qty, and each statement below adds its own comparison: rows are made
    // only for positive quantities, while the sums take negative ones too. There is no test for
    // leaves, so receiving 10 of A, with 2 of B in each, adds 10 to A and 20 to B.
    const QString sources = QStringLiteral(" FROM ") + Groups + QStringLiteral(" g JOIN ") + Parts
                            + QStringLiteral(" p ON p.root = g.") + m_t.item
                            + QStringLiteral(" WHERE g.flow = ") + QString::number(int(flow))
                            + QStringLiteral(" AND p.factor > 0 AND g.qty ");
    QStringList columns = s.keys;
    columns << s.received << s.issued << s.booked;
    // A receipt makes the rows it reaches, as a posting of it would.
    m_conn.exec(QStringLiteral("INSERT INTO ") + s.table + QStringLiteral(" (")
                + columnList(columns) + QStringLiteral(") SELECT DISTINCT ")
                + partPosition().join(QStringLiteral(", ")) + QStringLiteral(", 0, 0, 0") + sources
                + QStringLiteral("> 0 ON CONFLICT DO NOTHING"));
    step();
    // The sums are grouped by position first, because UPDATE with FROM applies just one of several
    // matching rows to a target. Adding to the stored value lets transfers and receipts each make
    // their own pass.
    m_conn.exec(
        QStringLiteral("UPDATE ") + s.table + QStringLiteral(" SET ") + s.received
        + QStringLiteral(" = ")
        + m_sql.money(QStringLiteral("COALESCE(") + s.received + QStringLiteral(", 0) + r.q"))
        + QStringLiteral(" FROM (SELECT ") + aliased(partPosition()) + QStringLiteral(", ")
        + m_sql.money(QStringLiteral("SUM(") + m_sql.money(QStringLiteral("g.qty * p.factor"))
                      + u')')
        + QStringLiteral(" AS q") + sources + QStringLiteral("<> 0 GROUP BY ")
        + partPosition().join(QStringLiteral(", ")) + QStringLiteral(") r WHERE ")
        + keyJoin(s.table, QStringLiteral("r"), s.keys));
    step();
}

// The receipts must be complete before this runs: what a position can give is its received less
// its issued quantity, whatever the dates. A receipt of 20 March therefore covers an issue of 5
// March.
void RebuildPasses::issue(const std::function<void()> &step)
{
    const engines::PositionTable &s = m_t.stock;
    const QStringList &keys = s.keys;
    QStringList aliases;
    for (int i = 0; i < keys.size(); ++i)
        aliases << alias(i);
    const QString aliasList = aliases.join(QStringLiteral(", "));

    // What every issue and booking group asks of each leaf position it reaches.
    m_conn.exec(QStringLiteral("CREATE TEMP TABLE ") + Demand
                + QStringLiteral(" AS SELECT g.g AS g, g.flow AS flow, ") + aliased(partPosition())
                + QStringLiteral(", ")
                + m_sql.money(QStringLiteral("SUM(")
                              + m_sql.money(QStringLiteral("g.qty * p.factor")) + u')')
                + QStringLiteral(" AS q FROM ") + Groups + QStringLiteral(" g JOIN ") + Parts
                + QStringLiteral(" p ON p.root = g.") + m_t.item
                + QStringLiteral(" WHERE g.flow >= 3 AND g.qty <> 0 AND p.factor > 0 AND"
                                 " p.leaf = 1 GROUP BY g.g, g.flow, ")
                + partPosition().join(QStringLiteral(", ")));
    step();

    // The positions whose demand exceeds what they hold after the receipts, or that have no
    // row: only there can a group be refused.
    const QString balance =
        m_sql.money(QStringLiteral("COALESCE(s.") + s.received
                    + QStringLiteral(", 0) - COALESCE(s.") + s.issued + QStringLiteral(", 0)"));
    m_conn.exec(QStringLiteral("CREATE TEMP TABLE ") + Short + QStringLiteral(" AS SELECT ")
                + columnList(aliases, QStringLiteral("d")) + QStringLiteral(", ") + balance
                + QStringLiteral(" AS bal, CASE WHEN s.") + m_t.item
                + QStringLiteral(" IS NULL THEN 0 ELSE 1 END AS has FROM (SELECT ") + aliasList
                + QStringLiteral(", SUM(q) AS need FROM ") + Demand + QStringLiteral(" GROUP BY ")
                + aliasList + QStringLiteral(") d LEFT JOIN ") + s.table + QStringLiteral(" s ON ")
                + keyJoin(QStringLiteral("s"), QStringLiteral("d"), keys)
                + QStringLiteral(" WHERE s.") + m_t.item + QStringLiteral(" IS NULL OR d.need > ")
                + balance);
    step();

    // The groups that touch them, walked in posting order: a group passes when every short
    // position it reaches can give its share; a group that passes takes its shares.
    QStringList on;
    for (const QString &a : aliases)
        on << QStringLiteral("t.") + a + QStringLiteral(" = d.") + a;
    // ORDER BY d.g brings the rows of a group together, which the inner loop below relies on, and
    // puts the groups in posting order.
    const db::Result r =
        m_conn.query(QStringLiteral("SELECT d.g, d.q, t.bal, t.has, ")
                     + columnList(aliases, QStringLiteral("d")) + QStringLiteral(" FROM ") + Demand
                     + QStringLiteral(" d JOIN ") + Short + QStringLiteral(" t ON ")
                     + on.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY d.g"));
    struct Held {
        Currency balance;
        bool exists = false;
    };
    QHash<QString, Held> held;
    // The key columns start at column 4, after the group, quantity, balance and row flag. The
    // separator keeps keys such as 1, 23 and 12, 3 apart.
    const auto positionOf = [&](qsizetype row) {
        QStringList parts;
        for (int c = 0; c < keys.size(); ++c)
            parts << r.text(row, 4 + c).toUpper();
        return parts.join(QChar(0x1f));
    };
    for (qsizetype row = 0; row < r.rowCount(); ++row)
        held.insert(positionOf(row), {r.money(row, 2), r.integer(row, 3) != 0});
    QList<qint64> refused;
    // With a balance of 10 and groups asking 6, 5 and 4, the first leaves 4, the second is refused
    // and the third takes the 4. A refusal does not stop later, smaller groups.
    for (qsizetype first = 0; first < r.rowCount();) {
        qsizetype end = first;
        const qint64 g = r.integer(first, 0);
        bool passes = true;
        while (end < r.rowCount() && r.integer(end, 0) == g) {
            const Held &h = held[positionOf(end)];
            const Currency need = r.money(end, 1);
            if (!h.exists || (need > Currency() && h.balance - need < Currency()))
                passes = false;
            ++end;
        }
        // Shares are taken only after the whole group was checked, so a refused group leaves the
        // balances as they were.
        if (passes) {
            for (qsizetype row = first; row < end; ++row)
                held[positionOf(row)].balance -= r.money(row, 1);
        } else {
            refused << g;
        }
        first = end;
    }
    m_refused = refused.size();
    // Made even when nothing is refused, because the update below reads it.
    m_conn.exec(QStringLiteral("CREATE TEMP TABLE ") + Refused
                + QStringLiteral(" (g BIGINT PRIMARY KEY)"));
    for (qsizetype i = 0; i < refused.size(); i += RefusedBatch) {
        const qsizetype n = std::min<qsizetype>(RefusedBatch, refused.size() - i);
        QStringList rows;
        QVariantList values;
        for (qsizetype j = 0; j < n; ++j) {
            rows << QStringLiteral("(?)");
            values << refused.at(i + j);
        }
        m_conn.exec(QStringLiteral("INSERT INTO ") + Refused + QStringLiteral(" (g) VALUES ")
                        + rows.join(QStringLiteral(", ")),
                    values);
    }
    step();

    // A booking counts as issued and as booked: an issue of 6 and a booking of 4 add 10 to the
    // issued and 4 to the booked quantity. Groups that touch no short position were not walked and
    // pass here too.
    m_conn.exec(
        QStringLiteral("UPDATE ") + s.table + QStringLiteral(" SET ") + s.issued
        + QStringLiteral(" = ")
        + m_sql.money(QStringLiteral("COALESCE(") + s.issued + QStringLiteral(", 0) + r.o"))
        + QStringLiteral(", ") + s.booked + QStringLiteral(" = ")
        + m_sql.money(QStringLiteral("COALESCE(") + s.booked + QStringLiteral(", 0) + r.b"))
        + QStringLiteral(" FROM (SELECT ") + aliasList + QStringLiteral(", ")
        + m_sql.money(QStringLiteral("SUM(d.q)")) + QStringLiteral(" AS o, ")
        + m_sql.money(QStringLiteral("SUM(CASE WHEN d.flow = ")
                      + QString::number(int(Flow::Booking))
                      + QStringLiteral(" THEN d.q ELSE 0 END)"))
        + QStringLiteral(" AS b FROM ") + Demand
        + QStringLiteral(" d WHERE NOT EXISTS (SELECT 1 FROM ") + Refused
        + QStringLiteral(" f WHERE f.g = d.g) GROUP BY ") + aliasList
        + QStringLiteral(") r WHERE ") + keyJoin(s.table, QStringLiteral("r"), keys));
    step();
    // The ledger is written from here, so issue() has to be called even when there is nothing to
    // issue.
    ledger();
    step();
}

// Every group, refused or not, moves its item's month: receipts in, issues and bookings out.
// Months get a row; each row in scope then takes its month's sums, and its opening and closing
// from the running sum of its key.
void RebuildPasses::ledger()
{
    const engines::LedgerTable &l = m_t.ledger;
    QStringList columns = l.keys;
    columns << l.year << l.month << l.start << l.in << l.out << l.end;
    // WHERE 1 = 1 is there for SQLite, which otherwise reads the ON after the table name as the
    // start of a join condition.
    m_conn.exec(QStringLiteral("INSERT INTO ") + l.table + QStringLiteral(" (")
                + columnList(columns) + QStringLiteral(") SELECT DISTINCT ")
                + columnList(l.keys, QStringLiteral("g"))
                + QStringLiteral(", g.yr, g.mo, 0, 0, 0, 0 FROM ") + Groups
                + QStringLiteral(" g WHERE 1 = 1 ON CONFLICT DO NOTHING"));

    const QString keyAs = aliased(l.keys);
    // The SQL relies on the numbers of Flow: up to 2 comes in, from 3 on goes out. A new flow has
    // to keep to that split, here and in the demand query.
    const QString sums =
        QStringLiteral("SELECT ") + keyAs + QStringLiteral(", yr, mo, ")
        + m_sql.money(QStringLiteral("SUM(CASE WHEN flow <= 2 THEN qty ELSE 0 END)"))
        + QStringLiteral(" AS i, ")
        + m_sql.money(QStringLiteral("SUM(CASE WHEN flow >= 3 THEN qty ELSE 0 END)"))
        + QStringLiteral(" AS o FROM ") + Groups + QStringLiteral(" GROUP BY ")
        + columnList(l.keys) + QStringLiteral(", yr, mo");
    // Year and month as one number sort in calendar order across years: 202312 comes before
    // 202401.
    const QString monthKey =
        QStringLiteral("l.") + l.year + QStringLiteral(" * 100 + l.") + l.month;
    QStringList lkeys;
    for (const QString &k : l.keys)
        lkeys << QStringLiteral("l.") + k;
    // Starts from the ledger rows, not from the groups, so a month without movements stays in the
    // chain with 0 in and 0 out and carries the closing on. The running sum starts at 0 for each
    // key; nothing is brought forward from the old openings.
    m_conn.exec(
        QStringLiteral("CREATE TEMP TABLE ") + Months + QStringLiteral(" AS SELECT ")
        + aliased(lkeys) + QStringLiteral(", l.") + l.year + QStringLiteral(" AS yr, l.") + l.month
        + QStringLiteral(" AS mo, COALESCE(m.i, 0) AS i, COALESCE(m.o, 0) AS o, ")
        + m_sql.money(
            QStringLiteral("SUM(COALESCE(m.i, 0) - COALESCE(m.o, 0)) OVER (PARTITION BY ")
            + columnList(l.keys, QStringLiteral("l")) + QStringLiteral(" ORDER BY ") + monthKey
            + QStringLiteral(" ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW)"))
        + QStringLiteral(" AS closing FROM ") + l.table + QStringLiteral(" l LEFT JOIN (") + sums
        + QStringLiteral(") m ON ") + keyJoin(QStringLiteral("l"), QStringLiteral("m"), l.keys)
        + QStringLiteral(" AND l.") + l.year + QStringLiteral(" = m.yr AND l.") + l.month
        + QStringLiteral(" = m.mo WHERE ") + scoped(QStringLiteral("l.") + m_t.item));
    QStringList monthColumns;
    for (int i = 0; i < l.keys.size(); ++i)
        monthColumns << alias(i);
    monthColumns << QStringLiteral("yr") << QStringLiteral("mo");
    m_conn.exec(QStringLiteral("CREATE INDEX nv_rb_months_key ON ") + Months + QStringLiteral(" (")
                + monthColumns.join(QStringLiteral(", ")) + u')');
    // The opening is worked back from the closing. If January takes in 10 and gives out 4, it
    // closes at 6; a March with 2 in and 5 out then closes at 3 and opens at 3 - 2 + 5 = 6.
    m_conn.exec(QStringLiteral("UPDATE ") + l.table + QStringLiteral(" SET ") + l.start
                + QStringLiteral(" = ") + m_sql.money(QStringLiteral("w.closing - w.i + w.o"))
                + QStringLiteral(", ") + l.in + QStringLiteral(" = w.i, ") + l.out
                + QStringLiteral(" = w.o, ") + l.end + QStringLiteral(" = w.closing FROM ")
                + Months + QStringLiteral(" w WHERE ")
                + keyJoin(l.table, QStringLiteral("w"), l.keys) + QStringLiteral(" AND ") + l.table
                + u'.' + l.year + QStringLiteral(" = w.yr AND ") + l.table + u'.' + l.month
                + QStringLiteral(" = w.mo"));
}

} // namespace norvane::services::stock
