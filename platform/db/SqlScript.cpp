#include "platform/db/SqlScript.h"

#include "platform/db/SqlText.h"

namespace norvane::db {

QStringList splitSqlScript(const QString &script)
{
    QStringList statements;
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
    take(start, n);
    return statements;
}

} // namespace norvane::db
