/*
 * Builds pieces of SQL text and runs none of them; the only state is the engine given at
 * construction, so the calls need no order. Values go through literal(), which sorts them by
 * valueKind() and hands text to quoteLiteral(); likeCondition() escapes typed text with
 * likePattern() before quoting it the same way. Expressions, and the column and table names of
 * likeCondition() and tableWriteLock(), are pasted in as given, so a caller quotes them itself.
 */
#include "Dialect.h"

#include "ValueKind.h"

namespace norvane::db {

QString Dialect::quoteLiteral(const QString &text) const
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'\'';
    for (QChar c : text) {
        if (c == u'\'')
            out += u'\'';
        // libpq takes a statement as a C string, which a NUL would cut short.
        if (c != QChar(0))
            out += c;
    }
    out += u'\'';
    return out;
}

QString Dialect::likePattern(const QString &typed, QStringView wildcards)
{
    QString pattern;
    pattern.reserve(typed.size() + 4);
    for (QChar c : typed) {
        // Wildcards are tested before escaping, so a listed % or _ stays active. With the default
        // list, 50%* becomes 50\%%.
        if (wildcards.contains(c)) {
            pattern += c == u'*' ? u'%' : c;
            continue;
        }
        if (c == u'\\' || c == u'%' || c == u'_')
            pattern += u'\\';
        pattern += c;
    }
    return pattern;
}

QString Dialect::likeEscape()
{
    // SQLite has no escape character unless the clause names one.
    return QStringLiteral(" ESCAPE '\\'");
}

QString Dialect::likeCondition(const QString &column, const QString &typed, bool anyBefore,
                               bool anyAfter) const
{
    // No wildcards here, so a typed * matches itself. The outer % are added after escaping and
    // stay active: a_b with both flags gives %a\_b%.
    QString pattern = likePattern(typed, {});
    if (anyBefore)
        pattern.prepend(u'%');
    if (anyAfter)
        pattern += u'%';
    return u'(' + column + QStringLiteral(" LIKE ") + quoteLiteral(pattern) + likeEscape() + u')';
}

QString Dialect::literal(const QVariant &value) const
{
    switch (valueKind(value)) {
    case ValueKind::Null:
        return QStringLiteral("NULL");
    case ValueKind::Money:
        return value.value<Currency>().toString();
    case ValueKind::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case ValueKind::Integer:
        return QString::number(value.toLongLong());
    case ValueKind::Real:
        // 17 significant digits let a double read back as the same value.
        return QString::number(value.toDouble(), 'g', 17);
    case ValueKind::Bytes: {
        const QString hex = QString::fromLatin1(value.toByteArray().toHex());
        if (m_engine == Engine::PostgreSQL)
            return QStringLiteral("'\\x") + hex + QStringLiteral("'::bytea");
        return QStringLiteral("X'") + hex + u'\'';
    }
    case ValueKind::Text:
        break;
    }
    return quoteLiteral(value.toString());
}

QString Dialect::quoteIdentifier(const QString &name) const
{
    return quoteName(m_engine == Engine::PostgreSQL ? name.toLower() : name);
}

QString Dialect::quoteName(const QString &name) const
{
    QString n = name;
    n.remove(QChar(0));
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

QString Dialect::limit(qint64 rows) const
{
    return QStringLiteral(" LIMIT ") + QString::number(rows);
}

QString Dialect::today() const
{
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("CAST(to_char(current_date, 'YYYYMMDD') AS INTEGER)");
    // SQLite's 'now' is UTC; without 'localtime' the day would change at the wrong hour.
    return QStringLiteral("CAST(strftime('%Y%m%d', 'now', 'localtime') AS INTEGER)");
}

QString Dialect::isDigits(const QString &expression) const
{
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("(CAST(") + expression + QStringLiteral(" AS TEXT) ~ '^[0-9]+$')");
    // NOT GLOB alone would accept an empty string. The expression appears twice, so a '?' in it
    // would count as two placeholders.
    return QStringLiteral("(") + expression + QStringLiteral(" <> '' AND ") + expression
           + QStringLiteral(" NOT GLOB '*[^0-9]*')");
}

QString Dialect::moneyType() const
{
    return m_engine == Engine::PostgreSQL ? QStringLiteral("NUMERIC(19,4)")
                                          : QStringLiteral("REAL");
}

QString Dialect::blobType() const
{
    return m_engine == Engine::PostgreSQL ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
}

QString Dialect::money(const QString &expression) const
{
    if (m_engine == Engine::PostgreSQL)
        return expression;
    // A REAL sum such as 0.1 + 0.2 carries a binary remainder; rounding brings it back to 0.3.
    return QStringLiteral("ROUND(") + expression + QStringLiteral(", 4)");
}

QString Dialect::keyLock() const
{
    // The key is hashed to the 64-bit number the lock takes; two keys with the same hash merely
    // wait for each other.
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended(?, 0))");
    return {};
}

QString Dialect::tableWriteLock(const QString &table) const
{
    // SHARE ROW EXCLUSIVE conflicts with the ROW EXCLUSIVE lock every INSERT and UPDATE takes,
    // and with itself.
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("LOCK TABLE ") + table
               + QStringLiteral(" IN SHARE ROW EXCLUSIVE MODE");
    return {};
}

QString Dialect::engineName(Engine engine)
{
    return engine == Engine::PostgreSQL ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
}

} // namespace norvane::db
