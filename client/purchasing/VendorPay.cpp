/*
 * Builds the payment and adjustment screens as one class over a model of the given voucher kind.
 * The public constructors pass through the protected one, so the kind alone decides which voucher
 * type the frame works with.
 */
#include "client/purchasing/VendorPay.h"

namespace norvane::purchasing {

TVendorPay::TVendorPay(int transId, QWidget *parent)
    : TVendorPay(VendorVoucher::Payment, transId, parent)
{}

TVendorPay::TVendorPay(VendorVoucher kind, int transId, QWidget *parent)
    : TypedVoucherScreen(new VendorPayModel(kind), transId, parent)
{}

TVendorPay *TVendorPay::CreateForm(QWidget *owner, int pTrans_id)
{
    return new TVendorPay(pTrans_id, owner);
}

TVendorAdjust::TVendorAdjust(int transId, QWidget *parent)
    : TVendorPay(VendorVoucher::Adjustment, transId, parent)
{}

TVendorAdjust *TVendorAdjust::CreateForm(QWidget *owner, int pTrans_id)
{
    return new TVendorAdjust(pTrans_id, owner);
}

void registerVendorPay()
{
    frames::vouchers::registerMoneyVoucherScreen(vendorVoucherType(VendorVoucher::Payment), [] {
        return TVendorPay::CreateForm(nullptr, 0);
    });
}

void registerVendorAdjust()
{
    // The type registered here and the kind the screen's constructor passes must agree; the 0
    // makes the command start a new adjustment.
    frames::vouchers::registerMoneyVoucherScreen(vendorVoucherType(VendorVoucher::Adjustment), [] {
        return TVendorAdjust::CreateForm(nullptr, 0);
    });
}

} // namespace norvane::purchasing

#include "moc_VendorPay.cpp"
