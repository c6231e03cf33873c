#include "DatabaseNameEdit.h"

namespace norvane::server {

bool DatabaseNameEdit::IsNameChar(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'))
        return true;
    if (u == u'_' || u == u'-')
        return true;
    // '(' and ')' are left out: a database name cannot hold them.
    return u >= 193 && u <= 237 && u != 0xD7;
}

} // namespace norvane::server

#include "moc_DatabaseNameEdit.cpp"
