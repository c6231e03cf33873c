/*
 * Opens master cards and registers the commands that do so. A command reaches openMasterCard()
 * with its row of the screen table: the user's right is checked first, then an open card with the
 * row's form name is looked for, and a new MasterCard is built when none is found. The new card
 * goes into the main MDI area if there is one and otherwise shows as its own window.
 */
#include "client/stock/cards/MasterCards.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/ui/ClientUtilities.h"
#include "client/stock/cards/CardTexts.h"
#include "client/stock/cards/MasterCard.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace norvane::stock::cards {

namespace {

// The open card of that component name, brought to the front; null when none is open.
MasterCard *raiseOpenCard(const QString &formName)
{
    for (QWidget *w : QApplication::allWidgets()) {
        auto *card = qobject_cast<MasterCard *>(w);
        if (!card || card->objectName() != formName)
            continue;
        // Inside the MDI area the card's parent is its QMdiSubWindow, so that frame is restored
        // and activated; a free-standing card is raised itself.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(card->parentWidget())) {
            sub->showNormal();
            if (sub->mdiArea())
                sub->mdiArea()->setActiveSubWindow(sub);
        } else {
            card->show();
            card->raise();
            card->activateWindow();
        }
        return card;
    }
    return nullptr;
}

} // namespace

MasterCard *openMasterCard(const MasterScreen &screen, int requestedId)
{
    const char *right = screen.openRight == OpenRight::Edit ? "Edit" : "Open";
    // Rows with OpenRight::None skip the check, and the right's name picked above is then unused.
    if (screen.openRight != OpenRight::None
        && !access::HasRight(screen.key, QString::fromLatin1(right))) {
        n47::ShowError(n47::BiStr(QStringLiteral("ليس لديك الصلاحية لعمل هذه الوظيفة"),
                                  QStringLiteral("You do not have permission to do this task")));
        return nullptr;
    }
    if (raiseOpenCard(screen.formName))
        return nullptr;
    auto *card = new MasterCard(screen, requestedId);
    if (QMdiArea *area = clientui::MainMdiArea())
        area->addSubWindow(card)->show();
    else
        card->show();
    return card;
}

void registerMasterCards()
{
    for (const MasterScreen &screen : masterScreens()) {
        const CardTexts &texts = CardTexts::of(screen.texts);
        // The lambda keeps a reference to the row, so masterScreens() must return a list that
        // outlives the command.
        access::RegisterProc(screen.command, [&screen] { openMasterCard(screen); });
        access::RegisterScreen(screen.key, texts.english(QStringLiteral("title")),
                               texts.arabic(QStringLiteral("title")));
    }
}

} // namespace norvane::stock::cards
