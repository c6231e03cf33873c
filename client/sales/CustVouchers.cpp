/*
 * Describes the three customer money vouchers as data, one MoneyVoucherType for each kind, and
 * leaves the work to the shared MoneyVoucherModel and MoneyVoucherScreen. customerType() fills
 * what the kinds have in common, and receiptType(), outlayType() and adjustmentType() add their
 * own values. custVoucherType() keeps the finished descriptions, and the screen classes differ
 * only in the kind they hand to TCustPay's constructor. What data cannot express sits in
 * CustomerVoucherRules, which the description's rules function makes for a model. Screens open
 * through the registered commands, by voucher id, or prefilled from an invoice.
 */
#include "client/sales/CustVouchers.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/ui/FormRoutines.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/sales/CustInvoicePicker.h"
#include "client/stock/pickers/ListPickers.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"

#include <QPointer>

namespace norvane::sales {

using namespace frames::vouchers;

namespace {

// The customer's pickers (active customers only) and, by the kind, the opening balance a
// voucher without an invoice stands against and the cash check of every pay mode; the
// adjustment has no bank.
class CustomerVoucherRules : public VoucherRules
{
public:
    CustomerVoucherRules(MoneyVoucherModel &voucher, CustVoucher kind)
        : VoucherRules(voucher), m_kind(kind)
    {}

