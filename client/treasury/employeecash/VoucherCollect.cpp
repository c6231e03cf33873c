/*
 * Holds the rules for taking custody money back from an employee and opens the window for it. The
 * balance is signed: below zero the employee holds custody, above zero it stands in his favour.
 * collectRefusal is the common test, used by check with the form's fields at hand and by recheck
 * inside the save. A balance above zero is put to the user as a question in check.
 */
#include "client/treasury/employeecash/VoucherCollect.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/treasury/employeecash/EmployeeCashPrints.h"
#include "client/treasury/employeecash/EmployeeCashVouchers.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"

#include <QLineEdit>

namespace norvane::treasury {

using namespace frames::vouchers;

namespace {

QString collectMessage(int id, Currency amount)
{
    return clientui::ScreenTexts::of(TVoucherCollect::ScreenKey)
        .message(id)
        .replace(u'@', plainAmount(amount));
}

// The refusal of a collect of `credits` from an employee whose balance is `balance`, or
// empty when it is accepted. A balance above 0 (the employee holds nothing) is the question's.
QString collectRefusal(Currency balance, Currency credits)
{
    // With a balance of -100 the limit is 100: credits of 80 or 100 pass, while 120 is refused
    // with AboveBalance and 100 in its text. At a balance of 0 a positive amount is refused with
    // Zero.
    if (balance > Currency() || credits <= -balance)
        return QString();
    if (balance.isZero())
        return collectMessage(CollectMsg::Zero, Currency());
    return collectMessage(CollectMsg::AboveBalance, -balance);
}

MoneyVoucherType makeCollectType()
{
    CustodyMember m;
    m.type = CustodyVoucherType::Collect;
    m.screenKey = TVoucherCollect::ScreenKey;
    m.amount = AmountSide::Credits;
    m.check = [](MoneyVoucherModel &v, Currency balance) {
        // Answering no ends the attempt through n47::Abort. Answering yes skips collectRefusal,
        // which accepts a balance above zero anyway.
        if (balance > Currency()) {
            if (!n47::Sure(n47::BiStr(QStringLiteral("عهدة الموظف اقل من المبلغ المستلم"),
                                      QStringLiteral("Employee Custody less amount recieved"))))
                n47::Abort();
            return;
        }
        const QString refusal =
            collectRefusal(balance, v.field(QStringLiteral("Credits"))->asCurrency());
        if (!refusal.isEmpty()) {
            // Focus moves before the error is raised, so the user comes back to the amount that
            // has to change.
            v.focusField(QStringLiteral("Credits"));
            n47::RaiseError(refusal);
        }
    };
    // Again inside the save, against what other sessions saved meanwhile.
    m.recheck = [](const VoucherSide &after, Currency balance) {
        // No model is passed here, so the amount comes from the side being saved and there is no
        // field to focus. If another session has cut the holding from 100 to 30, credits of 80
        // that passed check are refused now.
        const QString refusal = collectRefusal(balance, after.credits);
        if (!refusal.isEmpty())
            throw n47::Exception(refusal);
    };
    m.print = [](int voucherId) { PrintCustodyCollectVoucher(voucherId, false); };
    m.design = [](int voucherId) { PrintCustodyCollectVoucher(voucherId, true); };
    return custodyVoucherType(m);
}

} // namespace

const MoneyVoucherType &collectVoucherType()
{
    static const MoneyVoucherType type = makeCollectType();
    return type;
}

TVoucherCollect::TVoucherCollect(int VoucherId, Currency EmpId, QWidget *parent)
    : MoneyVoucherScreen(new MoneyVoucherModel(collectVoucherType()), VoucherId, parent)
{
    const auto &texts = clientui::ScreenTexts::of(ScreenKey);
    setUpCustodyWindow(*this, texts.message(CollectMsg::Caption, true),
                       texts.message(CollectMsg::Caption, false), EmpId);
}

QWidget *OpenCustodyCollectVoucher(int VoucherId, Currency EmpId)
{
    return openCustodyVoucher(
        TVoucherCollect::ScreenKey,
        clientui::ScreenTexts::of(TVoucherCollect::ScreenKey).message(CollectMsg::NoPermission),
        [&] { return new TVoucherCollect(VoucherId, EmpId); });
}

} // namespace norvane::treasury

#include "moc_VoucherCollect.cpp"
