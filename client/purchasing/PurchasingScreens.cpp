#include "client/purchasing/PurchasingScreens.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/purchasing/InvoiceSearchScreen.h"
#include "client/purchasing/PurchasePostScreen.h"
#include "client/purchasing/PurchasingTexts.h"

#include <QApplication>

namespace norvane::purchasing {

namespace {

QWidget *openWindow(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    }
    return nullptr;
}

// Brings the open window to the front, or makes, reads and shows a new one.
template <typename Screen>
void openScreen(const QString &formName, const QString &screenKey)
{
    if (QWidget *w = openWindow(formName)) {
        w->raise();
        w->activateWindow();
        return;
    }
    if (!clientui::RequireOpenRight(screenKey))
        return;
    auto *screen = new Screen;
    if (!screen->load()) {
        delete screen;
        return;
    }
    screen->show();
}

void registerScreen(const QString &key, const QString &texts, const QString &title)
{
    const PurchasingTexts &t = PurchasingTexts::of(texts);
    access::RegisterScreen(key, t.titleIn(title, false), t.titleIn(title, true));
}

} // namespace

void openPostponedPurchaseInvoices()
{
    openScreen<TPostPonedPurchaseForm>(QStringLiteral("PostPonedPurchaseForm"),
                                       QStringLiteral("Search_Post_purch_inv"));
}

void openNotPaiedPurchaseInvoices()
{
    openScreen<TNotPaiedPurchaseForm>(QStringLiteral("NotPaiedPurchaseForm"),
                                      QStringLiteral("Search_Not_Paied_purch_inv"));
}

void openPurchasePost()
{
    openScreen<TPurchasePost>(QStringLiteral("PurchasePost"), PurchasePostModel::screenKey());
}

void registerPurchasingScreens()
{
    access::RegisterProc(QStringLiteral("SelectPostponedPurchaseInvoice"),
                         openPostponedPurchaseInvoices);
    registerScreen(QStringLiteral("Search_Post_purch_inv"),
                   QStringLiteral("PurchaseInvoiceSearch"), QStringLiteral("postponed"));
    access::RegisterProc(QStringLiteral("SelectNotPaiedPurchaseInvoice"),
                         openNotPaiedPurchaseInvoices);
    registerScreen(QStringLiteral("Search_Not_Paied_purch_inv"),
                   QStringLiteral("PurchaseInvoiceSearch"), QStringLiteral("unpaid"));
    access::RegisterProc(QStringLiteral("PurchasePost"), openPurchasePost);
    registerScreen(PurchasePostModel::screenKey(), QStringLiteral("PurchasePost"),
                   QStringLiteral("screen"));
}

} // namespace norvane::purchasing
