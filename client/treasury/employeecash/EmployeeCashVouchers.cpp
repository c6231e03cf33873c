/*
 * Builds what the money voucher frame needs to run one custody voucher from a CustodyMember, and
 * holds the small helpers of its windows. custodyVoucherType copies the member into the rules and
 * the box, so the member's own checks travel with the type. The amount of the user's box comes
 * from custodyBoxAmount, can be rounded by wholeUnits and becomes text in boxFigureText.
 * openCustodyVoucher tests the right before create() runs, so a refused user costs no window.
 */
#include "client/treasury/employeecash/EmployeeCashVouchers.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/LedgerWrappers.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/frames/vouchers/VoucherMoney.h"
#include "client/treasury/employeecash/EmployeeCashVoucherRules.h"
#include "common/shared/Totals.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"

namespace norvane::treasury {

using namespace frames::vouchers;

bool movesCustodyCash(int voucherType)
{
    using T = CustodyVoucherType;
    // Adjustment (2), ChequeDraw (9) and CardDraw (10) give false, and so does a number outside
    // the enum.
    return voucherType == int(T::Collect) || voucherType == int(T::Outlay)
           || voucherType == int(T::Deposit) || voucherType == int(T::Draw);
}

QString custodyBoxField(CustodyBox box)
{
    switch (box) {
    case CustodyBox::Cash:
        return QStringLiteral("CurCashAmount");
    case CustodyBox::Cheque:
        return QStringLiteral("CurChequeAmount");
    case CustodyBox::Card:
        return QStringLiteral("CurCreditcardAmount");
    case CustodyBox::None:
        break;
    }
    return QString();
}

Currency custodyBoxAmount(CustodyBox box, qint32 user, qint32 date)
{
    auto &admin = access::MethodAdminClient();
    // CashAmount takes the user first, the other two take the date first. Both are qint32, so
    // swapped arguments would still compile.
    switch (box) {
    case CustodyBox::Cash:
        return admin.CashAmount(user, date);
    case CustodyBox::Cheque:
        return admin.CheckAmount(date, user);
    case CustodyBox::Card:
        return admin.CreditCardAmount(date, user);
    case CustodyBox::None:
        break;
    }
    return Currency();
}

Currency wholeUnits(Currency amount)
{
    const qint64 raw = amount.raw();
    qint64 units = raw / Currency::Scale;
    const qint64 rest = raw % Currency::Scale; // the sign of raw
    const qint64 twice = 2 * (rest < 0 ? -rest : rest);
    // The division cuts toward zero, so the correction steps away from zero by the sign of raw.
    // 2.5 is a tie on an even 2 and stays 2; 3.5 is a tie on an odd 3 and becomes 4; -3.5 has
    // units -3, whose remainder -1 also counts as odd, and becomes -4.
    if (twice > Currency::Scale || (twice == Currency::Scale && units % 2 != 0))
        units += raw < 0 ? -1 : 1;
    return Currency::fromUnits(units);
}

QString boxFigureText(Currency amount)
{
    return shared::FormatTotal(QStringLiteral("#,##0.####"), amount);
}

QString expenseTypeName(int itemId)
{
    // An id of zero or less means no expense type and returns before the lookup is made.
    if (itemId <= 0)
        return QString();
    return dataaccess::RemoteDLookup(QStringLiteral("Lists"),
                                     n47::IsRightToLeft() ? QStringLiteral("Name_a")
                                                          : QStringLiteral("Name_e"),
                                     QStringLiteral("(List_id=11) and (Item_id=%1)").arg(itemId));
}

void setUpCustodyWindow(MoneyVoucherScreen &window, const QString &arabicTitle,
                        const QString &englishTitle, Currency EmpId)
{
    window.setTitleTexts(arabicTitle, englishTitle);
    window.setPartyTypeable(EmpId > Currency());
    if (QWidget *employee = window.box(QStringLiteral("xCust_id")))
        employee->setFocusPolicy(EmpId > Currency() ? Qt::StrongFocus : Qt::NoFocus);
    clientui::SetTimePickerFormat(&window);
}

QWidget *openCustodyVoucher(const QString &screenKey, const QString &refusal,
                            const std::function<MoneyVoucherScreen *()> &create)
{
    if (!access::HasRight(screenKey, QStringLiteral("Open"))) {
        if (!refusal.isEmpty())
            n47::ShowError(refusal);
        return nullptr;
    }
    MoneyVoucherScreen *window = create();
    window->show();
    return window;
}

QString plainAmount(Currency amount)
{
    return amount.toString();
}

MoneyVoucherType custodyVoucherType(const CustodyMember &member)
{
    MoneyVoucherType t;
    t.transType = int(member.type);
    t.window = VoucherWindow::Single;
    t.commandName = member.screenKey;
    t.screenKey = member.screenKey;
    t.listProvider = member.screenKey;
    t.refreshProvider = member.screenKey;
    // A member with its pay method fixed has no cheque panel and no bank list.
    if (member.payMethod < 0)
        t.banksProvider = member.screenKey;
    t.party = member.employee ? Party::Own : Party::None;
    if (member.employee) {
        t.partyField = QStringLiteral("Cust_id");
        t.partyTable = QStringLiteral("Employees");
    }
    t.amount = member.amount;
    if (member.payMethod < 0)
        t.payModes = {PayMode::Cash, PayMode::Cheque, PayMode::Card};
    t.sourceType = 0;
    t.table = QStringLiteral("cVouchers");
    // The lambda keeps its own copy of the member, so the caller's may go away. Each call makes
    // new rules bound to its own voucher model, while the EmployeeCustodyBox below is made once
    // and shared by copies of this type.
    t.rules = [member](MoneyVoucherModel &v) {
        return std::make_unique<CustodyVoucherRules>(v, member);
    };
    t.box = std::make_shared<EmployeeCustodyBox>(member);
    t.print = member.print;
    t.messageIds = {{int(MoneyVoucherMsg::Deleted), 1},
                    {int(MoneyVoucherMsg::BadAmount), 2},
                    {int(MoneyVoucherMsg::BadCard), 4},
                    {int(MoneyVoucherMsg::BadCheque), 5},
                    {int(MoneyVoucherMsg::BadDate), 12},
                    // The custody tables hold no message for a voucher that is not there.
                    {int(MoneyVoucherMsg::NotFound), 0}};
    // This runs after the family's numbers are in, because insert replaces the value of a key
    // already there: a member that maps Deleted to 7 ends with 7, not 1.
    for (auto it = member.messageIds.cbegin(); it != member.messageIds.cend(); ++it)
        t.messageIds.insert(it.key(), it.value());
    return t;
}

} // namespace norvane::treasury
