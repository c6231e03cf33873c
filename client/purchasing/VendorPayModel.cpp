#include "client/purchasing/VendorPayModel.h"

#include "client/foundation/printing/PrintHooks.h"
#include "client/purchasing/InvoicePickers.h"
#include "client/stock/pickers/ListPickers.h"
#include "common/settings/SetupRecord.h"

namespace norvane::purchasing {

using namespace frames::vouchers;

namespace {

// The vendor's pickers (every vendor); the adjustment has no bank and is removed here on
// deletion.
class VendorVoucherRules : public VoucherRules
{
public:
    VendorVoucherRules(MoneyVoucherModel &voucher, VendorVoucher kind)
        : VoucherRules(voucher), m_kind(kind)
    {}

    Currency pickParty() override { return Currency::fromUnits(stock::PickVendor(false)); }
    int pickInvoice(const QString &criteria) override { return PickVendorInvoice(criteria); }
    short pickBank() override
    {
        return m_kind == VendorVoucher::Adjustment ? VoucherRules::pickBank()
                                                   : stock::PickBank(false);
    }
    bool serverDeletes() const override { return m_kind != VendorVoucher::Adjustment; }

private:
    VendorVoucher m_kind;
};

// What the payment and the adjustment share: the vendor, the purchase invoice and the pickers.
MoneyVoucherType vendorType(VendorVoucher kind, const QString &command, const QString &screenKey,
                            int transType)
{
    MoneyVoucherType t;
    t.transType = transType;
    t.commandName = command;
    t.screenKey = screenKey;
    t.listProvider = command + QStringLiteral("db1");
    t.partiesProvider = command + QStringLiteral("Q1");
    // Refresh and activation read the vouchers under the screen key.
    t.refreshProvider = screenKey;
    t.party = Party::Vendor;
    t.partyField = QStringLiteral("Vendor_id");
    t.partyTable = QStringLiteral("Vendors");
    t.partyColumns = {QStringLiteral("Vendor_Code"), QStringLiteral("Vendor_name"),
                      QStringLiteral("Vendor_nameE")};
    t.partyLookupFields = {QStringLiteral("Vendor_code"), QStringLiteral("Vendor_nameA"),
                           QStringLiteral("Vendor_nameE")};
    t.sourceType = 5;
    // A credit lowers the invoice's settled amount, a debit raises it.
    t.invoiceSign = -1;
    t.newValues = {{QStringLiteral("Pay_mode"), 0},
                   {QStringLiteral("Vendor_id"), -1},
                   {QStringLiteral("Cust_id"), -1}};
    t.rules = [kind](MoneyVoucherModel &v) {
        return std::make_unique<VendorVoucherRules>(v, kind);
    };
    return t;
}

MoneyVoucherType paymentType()
{
    MoneyVoucherType t = vendorType(VendorVoucher::Payment, QStringLiteral("VendorPay"),
                                    VendorPayModel::ScreenKey, VendorPayModel::VoucherType);
    t.banksProvider = QStringLiteral("VendorPayQ2");
    t.amount = AmountSide::Credits;
    t.payModes = {PayMode::Cash, PayMode::Cheque, PayMode::Card};
    t.cashBox = [] { return shared::SetupData().PurchaseAffectCashBox; };
    t.print = [](int transId) {
        printing::PrintCollectingReceipt(transId, VendorPayModel::VoucherType);
    };
    return t;
}

MoneyVoucherType adjustmentType()
{
    MoneyVoucherType t =
        vendorType(VendorVoucher::Adjustment, QStringLiteral("VendorAdjust"),
                   VendorPayModel::AdjustScreenKey, VendorPayModel::AdjustVoucherType);
    // A debit or a credit with its reason, never through the box; its deletion removes it.
    t.amount = AmountSide::OneOfBoth;
    t.remarkRequired = true;
    t.print = [](int transId) { printing::PrintVendorAdjustVoucher(transId); };
    return t;
}

// Money paid to the vendor against one of its invoices, in cash or by cheque; the cash box
// moves for cash while purchases move it. A stored card payment is still checked as a card.
MoneyVoucherType outlayType()
{
    MoneyVoucherType t =
        vendorType(VendorVoucher::Outlay, QStringLiteral("VendorOutlay"),
                   VendorPayModel::OutlayScreenKey, VendorPayModel::OutlayVoucherType);
    t.listProvider = VendorPayModel::OutlayScreenKey;
    t.partiesProvider = VendorPayModel::OutlayScreenKey + QStringLiteral("Q1");
    t.banksProvider = VendorPayModel::OutlayScreenKey + QStringLiteral("Q5");
    t.amount = AmountSide::Debits;
    t.payModes = {PayMode::Cash, PayMode::Cheque, PayMode::Card};
    t.cardPanel = false;
    t.storesSourceStore = true;
    t.cashBox = [] { return shared::SetupData().PurchaseAffectCashBox; };
    t.print = [](int transId) {
        printing::PrintOutlayReceipt(transId, VendorPayModel::OutlayVoucherType);
    };
    return t;
}

} // namespace

const MoneyVoucherType &vendorVoucherType(VendorVoucher kind)
{
    static const MoneyVoucherType payment = paymentType();
    static const MoneyVoucherType adjustment = adjustmentType();
    static const MoneyVoucherType outlay = outlayType();
    switch (kind) {
    case VendorVoucher::Adjustment:
        return adjustment;
    case VendorVoucher::Outlay:
        return outlay;
    case VendorVoucher::Payment:
        break;
    }
    return payment;
}

VendorPayModel::VendorPayModel(QObject *parent) : VendorPayModel(VendorVoucher::Payment, parent)
{}

VendorPayModel::VendorPayModel(VendorVoucher kind, QObject *parent)
    : MoneyVoucherModel(vendorVoucherType(kind), parent), m_kind(kind)
{}

} // namespace norvane::purchasing

#include "moc_VendorPayModel.cpp"
