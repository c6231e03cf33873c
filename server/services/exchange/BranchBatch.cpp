/*
 * Lets a change statement from a branch reach the database once its text has been judged.
 * RunBranchBatch first asks BranchBatchAllowed, which trims the text with singleStatement and
 * reads verb, keyword and table from left to right, each reader moving the same pos on.
 * BranchBatchStatement then rewrites the text without brackets, and the result runs under client
 * rules set up just before it.
 */
#include "server/services/exchange/BranchBatch.h"

#include "platform/db/ClientRules.h"
#include "platform/db/SqlText.h"
#include "server/foundation/guards/ClientAuthority.h"

#include <QSet>

#include <optional>

namespace norvane::exchange {

namespace {

const QSet<QString> &loggedTables()
{
    // Names stand in lower case because the lookup lowers the statement's name first; an entry
    // with a capital would never match.
    static const QSet<QString> tables = {
        QStringLiteral("lunit"),        QStringLiteral("items"),
        QStringLiteral("igroups"),      QStringLiteral("items_alter"),
        QStringLiteral("items_asm"),    QStringLiteral("items_barcode"),
        QStringLiteral("items_prices"), QStringLiteral("items_units"),
        QStringLiteral("items_stock"),
    };
    return tables;
}

bool isNameChar(QChar c)
{
    // A dot is no name character, so dbo.Items reads as dbo and tableName refuses it at the dot.
    return c.isLetterOrNumber() || c == u'_';
}

// Reads a word at pos after blanks; empty when none is there.
QString nextWord(const QString &s, qsizetype &pos)
{
    // pos moves past the blanks even when no word follows.
    while (pos < s.size() && s.at(pos).isSpace())
        ++pos;
    const qsizetype start = pos;
    while (pos < s.size() && isNameChar(s.at(pos)))
        ++pos;
    return s.mid(start, pos - start);
}

// The table name after the leading keywords: a bare word or one in brackets, followed by a
// blank, '(' or the end.
std::optional<QString> tableName(const QString &s, qsizetype &pos)
{
    while (pos < s.size() && s.at(pos).isSpace())
        ++pos;
    QString name;
    if (pos < s.size() && s.at(pos) == u'[') {
        const qsizetype close = s.indexOf(u']', pos);
        if (close < 0)
            return std::nullopt;
        name = s.mid(pos + 1, close - pos - 1);
        pos = close + 1;
        // BranchBatchStatement takes the brackets off later, so the name must also hold without
        // them: [Items stock] is refused for its blank.
        for (QChar c : name)
            if (!isNameChar(c))
                return std::nullopt;
    } else {
        name = nextWord(s, pos);
    }
    if (name.isEmpty())
        return std::nullopt;
    // Refuses a name with something glued to it, such as [Items]x.
    if (pos < s.size() && !s.at(pos).isSpace() && s.at(pos) != u'(')
        return std::nullopt;
    return name;
}

// The text without a closing ';'; nullopt when a ';' or a comment stands outside quotes
// elsewhere, or a quote is left open.
std::optional<QString> singleStatement(const QString &statement)
{
    QString s = statement.trimmed();
    const QChar *d = s.constData();
    const qsizetype n = s.size();
    qsizetype end = n;
    for (qsizetype i = 0; i < n;) {
        const QChar c = d[i];
        if ((c == u'-' && i + 1 < n && d[i + 1] == u'-')
            || (c == u'/' && i + 1 < n && d[i + 1] == u'*'))
            return std::nullopt;
        if (c == u'\'' || c == u'"') {
            // To the closing quote; a doubled quote stays inside.
            qsizetype k = i + 1;
            // A doubled quote is stepped over as a pair: in 'O''Neil' the scan passes both middle
            // quotes and stops at the last one. Reaching n means the quote never closed.
            while (k < n && !(d[k] == c && !(k + 1 < n && d[k + 1] == c)))
                k += d[k] == c ? 2 : 1;
            if (k >= n)
                return std::nullopt;
            i = k + 1;
            continue;
        }
        if (c == u';') {
            // Only blanks may follow, so even a second ';' is refused.
            if (!s.mid(i + 1).trimmed().isEmpty())
                return std::nullopt;
            end = i;
            break;
        }
        ++i;
    }
    return s.left(end).trimmed();
}

} // namespace

bool BranchBatchAllowed(const QString &statement)
{
    const std::optional<QString> single = singleStatement(statement);
    if (!single || single->isEmpty())
        return false;
    const QString &s = *single;
    qsizetype pos = 0;
    const QString verb = nextWord(s, pos).toLower();
    if (verb == QLatin1String("insert") || verb == QLatin1String("delete")) {
        // The second keyword is required: "Delete Items" and "Insert Or Replace Into Items" both
        // fail here. An update goes straight to its table name.
        const QString into = nextWord(s, pos).toLower();
        if (into
            != (verb == QLatin1String("insert") ? QLatin1String("into") : QLatin1String("from")))
            return false;
    } else if (verb != QLatin1String("update")) {
        return false;
    }
    const std::optional<QString> table = tableName(s, pos);
    return table && loggedTables().contains(table->toLower());
}

QString BranchBatchStatement(const QString &statement)
{
    // The fallback serves direct callers; after BranchBatchAllowed the text is known to be a
    // single statement.
    const QString s = singleStatement(statement).value_or(statement.trimmed());
    QString out;
    out.reserve(s.size());
    const QChar *d = s.constData();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        // An index equal to i means no quoted text or comment starts here. Otherwise the whole
        // piece is copied, so '[a]' inside quotes keeps its brackets.
        const qsizetype after = db::skipQuotedOrComment(d, n, i);
        if (after != i) {
            out.append(d + i, after - i);
            i = after;
            continue;
        }
        if (d[i] != u'[' && d[i] != u']')
            out.append(d[i]);
        ++i;
    }
    return out;
}

void RunBranchBatch(db::Connection &conn, const QString &statement)
{
    if (!BranchBatchAllowed(statement))
        throw db::Error(QStringLiteral("Statement not allowed in a branch change log: ")
                        + statement.left(200));
    const QString sql = BranchBatchStatement(statement);
    // Under a user's rules whoever uploads: the rows it writes are noted
    // (Connection::touchedKeys), and nothing but the logged tables is written.
    db::ClientRules rules = schema::clientRules(false);
    // Only the refusal is taken from the session's rules; the rest stays as clientRules(false)
    // gave it.
    if (const db::ClientRules *session = conn.clientRules())
        rules.refusal = session->refusal;
    // A named object, so it lives past the exec and is also destroyed when exec throws.
    db::ClientSqlScope scope(conn, rules);
    conn.exec(sql);
}

} // namespace norvane::exchange
