#include "client/treasury/employeecash/VoucherOutlay.h"

#include "client/foundation/ui/ScreenTexts.h"
#include "client/treasury/employeecash/EmployeeCashPrints.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"

namespace norvane::treasury {

using namespace frames::vouchers;

namespace {

// What the box can pay: its cash at the date as the window shows it, with its decimals, and the
// stored voucher's own cash when it left the same box by that date.
Currency available(Currency box, const VoucherSide &before, const VoucherSide &after)
{
    Currency cash = box;
    if (before.exists && before.payMode == PayMode::Cash && before.date <= after.date)
        cash += before.debits;
    return cash;
}

// The refusal of paying `debits` out of `cash`, or empty when the box holds it.
QString outlayRefusal(const QString &textsKey, Currency cash, Currency debits)
{
    if (debits <= cash)
        return QString();
    const auto &texts = clientui::ScreenTexts::of(textsKey);
    if (cash >= Currency())
        return texts.message(OutlayMsg::AboveBox).replace(u'@', plainAmount(cash));
    return texts.message(OutlayMsg::BoxOverdrawn).replace(u'@', plainAmount(-cash));
}

MoneyVoucherType makeOutlayType()
{
    CustodyMember m;
    m.screenKey = TVoucherOutlay::ScreenKey;
    m.print = [](int voucherId) { PrintCustodyOutlayVoucher(voucherId, false); };
    m.design = [](int voucherId) { PrintCustodyOutlayVoucher(voucherId, true); };
    m.payModeSearch = true;
    return outlayFamilyType(m);
}

} // namespace

MoneyVoucherType outlayFamilyType(CustodyMember m)
{
    m.type = CustodyVoucherType::Outlay;
    m.amount = AmountSide::Debits;
    m.box = CustodyBox::Cash;
    m.checksBeforePayment = true;
    const QString texts = m.textsName.isEmpty() ? m.screenKey : m.textsName;
    m.boxRefusal = [texts](const VoucherSide &before, const VoucherSide &after, Currency box) {
        return outlayRefusal(texts, available(box, before, after), after.debits);
    };
    m.messageIds.insert(int(MoneyVoucherMsg::BadDate), OutlayMsg::BadDate);
    m.duesBox = false;
    // The amount starts empty.
    m.emptyOnNew.prepend(QStringLiteral("Debits"));
    MoneyVoucherType t = custodyVoucherType(m);
    // Cash or cheque: the outlay slips have no card.
    t.payModes = {PayMode::Cash, PayMode::Cheque};
    t.cardPanel = false;
    return t;
}

const MoneyVoucherType &outlayVoucherType()
{
    static const MoneyVoucherType type = makeOutlayType();
    return type;
}

TVoucherOutlay::TVoucherOutlay(int VoucherId, Currency EmpId, QWidget *parent)
    : MoneyVoucherScreen(new MoneyVoucherModel(outlayVoucherType()), VoucherId, parent)
{
    const auto &texts = clientui::ScreenTexts::of(ScreenKey);
    setUpCustodyWindow(*this, texts.captionA(), texts.captionE(), EmpId);
}

QWidget *OpenCustodyOutlayVoucher(int VoucherId, Currency EmpId)
{
    return openCustodyVoucher(
        TVoucherOutlay::ScreenKey,
        clientui::ScreenTexts::of(TVoucherOutlay::ScreenKey).message(OutlayMsg::NoPermission),
        [&] { return new TVoucherOutlay(VoucherId, EmpId); });
}

} // namespace norvane::treasury

#include "moc_VoucherOutlay.cpp"
