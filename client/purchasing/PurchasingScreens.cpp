#include "client/purchasing/PurchasingScreens.h"

#include "client/foundation/access/Hooks.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/purchasing/InvoicePickers.h"
#include "client/purchasing/InvoiceSearchScreen.h"
#include "client/purchasing/PurchaseInvoice.h"
#include "client/purchasing/PurchaseReject.h"
#include "client/purchasing/PurchasePostModel.h"
#include "client/purchasing/PurchasePostScreen.h"
#include "client/purchasing/OfferCollect.h"
#include "client/purchasing/OfferEdit.h"
#include "client/purchasing/OfferPostScreen.h"
#include "client/purchasing/PriceRequest.h"
#include "client/purchasing/PurchaseOrder.h"
#include "client/purchasing/VendorOutlay.h"
#include "client/purchasing/VendorPay.h"

namespace norvane::purchasing {

namespace {

// Opens the screen through the one opener: an open one comes to the front; otherwise, with the
// Open right, a new one is read and shown (a list that cannot be read does not open).
template <typename Screen>
void openScreen(const QString &formName, const QString &screenKey)
{
    clientui::OpenScreen(formName, screenKey, clientui::OpenRight::Refusal, []() -> QWidget * {
        auto *screen = new Screen;
        if (screen->load())
            return screen;
        delete screen;
        return nullptr;
    });
}

// The screen key with the titles of its texts' caption.
void registerScreenOf(const QString &key)
{
    const clientui::ScreenTexts &texts = clientui::ScreenTexts::of(key);
    access::RegisterScreen(key, texts.captionE(), texts.captionA());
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
    registerScreenOf(QStringLiteral("Search_Post_purch_inv"));
    access::RegisterProc(QStringLiteral("SelectNotPaiedPurchaseInvoice"),
                         openNotPaiedPurchaseInvoices);
    registerScreenOf(QStringLiteral("Search_Not_Paied_purch_inv"));
    access::RegisterProc(QStringLiteral("PurchasePost"), openPurchasePost);
    access::RegisterScreen(PurchasePostModel::screenKey(), QStringLiteral("Purchase Post"),
                           QStringLiteral("تحويل طلبات الشراء لفواتير"));
    // The vendor bill search that the stock screens reach through their hook, and the lines
    // of a document that the sales invoice lists show through theirs.
    access::registerSelectVendorInvoice(
        [](const QString &criterion) { return SelectVendorInvoice(criterion); });
    access::registerShowInvoiceDetail(ShowInvoiceDetail);
    registerPurchaseInvoice();
    registerPurchaseReject();
    registerPurchaseOrder();
    registerPriceRequest();
    registerPurchaseOffer();
    registerOfferCollect();
    registerOfferPost();
    registerVendorPay();
    registerVendorAdjust();
    registerVendorOutlay();
}

} // namespace norvane::purchasing
