/*
 * Registers, for each row of masterScreens(), a command that opens its card and a screen key with
 * both titles; the commands refer to the rows, so the table must outlive them.
 */
#include "client/stock/cards/MasterLists.h"

#include "client/foundation/access/Registries.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/card/CardOpener.h"

namespace norvane::stock::cards {

void registerMasterCards()
{
    for (const MasterScreen &screen : masterScreens()) {
        const CardLabels &texts = CardLabels::of(screen.texts);
        access::RegisterProc(screen.command, [&screen] { openMasterCard(screen); });
        access::RegisterScreen(screen.key, texts.english(QStringLiteral("title")),
                               texts.arabic(QStringLiteral("title")));
    }
}

} // namespace norvane::stock::cards
