/*
 * Forwards the treasury calls of other screens to whichever functions were installed last. Each
 * entry tests its own function, so a partly filled set works for the members it has.
 */
#include "client/foundation/access/TreasuryHooks.h"

#include "client/foundation/access/Hooks.h"

namespace norvane::access {

namespace {

TreasuryHooks installed;

} // namespace

short PickBank(bool activeOnly)
{
    if (installed.pickBank)
        return installed.pickBank(activeOnly);
    ShowNotAvailableYet();
    return 0;
}

void NewVendorOutlayForInvoice(int vendorId, int invoiceId, int transType, Currency amount,
                               short storeId)
{
    if (installed.newVendorOutlayForInvoice)
        installed.newVendorOutlayForInvoice(vendorId, invoiceId, transType, amount, storeId);
    else
        ShowNotAvailableYet();
}

void OpenVendorOutlay(int voucherId)
{
    if (installed.openVendorOutlay)
        installed.openVendorOutlay(voucherId);
    else
        ShowNotAvailableYet();
}

void registerTreasuryHooks(TreasuryHooks hooks)
{
    // Replaces the whole set: a member left empty in a second call also drops the function
    // installed by the first.
    installed = std::move(hooks);
}

} // namespace norvane::access
