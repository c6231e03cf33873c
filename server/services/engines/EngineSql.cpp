/*
 * Builds the SQL fragments and key texts the posting engines splice into statements; values stay
 * out of the SQL as ? marks, so callers must bind them in column order.
 */
#include "server/services/engines/EngineSql.h"

namespace norvane::services::engines {

namespace {

QString qualified(const QString &column, const QString &alias)
{
    return alias.isEmpty() ? column : alias + u'.' + column;
}

} // namespace

// An empty column list gives empty text, not a true condition, so MonthlyLedger::keyWhere puts 1 =
// 1 in its place.
QString keyCondition(const QStringList &columns, const QString &alias)
{
    QStringList parts;
    for (const QString &c : columns)
        parts << qualified(c, alias) + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(" AND "));
}

QString columnList(const QStringList &columns, const QString &alias)
{
    QStringList parts;
    for (const QString &c : columns)
        parts << qualified(c, alias);
    return parts.join(QStringLiteral(", "));
}

QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

QString exactKey(const QVariantList &key)
{
    QString text;
    // The separator after each value keeps ("a", "bc") and ("ab", "c") apart.
    for (const QVariant &v : key)
        text += v.toString() + u'\x1f';
    return text;
}

QString lockName(const QString &table, const QVariantList &key)
{
    QString name = table.toLower();
    // Lower-cased, so keys differing only in case take the same lock.
    for (const QVariant &v : key)
        name += u'|' + v.toString().toLower();
    return name;
}

} // namespace norvane::services::engines
