#include "platform/db/ClientRules.h"

#include "platform/core/LowerName.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

#include <QRegularExpression>
#include <QStringList>
#include <QStringMatcher>

namespace norvane::db {

bool ClientRules::isHidden(const QString &table, const QString &column) const
{
    const auto it = hiddenColumns.constFind(core::LowerName(table).text());
    return it != hiddenColumns.constEnd() && it->contains(core::LowerName(column).text());
}

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Where a PostgreSQL dollar-quoted text ($$...$$ or $tag$...$tag$) starting at i ends; i when
// none starts there.
qsizetype skipDollarQuote(const QString &s, qsizetype i)
{
    if (s.at(i) != u'$' || (i > 0 && isWordChar(s.at(i - 1))))
        return i;
    qsizetype k = i + 1;
    while (k < s.size() && (s.at(k).isLetterOrNumber() || s.at(k) == u'_'))
        ++k;
    if (k >= s.size() || s.at(k) != u'$')
        return i;
    const QString tag = s.mid(i, k - i + 1);
    const qsizetype end = s.indexOf(tag, k + 1);
    return end < 0 ? s.size() : end + tag.size();
}

// The words of a statement in lower case, outside quoted texts and comments; `several` tells
// whether a ';' is followed by more text.
QStringList wordsOf(const QString &sql, bool &several)
{
    QStringList words;
    several = false;
    bool ended = false;
    const QChar *s = sql.constData();
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype next = skipQuotedOrComment(s, n, i);
        if (next == i)
            next = skipDollarQuote(sql, i);
        if (next != i) {
            if (ended && s[i] != u'-' && s[i] != u'/')
                several = true;
            i = next;
            continue;
        }
        const QChar c = s[i];
        if (c == u';') {
            ended = true;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (ended)
            several = true;
        if (isWordChar(c)) {
            qsizetype k = i;
            while (k < n && isWordChar(s[k]))
                ++k;
            // A number is no keyword: the many values of a multi-row insert are not kept.
            if (!c.isDigit())
                words.append(sql.mid(i, k - i).toLower());
            i = k;
            continue;
        }
        ++i;
    }
    return words;
}

bool allowedStatement(const QStringList &w, bool admin)
{
    if (w.isEmpty())
        return true;
    static const QStringList data = {QStringLiteral("select"), QStringLiteral("insert"),
                                     QStringLiteral("update"), QStringLiteral("delete"),
                                     QStringLiteral("with"),   QStringLiteral("values")};
    static const QStringList schemaObjects = {
        QStringLiteral("table"), QStringLiteral("index"),   QStringLiteral("unique"),
        QStringLiteral("view"),  QStringLiteral("trigger"), QStringLiteral("sequence")};
    const QString first = w.at(0);
    const QString second = w.value(1);
    if (data.contains(first))
        return true;
    // Only an administrator makes or drops objects, temporary ones included: a later statement
    // of a script may read a temporary table that a check made before it ran could not see.
    if (first == u"create") {
        if ((second == u"temp" || second == u"temporary") && w.value(2) == u"table")
            return admin;
        return admin && schemaObjects.contains(second);
    }
    if (first == u"drop")
        return admin && schemaObjects.contains(second);
    if (first == u"alter" || first == u"truncate")
        return admin && (first == u"truncate" || second == u"table");
    return false;
}

// FOR UPDATE, FOR NO KEY UPDATE, FOR SHARE, FOR KEY SHARE among a statement's words.
bool lockingClause(const QStringList &w)
{
    for (qsizetype i = 0; i + 1 < w.size(); ++i) {
        if (w.at(i) != u"for")
            continue;
        const QString &next = w.at(i + 1);
        if (next == u"update" || next == u"share" || next == u"no" || next == u"key")
            return true;
    }
    return false;
}

// SELECT ... INTO (PostgreSQL makes a table of the rows): an INTO but that of INSERT (also
// INSERT OR REPLACE and its kin) or MERGE.
bool selectInto(const QStringList &w)
{
    static const QStringList before = {QStringLiteral("insert"),  QStringLiteral("merge"),
                                       QStringLiteral("replace"), QStringLiteral("ignore"),
                                       QStringLiteral("abort"),   QStringLiteral("fail"),
                                       QStringLiteral("rollback")};
    for (qsizetype i = 1; i < w.size(); ++i)
        if (w.at(i) == u"into" && !before.contains(w.at(i - 1)))
            return true;
    return false;
}

// Whether the words (wordsOf) are those of a statement that changes the schema.
bool schemaWords(const QStringList &w)
{
    const QString first = w.value(0);
    return first == u"alter" || first == u"drop"
           || (first == u"create" && w.value(1) != u"temp" && w.value(1) != u"temporary");
}

// Whether the text names set_config anywhere: as a word, quoted, or as a PostgreSQL identifier
// with Unicode escapes (U&"\0073et_config"); an escaped identifier with an escape character of
// its own (UESCAPE) counts as naming it.
bool namesSetConfig(const QString &sql)
{
    static const QStringMatcher name(QStringLiteral("set_config"), Qt::CaseInsensitive);
    if (name.indexIn(sql) >= 0)
        return true;
    // A Unicode-escaped name starts with U&: no '&', no such name.
    if (!sql.contains(u'&'))
        return false;
    for (qsizetype at = sql.indexOf(QLatin1String("u&\""), 0, Qt::CaseInsensitive); at >= 0;
         at = sql.indexOf(QLatin1String("u&\""), at + 3, Qt::CaseInsensitive)) {
        QString decoded;
        qsizetype i = at + 3;
        for (; i < sql.size(); ++i) {
            const QChar c = sql.at(i);
            if (c == u'"') {
                if (i + 1 < sql.size() && sql.at(i + 1) == u'"') {
                    decoded += c;
                    ++i;
                    continue;
                }
                break;
            }
            if (c != u'\\') {
                decoded += c;
                continue;
            }
            const bool wide = i + 1 < sql.size() && sql.at(i + 1) == u'+';
            const qsizetype digits = wide ? 6 : 4;
            bool ok = false;
            const uint code = sql.mid(i + (wide ? 2 : 1), digits).toUInt(&ok, 16);
            if (!ok) {
                decoded += c;
                continue;
            }
            decoded += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
            i += digits + (wide ? 1 : 0);
        }
        if (name.indexIn(decoded) >= 0
            || sql.mid(i + 1).trimmed().startsWith(QLatin1String("uescape"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

bool checkClientStatement(const QString &sql, const ClientRules &rules)
{
    bool schema = false;
    return checkClientStatement(sql, rules, schema);
}

bool checkClientStatement(const QString &sql, const ClientRules &rules, bool &schema)
{
    bool several = false;
    const QStringList words = wordsOf(sql, several);
    schema = schemaWords(words);
    // set_config() changes the role or any setting (the noted rows among them) from inside an
    // ordinary SELECT, also when its name is quoted or spelt with escapes (U&"...").
    if (several || !allowedStatement(words, rules.administrator) || namesSetConfig(sql))
        throw Error(rules.refusal, "42501");
    // A row lock taken by a client's read would hold back every posting on those rows for as
    // long as his transaction stays open.
    if (!rules.administrator && (lockingClause(words) || selectInto(words)))
        throw Error(rules.refusal, "42501");
    const QString first = words.value(0);
    return !(first == u"select" || first == u"values") || words.contains(QLatin1String("into"));
}

bool changesObjects(const QString &sql)
{
    bool several = false;
    const QStringList w = wordsOf(sql, several);
    const QString first = w.value(0);
    return first == u"create" || first == u"drop" || first == u"alter" || first == u"truncate"
           || selectInto(w);
}

bool locksRows(const QString &sql)
{
    bool several = false;
    return lockingClause(wordsOf(sql, several));
}

bool isSchemaStatement(const QString &sql)
{
    bool several = false;
    return schemaWords(wordsOf(sql, several));
}

QString adminRowTest(const QString &row, const ClientRules::AdminRows &rows)
{
    QStringList keys;
    for (qint64 key : rows.keys)
        keys << QString::number(key);
    return row + u'.' + rows.keyColumn + QStringLiteral(" IN (") + keys.join(u',') + u')';
}

ClientSqlScope::ClientSqlScope(Connection &conn, const ClientRules &rules)
    : m_conn(conn), m_previous(conn.clientRules())
{
    m_conn.setClientRules(&rules);
}

ClientSqlScope::~ClientSqlScope()
{
    m_conn.setClientRules(m_previous);
}

ServerAuthorityScope::ServerAuthorityScope(Connection &conn)
    : m_conn(conn), m_previous(conn.clientRules())
{
    m_conn.setClientRules(nullptr);
}

ServerAuthorityScope::~ServerAuthorityScope()
{
    m_conn.setClientRules(m_previous);
}

QStringList ClientRules::Movement::rowColumns() const
{
    static const QRegularExpression column(QStringLiteral("\\bROW\\.(\\w+)"));
    QStringList names;
    for (const QString &text : {key, amount, test, over}) {
        for (auto it = column.globalMatch(text); it.hasNext();) {
            const QString name = it.next().captured(1);
            if (!names.contains(name, Qt::CaseInsensitive))
                names << name;
        }
    }
    return names;
}

bool ClientRules::Movement::readsOnly(const QStringList &columns) const
{
    for (const QString &name : rowColumns()) {
        if (!columns.contains(name, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

namespace {

QString overRow(const QString &sql, const char *row)
{
    return QString(sql).replace(QStringLiteral("ROW."), QLatin1String(row) + u'.');
}

} // namespace

QString ClientRules::Movement::keyOf(const char *row) const
{
    return overRow(key, row);
}

QString ClientRules::Movement::countedOf(const char *row) const
{
    return test.isEmpty() ? QStringLiteral("(%1)").arg(overRow(amount, row))
                          : QStringLiteral("(CASE WHEN %1 THEN %2 ELSE 0 END)")
                                .arg(overRow(test, row), overRow(amount, row));
}

QString ClientRules::Movement::testOf(const char *row) const
{
    return overRow(test, row);
}

QString ClientRules::Movement::overOf(const char *row) const
{
    return overRow(over, row);
}

} // namespace norvane::db
