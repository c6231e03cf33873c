#include "platform/core/CodePage.h"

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

// Converts all of `in` from one charset to another; false on an invalid or unconvertible byte.
bool convert(const char *to, const char *from, const QByteArray &in, QByteArray &out)
{
    out.clear();
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return false;
    QByteArray source = in;
    char *inPtr = source.data();
    size_t inLeft = size_t(source.size());
    out.resize(source.size() * 4 + 16);
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    bool ok = true;
    while (inLeft > 0) {
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1))
            continue;
        if (errno == E2BIG) {
            const qsizetype used = out.size() - qsizetype(outLeft);
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = size_t(out.size() - used);
            continue;
        }
        ok = false;
        break;
    }
    out.resize(out.size() - qsizetype(outLeft));
    iconv_close(cd);
    return ok;
}

} // namespace

bool IsSupported(int codePage)
{
    return iconvName(codePage) != nullptr;
}

QString Decode(const QByteArray &bytes, int codePage, bool *ok)
{
    const char *name = iconvName(codePage);
    QByteArray utf8;
    const bool done = name && convert("UTF-8", name, bytes, utf8);
    if (ok)
        *ok = done;
    return QString::fromUtf8(utf8);
}

QByteArray Encode(const QString &text, int codePage, bool *ok)
{
    const char *name = iconvName(codePage);
    QByteArray bytes;
    const bool done = name && convert(name, "UTF-8", text.toUtf8(), bytes);
    if (ok)
        *ok = done;
    return bytes;
}

} // namespace norvane::codepage
