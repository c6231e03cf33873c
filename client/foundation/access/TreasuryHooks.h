#pragma once
// What the stock and purchasing screens call of the treasury: the bank picker and the vendor
// outlay screen through which a purchase invoice is paid. The vendor outlay installs its own
// with one registerTreasuryHooks() call at start-up; until then each entry shows "This function
// is not available yet." and gives its neutral value.
//
//   const short bank = PickBank(true);                         // 0 on cancel
//   NewVendorOutlayForInvoice(vendor, invoice, 5, due, store);  // a new payment voucher
#include "platform/core/Currency.h"

#include <functional>

namespace norvane::access {

// The modal bank picker over Banks (only banks with Is_active <> 0 when activeOnly): the chosen
// Bank_id, 0 on cancel or when the picker is already open.
short PickBank(bool activeOnly);
// Opens the vendor outlay screen on a new voucher for the invoice: Vendor_id, Source_id :=
// invoiceId, Source_type 5, Source_Store_id := storeId, Debits := amount. transType is passed
// on as the callers give it; the voucher always names type 5.
void NewVendorOutlayForInvoice(int vendorId, int invoiceId, int transType, Currency amount,
                               short storeId);
// Opens the vendor outlay screen on the voucher whose Trans_id is voucherId.
void OpenVendorOutlay(int voucherId);

// The treasury's implementations; an empty member puts that entry's "not available yet" back.
struct TreasuryHooks {
    std::function<short(bool activeOnly)> pickBank;
    std::function<void(int vendorId, int invoiceId, int transType, Currency amount, short storeId)>
        newVendorOutlayForInvoice;
    std::function<void(int voucherId)> openVendorOutlay;
};

void registerTreasuryHooks(TreasuryHooks hooks);

} // namespace norvane::access
