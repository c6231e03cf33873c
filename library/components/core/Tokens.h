#pragma once
// Cutting tokens off the front of a text. Separators are 8-bit character codes (0-255): a
// character above 255 is never a separator.
#include <QString>

#include <bitset>
#include <initializer_list>

namespace n47 {

class SeparatorSet
{
public:
    SeparatorSet() = default;
    // The characters of the text; those above 255 are ignored.
    SeparatorSet(QStringView chars);
    SeparatorSet(const char *latin1) : SeparatorSet(QString::fromLatin1(latin1)) {}
    SeparatorSet(std::initializer_list<char16_t> chars);
    bool contains(QChar c) const { return c.unicode() < 256 && m_bits.test(c.unicode()); }
    void add(QChar c)
    {
        if (c.unicode() < 256)
            m_bits.set(c.unicode());
    }

private:
    std::bitset<256> m_bits;
};

// Number of maximal runs of characters that are not separators.
int TokenCount(const QString &s, const SeparatorSet &separators);
// Cuts the next token off the front of s: one leading separator is dropped, then the characters
// up to the next separator are the token; that separator stays in s. Two separators in a row
// therefore give an empty token.
QString GetToken(QString &s, const SeparatorSet &separators);
// AsInteger(GetToken(s, separators)).
int GetInteger(QString &s, const SeparatorSet &separators);
// AsBoolean(GetToken(s, separators)).
bool GetBoolean(QString &s, const SeparatorSet &separators);

} // namespace n47
