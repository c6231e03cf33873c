/*
 * Looks commands up by lower-cased name in one shared table at the moment they run, so a slot from
 * OpenerSlot, which captures the name alone, reaches the current opener even when the slot was
 * made first.
 */
#include "client/foundation/access/CommandOpeners.h"

#include "client/foundation/access/Hooks.h"

#include <QHash>

namespace norvane::access {

namespace {

QHash<QString, std::function<void()>> &openers()
{
    // Local to the function, so the table is built at the first call, whichever unit makes it.
    static QHash<QString, std::function<void()>> table;
    return table;
}

} // namespace

void InstallOpener(const QString &command, std::function<void()> opener)
{
    if (opener)
        openers().insert(command.toLower(), std::move(opener));
    else
        openers().remove(command.toLower());
}

bool HasOpener(const QString &command)
{
    return openers().contains(command.toLower());
}

void RunOpener(const QString &command)
{
    // A copy: the opener may install or remove openers while it runs.
    const std::function<void()> opener = openers().value(command.toLower());
    if (opener)
        opener();
    else
        ShowNotAvailableYet();
}

std::function<void()> OpenerSlot(const QString &command)
{
    return [command] { RunOpener(command); };
}

} // namespace norvane::access
