/*
 * Cuts a text into tokens from the front: GetToken shortens the caller's string, so repeated calls
 * walk through it, and the typed readers convert the token it returns.
 */
#include "Tokens.h"

#include "Convert.h"

namespace n47 {

SeparatorSet::SeparatorSet(QStringView chars)
{
    for (QChar c : chars)
        add(c);
}

SeparatorSet::SeparatorSet(std::initializer_list<char16_t> chars)
{
    for (char16_t c : chars)
        add(QChar(c));
}

int TokenCount(const QString &s, const SeparatorSet &separators)
{
    int count = 0;
    bool inToken = false;
    for (QChar c : s) {
        const bool sep = separators.contains(c);
        if (!sep && !inToken)
            ++count;
        inToken = !sep;
    }
    return count;
}

QString GetToken(QString &s, const SeparatorSet &separators)
{
    // Skips just the separator that the previous call left in front: with "," as separator, "a,,b"
    // yields "a", then an empty token, then "b".
    int pos = 0;
    if (!s.isEmpty() && separators.contains(s.front()))
        pos = 1;
    int end = pos;
    while (end < s.size() && !separators.contains(s.at(end)))
        ++end;
    const QString token = s.mid(pos, end - pos);
    s.remove(0, end);
    return token;
}

int GetInteger(QString &s, const SeparatorSet &separators)
{
    return AsInteger(GetToken(s, separators));
}

bool GetBoolean(QString &s, const SeparatorSet &separators)
{
    return AsBoolean(GetToken(s, separators));
}

} // namespace n47
