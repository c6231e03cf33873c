#pragma once
// The purchasing screens' commands and screen keys, registered once at start-up.
namespace norvane::purchasing {

void registerPurchasingScreens();

// The openers the commands run: an open window is brought to the front; otherwise, with the
// screen's Open right, a new one is shown.
void openPostponedPurchaseInvoices();
void openNotPaiedPurchaseInvoices();
void openPurchasePost();

} // namespace norvane::purchasing
