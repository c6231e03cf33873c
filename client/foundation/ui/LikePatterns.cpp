#include "client/foundation/ui/LikePatterns.h"

namespace norvane::clientui {

QString escapedLikePattern(QString typed)
{
    typed.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'%', QStringLiteral("\\%"))
        .replace(u'_', QStringLiteral("\\_"));
    return QString(typed + u'*').replace(u'*', u'%');
}

} // namespace norvane::clientui
