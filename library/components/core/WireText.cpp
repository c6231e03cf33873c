/*
 * Turns text into its exchange forms and back. FullEncode runs UrlEncode first, so EncryptStr sees
 * only ASCII, and FullDecode undoes the two steps in reverse order. CryptStr stands apart from
 * that chain. No function here reports malformed input; the decoders return whatever text results.
 */
#include "WireText.h"

namespace n47 {

QString EncryptStr(const QString &s)
{
    QString r(s.size() * 2, Qt::Uninitialized);
    QChar *out = r.data();
    for (QChar c : s) {
        // The low part goes first: "z" (122) gives "K" (65 + 10), then "H" (65 + 7). The largest
        // code gives 65 + 4095, which still fits one character.
        const char16_t u = c.unicode();
        *out++ = QChar(char16_t(65 + (u % 16)));
        *out++ = QChar(char16_t(65 + (u / 16)));
    }
    return r;
}

QString DecryptStr(const QString &s)
{
    // Rounded up to leave room for an unpaired last character, whose missing partner counts as 0
    // below; the mask then wraps the negative sum into 16 bits.
    QString r((s.size() + 1) / 2, Qt::Uninitialized);
    QChar *out = r.data();
    for (int i = 0; i < s.size(); i += 2) {
        const int c0 = s.at(i).unicode();
        const int c1 = i + 1 < s.size() ? s.at(i + 1).unicode() : 0;
        *out++ = QChar(char16_t(((c0 - 65) + 16 * (c1 - 65)) & 0xFFFF));
    }
    return r;
}

QString CryptStr(const QString &s)
{
    // Ties the key's length to the 31 at which j wraps below.
    static_assert(sizeof WireTextKey - 1 == 31);
    QString r(s.size(), Qt::Uninitialized);
    int j = 0;
    for (int i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        const char16_t k = char16_t(WireTextKey[j]);
        // The two parts share no bits, so the sum never carries: 0x42 with a key character 0x61
        // gives 0x40 + 0x03 = 0x43.
        r[i] = QChar(char16_t((c & 0xF0) + ((c ^ k) & 0x0F)));
        j = (j + 1) % 31;
    }
    return r;
}

namespace {

bool keptAsIs(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*'
           || c == '@' || c == '.' || c == '_' || c == '-' || c == '$' || c == '!' || c == '\''
           || c == '(' || c == ')';
}

int hexValue(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

QString UrlEncode(const QString &s)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = s.toUtf8();
    // Written through a pointer into room for the longest result, then cut to what was written.
    QString r(bytes.size() * 3, Qt::Uninitialized);
    QChar *out = r.data();
    for (char c : bytes) {
        if (keptAsIs(c)) {
            *out++ = QLatin1Char(c);
        } else if (c == ' ') {
            *out++ = QLatin1Char('+');
        } else {
            // Where char is signed, a byte from 0x80 up would be negative and index outside hex.
            const auto b = static_cast<unsigned char>(c);
            *out++ = QLatin1Char('%');
            *out++ = QLatin1Char(hex[b >> 4]);
            *out++ = QLatin1Char(hex[b & 15]);
        }
    }
    r.truncate(out - r.constData());
    return r;
}

QString UrlDecode(const QString &s)
{
    QByteArray bytes;
    bytes.reserve(s.size());
    // A run of plain characters is copied whole: most of a script is plain.
    const QChar *const text = s.constData();
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('+')) {
            bytes += ' ';
        } else if (c == QLatin1Char('%') && i + 2 < s.size()
                   && hexValue(s.at(i + 1).unicode()) >= 0
                   && hexValue(s.at(i + 2).unicode()) >= 0) {
            bytes += char(hexValue(s.at(i + 1).unicode()) * 16 + hexValue(s.at(i + 2).unicode()));
            i += 2;
        } else if (c.unicode() < 0x80) {
            // The scan starts after c, so a "%" without two hex digits opens a run and is copied:
            // "100%" stays "100%".
            int end = i + 1;
            while (end < s.size() && text[end].unicode() < 0x80 && text[end] != QLatin1Char('+')
                   && text[end] != QLatin1Char('%'))
                ++end;
            const qsizetype at = bytes.size();
            bytes.resize(at + (end - i));
            char *out = bytes.data() + at;
            for (int k = i; k < end; ++k)
                *out++ = char(text[k].unicode());
            i = end - 1;
        } else {
            // Characters that a URL encoder would not produce are taken as they are.
            int n = 1;
            // Both halves of a surrogate pair are converted together, as neither has a UTF-8 form
            // alone.
            if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
                n = 2;
            bytes += s.mid(i, n).toUtf8();
            i += n - 1;
        }
    }
    // Decoded only once all bytes are gathered, because one character may span several escapes:
    // "%C3%A9" is a single letter.
    return QString::fromUtf8(bytes);
}

QString FullEncode(const QString &s)
{
    return EncryptStr(UrlEncode(s));
}

QString FullDecode(const QString &s)
{
    return UrlDecode(DecryptStr(s));
}

} // namespace n47
