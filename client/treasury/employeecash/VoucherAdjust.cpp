/*
 * Describes the custody adjustment to the shared money-voucher screen and opens its window. One
 * description, built on first use, supplies the amount side, messages, check and print action. The
 * constructor gives that description to a new model, then passes the titles and the employee
 * number to the family's window set-up. Opening goes through openCustodyVoucher, which receives
 * the window as a factory.
 */
#include "client/treasury/employeecash/VoucherAdjust.h"

#include "client/foundation/ui/ScreenTexts.h"
#include "client/treasury/employeecash/EmployeeCashPrints.h"
#include "library/components/core/BiDi.h"

namespace norvane::treasury {

using namespace frames::vouchers;

namespace {

MoneyVoucherType makeAdjustType()
{
    CustodyMember m;
    m.type = CustodyVoucherType::Adjustment;
    m.screenKey = TVoucherAdjust::ScreenKey;
    m.amount = AmountSide::OneOfBoth;
    m.payMethod = 0; // no pay method: the adjustment's debit and credit boxes
    // The side left empty is stored as 0.
    m.check = [](MoneyVoucherModel &v, Currency) {
        // Only a null side is filled, so an amount already entered is left alone: a debit of 50
        // with an empty credit becomes 50 and 0.
        for (const QString &name : {QStringLiteral("Debits"), QStringLiteral("Credits")}) {
            if (v.field(name)->isNull())
                v.field(name)->setAsCurrency(Currency());
        }
    };
    m.print = [](int voucherId) { PrintCustodyAdjustVoucher(voucherId); };
    m.messageIds = {{int(MoneyVoucherMsg::BadAmount), AdjustMsg::OneAmount},
                    {int(MoneyVoucherMsg::BadDate), AdjustMsg::BadDate}};
    m.duesBox = false;
    m.arabicName = true;
    return custodyVoucherType(m);
}

} // namespace

const MoneyVoucherType &adjustVoucherType()
{
    // Built by the first call and shared by later windows; the returned reference stays valid
    // until the program ends.
    static const MoneyVoucherType type = makeAdjustType();
    return type;
}

TVoucherAdjust::TVoucherAdjust(int VoucherId, Currency EmpId, QWidget *parent)
    : MoneyVoucherScreen(new MoneyVoucherModel(adjustVoucherType()), VoucherId, parent)
{
    const auto &texts = clientui::ScreenTexts::of(ScreenKey);
    setUpCustodyWindow(*this, texts.captionA(), texts.captionE(), EmpId);
}

QWidget *OpenCustodyAdjustVoucher(int VoucherId, Currency EmpId)
{
    return openCustodyVoucher(TVoucherAdjust::ScreenKey, QString(),
                              [&] { return new TVoucherAdjust(VoucherId, EmpId); });
}

} // namespace norvane::treasury

#include "moc_VoucherAdjust.cpp"
