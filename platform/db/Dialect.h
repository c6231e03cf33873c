#pragma once
// The one place, outside the two drivers, that knows how SQLite and PostgreSQL differ in SQL
// text. Code that builds SQL asks this helper instead of testing the engine itself.
#include "platform/db/Connection.h"

#include <QString>
#include <QVariant>

namespace norvane::db {

class Dialect
{
public:
    explicit Dialect(Engine engine) : m_engine(engine) {}
    Engine engine() const { return m_engine; }

    // 'text' with embedded quotes doubled; NUL characters are dropped.
    QString quoteLiteral(const QString &text) const;
    // Any value as an SQL literal: NULL, integers, Currency and doubles as decimal text with
    // '.', QByteArray as a blob literal, everything else as quoted text.
    QString literal(const QVariant &value) const;
    // "name" with embedded quotes doubled. Tables and columns are created unquoted, which
    // PostgreSQL folds to lower case, so the quoted name is lower-cased there.
    QString quoteIdentifier(const QString &name) const;
    // "Name" with embedded quotes doubled and its case kept: a name of the server itself (a
    // database) that is created quoted.
    QString quoteName(const QString &name) const;
    // Typed search text as a LIKE pattern used with likeEscape(), the same on both engines. Each
    // character listed in `wildcards` stands for what it means to the user ('*' and '%' for any
    // text, '_' for any one character); every other character matches itself.
    static QString likePattern(const QString &typed, QStringView wildcards = u"*");
    // The wildcards of a search that leaves typed '%' and '_' their LIKE meaning.
    static constexpr QStringView likeWildcards = u"*%_";
    // " ESCAPE '\'": the clause a pattern from likePattern() is compared with.
    static QString likeEscape();
    // "(column LIKE 'pattern' ESCAPE '\')": the typed text matched literally, with any text
    // allowed before and/or after it.
    QString likeCondition(const QString &column, const QString &typed, bool anyBefore,
                          bool anyAfter) const;
    // " LIMIT n" to append to a SELECT.
    QString limit(qint64 rows) const;
    // An SQL expression of today's date as the integer yyyymmdd (server's local date).
    QString today() const;
    // A condition true when the text expression is one or more decimal digits and nothing else.
    QString isDigits(const QString &expression) const;
    // Column types for CREATE TABLE: money and quantities (exact, four decimals) and blobs.
    QString moneyType() const;
    QString blobType() const;
    // A money or quantity expression as stored: rounded to four decimals on SQLite, whose money
    // columns are REAL, so that sums and comparisons stay exact; unchanged on PostgreSQL.
    QString money(const QString &expression) const;
    // A statement that takes a lock held to the end of the current transaction on one text key
    // (bound as its only parameter), or "" where the engine's write transaction already
    // serialises writers (SQLite's BEGIN IMMEDIATE).
    QString keyLock() const;
    // A statement that keeps every other transaction from writing `table` until the current
    // transaction ends (and waits for those that have written it to end), or "" where the
    // write transaction already serialises writers.
    QString tableWriteLock(const QString &table) const;
    // "SQLite" or "PostgreSQL".
    QString engineName() const { return engineName(m_engine); }
    static QString engineName(Engine engine);

private:
    Engine m_engine;
};

} // namespace norvane::db
