#include "client/purchasing/VendorPayModel.h"

#include "client/foundation/printing/PrintHooks.h"
#include "client/purchasing/InvoicePickers.h"
#include "client/stock/pickers/ListPickers.h"
#include "common/settings/SetupRecord.h"

namespace norvane::purchasing {

using namespace frames::vouchers;

namespace {

// What the payment and the adjustment share: the vendor, the purchase invoice and the pickers.
MoneyVoucherType vendorType(const QString &command, const QString &screenKey, int transType)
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
    t.hooks.pickParty = [](bool activeOnly) {
        return Currency::fromUnits(stock::PickVendor(activeOnly));
    };
    t.hooks.pickInvoice = [](const QString &criteria) { return PickVendorInvoice(criteria); };
    return t;
}

MoneyVoucherType paymentType()
{
    MoneyVoucherType t = vendorType(QStringLiteral("VendorPay"), VendorPayModel::ScreenKey,
                                    VendorPayModel::VoucherType);
    t.banksProvider = QStringLiteral("VendorPayQ2");
    t.amount = AmountSide::Credits;
    t.payModes = {PayMode::Cash, PayMode::Cheque, PayMode::Card};
    t.cashBox = [] { return shared::SetupData().PurchaseAffectCashBox; };
    t.hooks.pickBank = [](bool activeOnly) { return stock::PickBank(activeOnly); };
    t.hooks.print = [](int transId) {
        access::PrintCollectingReceipt(transId, VendorPayModel::VoucherType);
    };
    return t;
}

MoneyVoucherType adjustmentType()
{
    MoneyVoucherType t =
        vendorType(QStringLiteral("VendorAdjust"), VendorPayModel::AdjustScreenKey,
                   VendorPayModel::AdjustVoucherType);
    // A debit or a credit with its reason, never through the box; its deletion removes it.
    t.amount = AmountSide::OneOfBoth;
    t.remarkRequired = true;
    t.serverDeletes = false;
    t.hooks.print = [](int transId) { access::PrintVendorAdjustVoucher(transId); };
    return t;
}

// Money paid to the vendor against one of its invoices, in cash or by cheque; the cash box
// moves for cash while purchases move it. A stored card payment is still checked as a card.
MoneyVoucherType outlayType()
{
    MoneyVoucherType t = vendorType(QStringLiteral("VendorOutlay"),
                                    VendorPayModel::OutlayScreenKey,
                                    VendorPayModel::OutlayVoucherType);
    t.listProvider = VendorPayModel::OutlayScreenKey;
    t.partiesProvider = VendorPayModel::OutlayScreenKey + QStringLiteral("Q1");
    t.banksProvider = VendorPayModel::OutlayScreenKey + QStringLiteral("Q5");
    t.amount = AmountSide::Debits;
    t.payModes = {PayMode::Cash, PayMode::Cheque, PayMode::Card};
    t.cardPanel = false;
    t.storesSourceStore = true;
    t.cashBox = [] { return shared::SetupData().PurchaseAffectCashBox; };
    t.hooks.pickBank = [](bool activeOnly) { return stock::PickBank(activeOnly); };
    t.hooks.print = [](int transId) {
        access::PrintOutlayReceipt(transId, VendorPayModel::OutlayVoucherType);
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