    Currency pickParty() override { return stock::PickCustomer(true); }
    int pickInvoice(const QString &criteria) override { return SelectCustInvoice(criteria); }
    // The adjustment goes to the base class's answer instead of opening the bank picker.
    short pickBank() override
    {
        return m_kind == CustVoucher::Adjustment ? VoucherRules::pickBank()
                                                 : stock::PickBank(false);
    }
    // Names the side an opening balance must be on: a receipt (credits) and an outlay (debits)
    // have one each, and the adjustment leaves the switch for None.
    OpeningRule opening() const override
    {
        switch (m_kind) {
        case CustVoucher::Receipt:
            return OpeningRule::Credits;
        case CustVoucher::Outlay:
            return OpeningRule::Debits;
        case CustVoucher::Adjustment:
            break;
        }
        return OpeningRule::None;
    }
    bool checksCashEveryMode() const override { return m_kind != CustVoucher::Adjustment; }

private:
    CustVoucher m_kind;
};

// What the three share: the customer, the sales invoice, the pickers and the server's deletion.
MoneyVoucherType customerType(CustVoucher kind, int transType, const QString &command)
{
    MoneyVoucherType t;
    t.transType = transType;
    t.commandName = command;
    t.party = Party::Customer;
    t.partyField = QStringLiteral("Cust_id");
    t.partyTable = QStringLiteral("Customers");
    t.partyColumns = {QStringLiteral("Cust_Code"), QStringLiteral("Cust_name"),
                      QStringLiteral("Cust_nameE")};
    t.partyLookupFields = t.partyColumns;
    t.sourceType = 7;
    // A credit raises the invoice's paid amount, a debit lowers it.
    t.invoiceSign = 1;
    // Captures the kind by value, because the description is kept long after this call has
    // returned. Each call makes a new rules object bound to the model passed in.
    t.rules = [kind](MoneyVoucherModel &v) {
        return std::make_unique<CustomerVoucherRules>(v, kind);
    };
    return t;
}

MoneyVoucherType receiptType()
{
    MoneyVoucherType t = customerType(CustVoucher::Receipt, 0, QStringLiteral("CustPay"));
    t.screenKey = QStringLiteral("Cust_Pay");
    t.listProvider = QStringLiteral("CustPaydb");
    t.banksProvider = QStringLiteral("CustPayQ1");
    t.partiesProvider = QStringLiteral("CustPayQ2");
    // The receipt refreshes through a provider of its own; the other two kinds reuse their list
    // provider.
    t.refreshProvider = QStringLiteral("Cust_Pay");
    t.amount = AmountSide::Credits;
    t.payModes = {PayMode::Cash, PayMode::Cheque, PayMode::Card};
    t.collectorList = {QStringLiteral("Collectors"), QStringLiteral("Comm_id"),
                       QStringLiteral("NameA"), QStringLiteral("NameE")};
    t.cashBox = [] { return true; };
    // Starting values of a new voucher. A Cust_id of -1 means no customer chosen yet, which
    // custInvoiceFilter() also reads as no condition, while 0 would be an id.
    t.newValues = {{QStringLiteral("Pay_mode"), 0},
                   {QStringLiteral("Cust_id"), -1},
                   {QStringLiteral("Vendor_id"), -1},
                   {QStringLiteral("Bank_ID"), 0}};
    t.print = [](int transId) { printing::PrintCollectingReceipt(transId, 0); };
    return t;
}

MoneyVoucherType outlayType()
{
    MoneyVoucherType t = customerType(CustVoucher::Outlay, 1, QStringLiteral("CustOutlay"));
    t.screenKey = QStringLiteral("Cust_Outlay");
    t.listProvider = QStringLiteral("Cust_Outlaydb1");
    t.banksProvider = QStringLiteral("Cust_OutlayQ4");
    t.partiesProvider = QStringLiteral("Cust_OutlayQ5");
    t.refreshProvider = t.listProvider;
    t.amount = AmountSide::Debits;
    // No card among the pay modes, so the card panel is off as well; the two settings belong
    // together.
    t.payModes = {PayMode::Cash, PayMode::Cheque};
    t.cardPanel = false;
    t.storesSourceStore = true;
    // The same column stands for both names, so a collector reads alike in either language, unlike
    // the receipt's NameA and NameE.
    t.collectorList = {QStringLiteral("Collectors"), QStringLiteral("Comm_id"),
                       QStringLiteral("Comm_name"), QStringLiteral("Comm_name")};
    t.cashBox = [] { return true; };
    t.newValues = {{QStringLiteral("Pay_mode"), 0}};
    t.print = [](int transId) { printing::PrintOutlayReceipt(transId, 1); };
    return t;
}

MoneyVoucherType adjustmentType()
{
    MoneyVoucherType t = customerType(CustVoucher::Adjustment, 2, QStringLiteral("CustAdjust"));
    t.screenKey = QStringLiteral("Cust_Adjust");
    t.listProvider = QStringLiteral("Cust_Adjustdb1");
    t.partiesProvider = QStringLiteral("Cust_AdjustQ5");
    t.refreshProvider = t.listProvider;
    // The amount may stand on either side, but on one of them only. No pay modes, banks,
    // collectors or cash box are set, so those keep MoneyVoucherType's defaults.
    t.amount = AmountSide::OneOfBoth;
    t.storesSourceStore = true;
    t.remarkRequired = true;
    t.print = [](int transId) { printing::PrintAdjustmentVoucher(transId); };
    return t;
}

} // namespace

// The descriptions are built once, on the first call, and live until the program ends, so callers
// may hold on to the reference. All three are built together, whichever kind is asked for.
const MoneyVoucherType &custVoucherType(CustVoucher kind)
{
    static const MoneyVoucherType receipt = receiptType();
    static const MoneyVoucherType outlay = outlayType();
    static const MoneyVoucherType adjustment = adjustmentType();
    switch (kind) {
    case CustVoucher::Outlay:
        return outlay;
    case CustVoucher::Adjustment:
        return adjustment;
    case CustVoucher::Receipt:
        break;
    }
    return receipt;
}

TCustPay::TCustPay(int transId, QWidget *parent) : TCustPay(CustVoucher::Receipt, transId, parent)
{}

// The constructor the other two screens also go through: the kind picks the description, and the
// model made from it decides how the screen behaves.
TCustPay::TCustPay(CustVoucher kind, int transId, QWidget *parent)
    : MoneyVoucherScreen(new MoneyVoucherModel(custVoucherType(kind)), transId, parent)
{}

// Takes the owner first and the id second, the reverse of the constructor. An id of 0 starts a new
// voucher.
TCustPay *TCustPay::CreateForm(QWidget *owner, int pTrans_id)
{
    return new TCustPay(pTrans_id, owner);
}

TCustOutlay::TCustOutlay(int transId, QWidget *parent)
    : TCustPay(CustVoucher::Outlay, transId, parent)
{}

// Hides TCustPay::CreateForm(), so the call through this class gives an outlay and not a receipt.
TCustOutlay *TCustOutlay::CreateForm(QWidget *owner, int pTrans_id)
{
    return new TCustOutlay(pTrans_id, owner);
}

TCustAdjust::TCustAdjust(int transId, QWidget *parent)
    : TCustPay(CustVoucher::Adjustment, transId, parent)
{}

TCustAdjust *TCustAdjust::CreateForm(QWidget *owner, int pTrans_id)
{
    return new TCustAdjust(pTrans_id, owner);
}

// A refused right ends here as a shown box, so callers get no exception from it and no sign that
// nothing was opened.
void OpenCustPayVoucher(int VoucherId)
{
    const MoneyVoucherType &type = custVoucherType(CustVoucher::Receipt);
    try {
        clientui::OpenScreen(type.commandName, type.screenKey, clientui::OpenRight::Refusal,
                             [VoucherId] { return TCustPay::CreateForm(nullptr, VoucherId); });
    } catch (const n47::EAbort &) {
        // Refused: the box was shown.
    }
}

// Opens a receipt already filled in for one invoice. For invoice 120 with 35.50 remaining, the new
// row gets Source_id 120 and Credits 35.50, Credits being the side receiptType() names. The row is
// not posted here. Returns null when the right is refused or no screen came up.
TCustPay *NewCustPayForInvoice(int InvoiceId, int InvoiceType, Currency CustId, Currency Amount)
{
    const MoneyVoucherType &type = custVoucherType(CustVoucher::Receipt);
    try {
        clientui::RequireOpenRight(type.screenKey);
    } catch (const n47::EAbort &) {
        return nullptr; // refused: the box was shown
    }
    // A new voucher every time, shown as every screen is, with the keyboard.
    QPointer<TCustPay> screen = qobject_cast<TCustPay *>(
        clientui::OpenScreen(QString(), type.screenKey, clientui::OpenRight::None, [&type] {
            TCustPay *form = TCustPay::CreateForm(nullptr, 0);
            form->setObjectName(type.commandName);
            return form;
        }));
    // The values below may go only into a row being inserted; a screen in another state is
    // returned as it is, and a missing one as null.
    if (!screen || screen->voucher().db().state() != data::DataSetState::Insert)
        return screen;
    MoneyVoucherModel &pay = screen->voucher();
    pay.setParty(CustId);
    pay.db().fieldByName(fld::Source_id)->setAsInteger(InvoiceId);
    pay.db().fieldByName(fld::Source_type)->setAsInteger(InvoiceType);
    pay.db().fieldByName(fld::Credits)->setAsCurrency(Amount);
    return screen;
}

// Each command gets a factory passing id 0, so it opens on a new voucher.
void registerCustVouchers()
{
    registerMoneyVoucherScreen(custVoucherType(CustVoucher::Receipt),
                               [] { return TCustPay::CreateForm(nullptr, 0); });
    registerMoneyVoucherScreen(custVoucherType(CustVoucher::Outlay),
                               [] { return TCustOutlay::CreateForm(nullptr, 0); });
    registerMoneyVoucherScreen(custVoucherType(CustVoucher::Adjustment),
                               [] { return TCustAdjust::CreateForm(nullptr, 0); });
}

} // namespace norvane::sales

#include "moc_CustVouchers.cpp"
