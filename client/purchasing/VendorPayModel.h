#pragma once
// The vendor vouchers on the money voucher frame: the vendor payment voucher (TVendorPay),
// money received from a vendor against one of its purchase invoices, kept as a Vouchers row of
// type 5 read through the server under "VendorPaydb1", and the vendor adjustment voucher
// (type 7, "VendorAdjustdb1"): a debit or a credit to the vendor with a remark, never through
// the cash box, moving the invoice's Amount by the credit minus the debit; its deletion takes
// its postings back and removes the row in one session transaction. The vendor outlay (type 6,
// "Vendor_Outlay") pays an invoice in cash or by cheque and adds to its Amount.
//
//   VendorPayModel pay;
//   pay.load(0);                                  // a new voucher
//   pay.setVendor(1); pay.setInvoice(1);
//   pay.field("Credits")->setAsCurrency(amount);
//   pay.db().post();                              // checks, then the whole save or nothing
#include "client/frames/vouchers/MoneyVoucherModel.h"

namespace norvane::purchasing {

// The vendor vouchers' own names of some of their messages; every number of the frame's
// MoneyVoucherMsg holds for them too.
enum class VendorPayMsg : int {
    Deleted = 1,
    NotFound = 2,
    BadVendor = 4,
    Posted = 15,
    NegativeCash = 117,
};

using frames::vouchers::PayMode;

// What the vendor voucher records: money received (type 5), a balance adjustment (type 7) or a
// payment to the vendor against one purchase invoice (type 6, the invoice's own payment
// voucher).
enum class VendorVoucher { Payment, Adjustment, Outlay };

// The three vendor voucher types of the frame.
const frames::vouchers::MoneyVoucherType &vendorVoucherType(VendorVoucher kind);

class VendorPayModel : public frames::vouchers::MoneyVoucherModel
{
    Q_OBJECT
public:
    explicit VendorPayModel(QObject *parent = nullptr);
    explicit VendorPayModel(VendorVoucher kind, QObject *parent = nullptr);

    static inline const QString ScreenKey = QStringLiteral("Vendor_Pay");
    static inline const QString AdjustScreenKey = QStringLiteral("Vendor_Adjust");
    static inline const QString OutlayScreenKey = QStringLiteral("Vendor_Outlay");
    static constexpr int VoucherType = 5;
    static constexpr int AdjustVoucherType = 7;
    static constexpr int OutlayVoucherType = 6;

    VendorVoucher kind() const { return m_kind; }

    using MoneyVoucherModel::msg;
    QString msg(VendorPayMsg id) const { return MoneyVoucherModel::msg(int(id)); }

    void pickVendor() { pickParty(); }
    void setVendor(int vendorId) { setParty(Currency::fromUnits(vendorId)); }
    bool findByVendorCode(const QString &typed) { return findByPartyCode(typed); }
    bool findByVendorName(const QString &typed) { return findByPartyName(typed); }

private:
    VendorVoucher m_kind = VendorVoucher::Payment;
};

} // namespace norvane::purchasing
