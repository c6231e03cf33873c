/*
 * Walks SQL text character by character, with skipQuotedOrComment() jumping over quotes and
 * comments in one step, to cut a script into statements or to blank the values out of one. The SQL
 * is not parsed, and an unterminated quote runs to the end of the text.
 */
#include "platform/db/SqlScript.h"

#include "platform/db/SqlText.h"

namespace norvane::db {

QStringList splitSqlScript(const QString &script)
{
    QStringList statements;
    // A piece that holds just a comment is not empty and is kept as a statement.
    auto take = [&](qsizetype from, qsizetype to) {
        const QString s = script.mid(from, to - from).trimmed();
        if (!s.isEmpty())
            statements << s;
    };
    const QChar *text = script.constData();
    const qsizetype n = script.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const qsizetype skipped = skipQuotedOrComment(text, n, i);
        if (skipped != i) {
            i = skipped;
        } else if (text[i] == u';') {
            take(start, i);
            start = ++i;
        } else {
            ++i;
        }
    }
    // The last statement needs no ';' after it.
    take(start, n);
    return statements;
}

QString statementShape(const QString &sql)
{
    QString shape;
    shape.reserve(sql.size());
    const QChar *text = sql.constData();
    const qsizetype n = sql.size();
    // A digit that follows one of these characters belongs to a name, so t1 and $2 stay whole; k
    // is -1 at the start of the text.
    const auto inName = [&](qsizetype k) {
        return k >= 0 && (text[k].isLetterOrNumber() || text[k] == u'_' || text[k] == u'$');
    };
    qsizetype i = 0;
    while (i < n) {
        const qsizetype skipped = skipQuotedOrComment(text, n, i);
        if (skipped != i) {
            if (text[i] == u'"')
                shape += sql.mid(i, skipped - i); // a quoted name is no value
            else if (text[i] == u'\'')
                shape += QStringLiteral("'?'");
            else
                shape += u' '; // a comment may hold anything
            i = skipped;
        } else if (text[i].isDigit() && !inName(i - 1)) {
            // Letters are taken too, so 0xFF and 1.5e3 each become one ?, while 1e-5 gives ?-?
            // because the sign ends the run.
            while (i < n && (text[i].isLetterOrNumber() || text[i] == u'.'))
                ++i;
            shape += u'?';
        } else {
            shape += text[i++];
        }
    }
    return shape;
}

} // namespace norvane::db
