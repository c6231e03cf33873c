#pragma once
// Scanning SQL text: where quoted texts, quoted names and comments end, so that a ';' or a '?'
// inside them is not taken for a separator or a placeholder.
#include <QChar>
#include <QString>

namespace norvane::db {

inline char16_t sqlCharCode(char c)
{
    return char16_t(uchar(c));
}
inline char16_t sqlCharCode(QChar c)
{
    return c.unicode();
}

// When position i starts a quoted text ('...'), a quoted name ("..."), a line comment (-- to
// the end of the line) or a block comment (/* ... */), the position just after it; otherwise i.
// A doubled quote stays inside the quotes. Works on char (UTF-8) and QChar text alike.
template <typename Char>
qsizetype skipQuotedOrComment(const Char *s, qsizetype n, qsizetype i)
{
    const auto at = [&](qsizetype k) -> char16_t { return k < n ? sqlCharCode(s[k]) : 0; };
    const char16_t c = at(i);
    if (c == u'\'' || c == u'"') {
        qsizetype k = i + 1;
        while (k < n) {
            if (at(k) == c) {
                if (at(k + 1) == c) {
                    k += 2;
                    continue;
                }
                return k + 1;
            }
            ++k;
        }
        return n;
    }
    if (c == u'-' && at(i + 1) == u'-') {
        qsizetype k = i + 2;
        while (k < n && at(k) != u'\n')
            ++k;
        return k;
    }
    if (c == u'/' && at(i + 1) == u'*') {
        qsizetype k = i + 2;
        while (k < n && !(at(k) == u'*' && at(k + 1) == u'/'))
            ++k;
        return k < n ? k + 2 : n;
    }
    return i;
}

// Whether two statement texts are equal; the same text object again (a statement run for every
// row of a delta) is known equal without reading its characters.
inline bool sameSql(const QString &a, const QString &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

} // namespace norvane::db
