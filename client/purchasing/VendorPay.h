#pragma once
// The vendor payment voucher (TVendorPay) on the money voucher frame: one voucher at a time
// with its date, vendor, invoice, pay mode and amount, the cheque panel shown only for a
// cheque, the card panel only for a card, and the strip that marks a deleted voucher.
//
//   auto *pay = TVendorPay::CreateForm(nullptr, 12);   // voucher 12; 0 starts a new one
//   pay->show();
//
// TVendorAdjust is the same screen on adjustment vouchers: a debit and a credit box in place
// of the pay mode and the amount, no cheque or card panel.
#include "client/frames/vouchers/MoneyVoucherScreen.h"
#include "client/purchasing/VendorPayModel.h"

namespace norvane::purchasing {

class TVendorPay : public frames::vouchers::TypedVoucherScreen<VendorPayModel>
{
    Q_OBJECT
public:
    explicit TVendorPay(int transId = 0, QWidget *parent = nullptr);

    // The screen on voucher pTrans_id, or on a new voucher for 0.
    static TVendorPay *CreateForm(QWidget *owner, int pTrans_id);

protected:
    TVendorPay(VendorVoucher kind, int transId, QWidget *parent);
};

class TVendorAdjust : public TVendorPay
{
    Q_OBJECT
public:
    explicit TVendorAdjust(int transId = 0, QWidget *parent = nullptr);

    // The screen on adjustment pTrans_id, or on a new one for 0.
    static TVendorAdjust *CreateForm(QWidget *owner, int pTrans_id);
};

// Registers the command "VendorPay" and the screen key "Vendor_Pay".
void registerVendorPay();
// Registers the command "VendorAdjust" and the screen key "Vendor_Adjust".
void registerVendorAdjust();

} // namespace norvane::purchasing
