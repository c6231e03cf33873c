/*
 * Raises a code to upper case before filtering it, so a lower-case letter survives as its capital.
 */
#include "client/stock/items/ItemCode.h"

namespace norvane::stock::items {

bool isItemCodeChar(QChar c)
{
    const char16_t u = c.unicode();
    // ":" directly follows "9", so one range covers both.
    return u == u'(' || u == u')' || u == u'-' || u == u'/' || (u >= u'0' && u <= u':')
           || (u >= u'A' && u <= u'Z') || u == u'_' || (u >= 0x00C1 && u <= 0x00ED);
}

QString reduceItemCode(const QString &code)
{
    QString reduced;
    for (const QChar c : code.toUpper()) {
        if (isItemCodeChar(c))
            reduced += c;
    }
    return reduced;
}

} // namespace norvane::stock::items
