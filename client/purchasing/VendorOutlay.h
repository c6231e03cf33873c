#pragma once
// The vendor outlay voucher (TVendorOutlay): money paid to a vendor against one purchase
// invoice, in cash or by cheque, on the vendor payment's screen (the money voucher frame). It
// is the screen of the purchase invoice's own payment voucher, opened prefilled for an unpaid
// invoice or at the invoice's voucher.
//
//   NewVendorOutlayForInvoice(1, 12, 5, due, 3);   // a new outlay for invoice 12 of store 3
//   OpenVendorOutlay(7);                            // the screen at voucher 7
#include "client/purchasing/VendorPay.h"
#include "platform/core/Currency.h"

namespace norvane::purchasing {

class TVendorOutlay : public TVendorPay
{
    Q_OBJECT
public:
    explicit TVendorOutlay(int transId = 0, QWidget *parent = nullptr);
    // The screen on voucher pTrans_id, or on a new outlay for 0.
    static TVendorOutlay *CreateForm(QWidget *owner, int pTrans_id);
};

// With the Open right of "Vendor_Outlay", always a new screen on a new outlay for the invoice:
// Vendor_id, Source_id, Source_type 5, Source_Store_id and Debits set from the arguments (the
// invoice type is not used). Null when refused.
TVendorOutlay *NewVendorOutlayForInvoice(int VendorId, int InvoiceId, int InvoiceType,
                                         Currency Amount, int StoreId);
// The outlay screen at voucher VoucherId: made when none is open; an open one comes to the
// front and, unless a voucher is being typed on it, moves to that voucher.
void OpenVendorOutlay(int VoucherId);

// Registers the command "VendorOutlay" and the screen key "Vendor_Outlay", and the entries
// through which the purchase screens open the outlay and pick a bank (access::TreasuryHooks).
void registerVendorOutlay();

} // namespace norvane::purchasing
