/*
 * Holds the one shared notifier, created on the first call.
 */
#include "client/foundation/ui/SaveNotices.h"

namespace norvane::clientui {

SaveNotices &SaveNotices::instance()
{
    static SaveNotices notices;
    return notices;
}

} // namespace norvane::clientui

#include "moc_SaveNotices.cpp"
