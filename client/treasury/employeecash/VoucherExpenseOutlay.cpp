/*
 * Describes the outlay that carries an expense type and opens its window. The description holds
 * what differs from a plain outlay: the type check, the remarks taken from the type's name, the
 * extra field and the texts. outlayFamilyType then adds the rules common to both outlays. The
 * window is built on the finished description.
 */
#include "client/treasury/employeecash/VoucherExpenseOutlay.h"

#include "client/foundation/ui/ScreenTexts.h"
#include "client/treasury/employeecash/EmployeeCashPrints.h"
#include "client/treasury/employeecash/VoucherOutlay.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"

namespace norvane::treasury {

using namespace frames::vouchers;

namespace {

MoneyVoucherType makeExpenseOutlayType()
{
    CustodyMember m;
    m.screenKey = TVoucherExpenceOutlay::ScreenKey;
    // After the amount's check, before the box's: the expense type, whose name becomes the
    // remarks.
    m.check = [](MoneyVoucherModel &v, Currency) {
        data::Field *expense = v.field(ExpenseTypeField);
        // An empty type becomes 0 and so falls to the same refusal as any number below 1.
        if (expense->isNull())
            expense->setAsInteger(0);
        if (expense->asInteger() < 1) {
            v.focusField(ExpenseTypeField);
            n47::RaiseError(v.msg(ExpenseOutlayMsg::BadExpenseType));
        }
        // Set again at each check, so the remarks follow the type when it is changed on a stored
        // voucher.
        v.field(QStringLiteral("Remarks"))->setAsString(expenseTypeName(expense->asInteger()));
    };
    m.print = [](int voucherId) { PrintCustodyExpenseOutlay(voucherId, false); };
    m.design = [](int voucherId) { PrintCustodyExpenseOutlay(voucherId, true); };
    // The screen key is the collect voucher's, so the texts need a name of their own;
    // outlayFamilyType takes the box refusals from this name when it is not empty.
    m.textsName = TVoucherExpenceOutlay::TextsKey;
    // The expense list below the balances, bound to ExpenseType by Item_id; the remarks are
    // its name.
    m.fields = {ExpenseTypeField};
    m.remarksBox = false;
    m.wholeAmount = true;
    m.timeTyped = true;
    m.emptyOnNew = {ExpenseTypeField};
    // Comes last because it completes the member: it overwrites the type, amount side, box and box
    // refusal, and puts Debits ahead of the expense type in emptyOnNew.
    return outlayFamilyType(m);
}

} // namespace

const MoneyVoucherType &expenseOutlayVoucherType()
{
    static const MoneyVoucherType type = makeExpenseOutlayType();
    return type;
}

TVoucherExpenceOutlay::TVoucherExpenceOutlay(int VoucherId, Currency EmpId, QWidget *parent)
    : MoneyVoucherScreen(new MoneyVoucherModel(expenseOutlayVoucherType()), VoucherId, parent)
{
    const auto &texts = clientui::ScreenTexts::of(TextsKey);
    setUpCustodyWindow(*this, texts.captionA(), texts.captionE(), EmpId);
    // Opened without an employee, its dates are typed too.
    setDatesTypeable(EmpId <= Currency());
}

QWidget *OpenCustodyExpenseOutlay(int VoucherId, Currency EmpId)
{
    return openCustodyVoucher(TVoucherExpenceOutlay::ScreenKey,
                              clientui::ScreenTexts::of(TVoucherExpenceOutlay::TextsKey)
                                  .message(ExpenseOutlayMsg::NoPermission),
                              [&] { return new TVoucherExpenceOutlay(VoucherId, EmpId); });
}

} // namespace norvane::treasury

#include "moc_VoucherExpenseOutlay.cpp"
