/*
 * Adds a trailing "*" before the conversion, so "ab" is converted as "ab*".
 */
#include "client/foundation/ui/LikePatterns.h"

#include "platform/db/Dialect.h"

namespace norvane::clientui {

QString escapedLikePattern(QString typed)
{
    return db::Dialect::likePattern(typed + u'*');
}

} // namespace norvane::clientui
