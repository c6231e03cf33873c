#include "platform/core/CodePage.h"

#include <QHash>

#include <array>
#include <cerrno>
#include <iconv.h>

namespace norvane::codepage {

namespace {

const char *iconvName(int codePage)
{
    switch (codePage) {
    case 1256:
        return "WINDOWS-1256";
    case 1252:
        return "WINDOWS-1252";
    default:
        return nullptr;
    }
}

// A single-byte code page as two tables, each byte's character asked of iconv once: a file of
// many lines then costs a lookup per byte instead of an iconv descriptor per line.
struct Table {
    static constexpr char16_t None = 0xFFFF; // a byte the code page does not define
    std::array<char16_t, 256> chars{};
    QHash<char16_t, char> bytes;

    explicit Table(const char *name)
    {
        chars.fill(None);
        iconv_t cd = iconv_open("UTF-16LE", name);
        if (cd == iconv_t(-1))
            return;
        for (int b = 0; b < 256; ++b) {
            char in = char(b);
            char out[8];
            char *inPtr = &in, *outPtr = out;
            size_t inLeft = 1, outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // Only a byte that gives exactly one UTF-16 unit maps (none of these gives more).
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1)
                || sizeof out - outLeft != 2)
                continue;
            const char16_t c = char16_t(uchar(out[0]) | uchar(out[1]) << 8);
            chars[size_t(b)] = c;
            bytes.insert(c, char(b)); // the first byte of a character wins
        }
        iconv_close(cd);
    }
};

const Table *tableOf(int codePage)
{
    static const Table cp1256(iconvName(1256));
    static const Table cp1252(iconvName(1252));
    switch (codePage) {
    case 1256:
        return &cp1256;
    case 1252:
        return &cp1252;
    default:
        return nullptr;
    }
}

} // namespace

bool IsSupported(int codePage)
{
    return iconvName(codePage) != nullptr;
}

QString Decode(QByteArrayView bytes, int codePage, bool *ok)
{
    QString text;
    Decode(bytes, codePage, text, ok);
    return text;
}

void Decode(QByteArrayView bytes, int codePage, QString &text, bool *ok)
{
    const Table *table = tableOf(codePage);
    bool done = table != nullptr;
    // Sized down to nothing first: a text of its own keeps its storage for the new one.
    text.resize(0);
    if (table) {
        text.resize(bytes.size());
        char16_t *out = reinterpret_cast<char16_t *>(text.data());
        qsizetype n = 0;
        for (const char b : bytes) {
            const char16_t c = table->chars[uchar(b)];
            if (c == Table::None) {
                done = false;
                break;
            }
            out[n++] = c;
        }
        text.truncate(n);
    }
    if (ok)
        *ok = done;
}

QByteArray Encode(const QString &text, int codePage, bool *ok)
{
    const Table *table = tableOf(codePage);
    QByteArray bytes;
    bool done = table != nullptr;
    if (table) {
        bytes.reserve(text.size());
        for (const QChar c : text) {
            const auto found = table->bytes.constFind(c.unicode());
            if (found == table->bytes.cend()) {
                done = false;
                break;
            }
            bytes += *found;
        }
    }
    if (ok)
        *ok = done;
    return bytes;
}

} // namespace norvane::codepage
