/*
 * Replays the lines of a stored document as moves on stock positions and the monthly ledger, and
 * marks documents and lines as deleted. The caller supplies the table names and a list of steps;
 * walk reads the undeleted lines and apply runs each step on each line through the poster, then
 * the ledger. For a deletion, claimHeaders decides whether there is anything to reverse, and
 * markLines must come after walk, which reads only unmarked lines. No transaction is opened here,
 * so a caller that gets false must roll back what was already posted.
 */
#include "server/services/engines/DocumentWalker.h"

#include "server/services/engines/EngineSql.h"

namespace norvane::services::engines {

// The full outcome stays in `last`, so after a refusal the caller can still see why the move was
// not posted.
bool BookPoster::post(Move move, const QVariantList &key, Currency qty)
{
    switch (move) {
    case Move::Receive:
        last = m_book.add(key, qty);
        break;
    case Move::Issue:
        last = m_book.remove(key, qty);
        break;
    case Move::Reserve:
        last = m_book.reserve(key, qty);
        break;
    }
    return last.posted();
}

// The ledger is built from m_tables because `tables` has been moved from by then, which requires
// m_tables to be declared before m_ledger.
DocumentWalker::DocumentWalker(db::Connection &conn, DocumentTables tables, PositionPoster &poster)
    : m_conn(conn), m_tables(std::move(tables)), m_poster(poster),
      m_ledger(conn, m_tables.ledgerTable)
{}

// Answers Posted, and changes nothing, if even one undeleted matching header is posted. The later
// count only tells a document deleted earlier from one that never existed.
DocumentWalker::Claim DocumentWalker::claimHeaders(const QStringList &columns,
                                                   const QVariantList &values)
{
    const QString where = QStringLiteral(" WHERE ") + keyCondition(columns);
    const QString livePosted = QStringLiteral("SELECT COUNT(*) FROM ") + m_tables.header + where
                               + QStringLiteral(" AND ") + m_tables.deleted
                               + QStringLiteral(" = 0 AND COALESCE(") + m_tables.posted
                               + QStringLiteral(", 0) <> 0");
    if (m_conn.query(livePosted, values).integer(0, 0) > 0)
        return Claim::Posted;
    // Marking first claims the document: a second deletion finds nothing left to reverse.
    const QString mark = QStringLiteral("UPDATE ") + m_tables.header + QStringLiteral(" SET ")
                         + m_tables.deleted + QStringLiteral(" = 1") + where
                         + QStringLiteral(" AND ") + m_tables.deleted + QStringLiteral(" = 0");
    const qint64 marked = m_conn.exec(mark, values);
    if (marked > 0)
        return Claim::Claimed;
    const db::Result r =
        m_conn.query(QStringLiteral("SELECT COUNT(*) FROM ") + m_tables.header + where, values);
    return r.integer(0, 0) > 0 ? Claim::AlreadyDeleted : Claim::NoHeader;
}

QList<DocumentLine> DocumentWalker::lines(const QVariantList &document)
{
    const DocumentTables &t = m_tables;
    const QString sql = QStringLiteral("SELECT ") + columnList(t.position) + QStringLiteral(", ")
                        + columnList(t.ledger) + QStringLiteral(", ") + t.date
                        + QStringLiteral(", COALESCE(") + t.received + QStringLiteral(", 0)")
                        + QStringLiteral(", COALESCE(") + t.issued + QStringLiteral(", 0) FROM ")
                        + t.lines + QStringLiteral(" WHERE ") + keyCondition(t.document)
                        + QStringLiteral(" AND ") + t.deleted + QStringLiteral(" = 0 ORDER BY ")
                        + t.order;
    const db::Result r = m_conn.query(sql, document);
    // Columns are read by index because position and ledger share names. For custody, 0 to 5 are
    // the position, 6 to 9 the ledger key, 10 the date, 11 received and 12 issued.
    const int positionEnd = int(t.position.size());
    const int ledgerEnd = positionEnd + int(t.ledger.size());
    QList<DocumentLine> list;
    for (qsizetype row = 0; row < r.rowCount(); ++row) {
        DocumentLine line;
        for (int c = 0; c < positionEnd; ++c)
            line.position << r.value(row, c);
        for (int c = positionEnd; c < ledgerEnd; ++c)
            line.ledger << r.value(row, c);
        line.date = qint32(r.integer(row, ledgerEnd));
        line.received = r.money(row, ledgerEnd + 1);
        line.issued = r.money(row, ledgerEnd + 2);
        list << line;
    }
    return list;
}

QVariantList DocumentWalker::withHolder(const QVariantList &key, const QVariantList &holder) const
{
    QVariantList result = key;
    // Only the leading holder columns change; item, batch and expiry stay. A shorter holder list
    // leaves the remaining columns as they were, and an empty one changes nothing.
    for (int i = 0; i < m_tables.holderColumns && i < holder.size(); ++i)
        result[i] = holder.at(i);
    return result;
}

bool DocumentWalker::apply(const DocumentLine &line, const QList<WalkStep> &steps,
                           const QVariantList &otherHolder)
{
    // Dates are yyyymmdd numbers: 20240315 gives year 2024, and 202403 % 100 gives month 3.
    const qint16 year = qint16(line.date / 10000);
    const qint16 month = qint16(line.date / 100 % 100);
    for (const WalkStep &step : steps) {
        const Currency q = step.quantity == Quantity::Received ? line.received : line.issued;
        // The test uses the quantity as stored, before the step's sign is applied, so onlyPositive
        // also works for reversing steps.
        if (q.isZero() || (step.onlyPositive && q < Currency()))
            continue;
        // A reversal keeps the kind of move and negates the amount: a Receive step with sign -1 on
        // 5 received posts -5 as received, not 5 as issued.
        const Currency qty = step.sign < 0 ? -q : q;
        const bool other = step.holder == Holder::Other;
        const QVariantList position =
            other ? withHolder(line.position, otherHolder) : line.position;
        // The position goes first so that a refused move leaves no ledger entry of its own.
        if (!m_poster.post(step.move, position, qty))
            return false;
        const QVariantList ledgerKey = other ? withHolder(line.ledger, otherHolder) : line.ledger;
        // Reserve moves count as issued in the ledger, just like Issue.
        if (step.move == Move::Receive)
            m_ledger.post(ledgerKey, year, month, qty, Currency());
        else
            m_ledger.post(ledgerKey, year, month, Currency(), qty);
    }
    return true;
}

// The lines are all read before the first is applied, and the walk stops at the first refusal. A
// document without lines answers true.
bool DocumentWalker::walk(const QVariantList &document, const QList<WalkStep> &steps,
                          const QVariantList &otherHolder)
{
    for (const DocumentLine &line : lines(document)) {
        if (!apply(line, steps, otherHolder))
            return false;
    }
    return true;
}

void DocumentWalker::markLines(const QVariantList &document)
{
    m_conn.exec(QStringLiteral("UPDATE ") + m_tables.lines + QStringLiteral(" SET ")
                    + m_tables.deleted + QStringLiteral(" = 1 WHERE ")
                    + keyCondition(m_tables.document) + QStringLiteral(" AND ") + m_tables.deleted
                    + QStringLiteral(" = 0"),
                document);
}

} // namespace norvane::services::engines
