/*
 * Sets up the cash deposit and cash draw vouchers on the common money voucher frame. Both screens
 * share one set of code: cashType describes each kind, and the screen classes only pass the
 * matching description to their model. CashBox connects the frame to the cash ledger, where it
 * checks a change, posts it, deletes a voucher and reads the balance. A refused check is answered
 * with false, while a failed deletion is thrown as an exception.
 */
#include "client/treasury/CashVouchers.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/frames/vouchers/VoucherMoney.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"

namespace norvane::treasury {

using namespace frames::vouchers;

namespace {

// Builds the description from the kind alone. A draw is type 4 and counts on the debit side, a
// deposit is type 3 and counts on the credit side. The provider names follow from the screen key,
// so the draw's list is "Cash_Drawdb1".
MoneyVoucherType cashType(CashVoucher kind)
{
    const bool draw = kind == CashVoucher::Draw;
    MoneyVoucherType t;
    t.transType = draw ? 4 : 3;
    t.commandName = draw ? QStringLiteral("CashDraw") : QStringLiteral("CashDeposit");
    t.screenKey = draw ? TCashDraw::ScreenKey : TCashDeposit::ScreenKey;
    t.listProvider = t.screenKey + QStringLiteral("db1");
    t.refreshProvider = t.listProvider;
    t.party = Party::None;
    t.amount = draw ? AmountSide::Debits : AmountSide::Credits;
    // No party, pay mode or invoice: the server's deletion takes the voucher as cash.
    t.sourceType = 0;
    t.box = std::make_shared<CashBox>();
    // Pairs the frame's message numbers with the numbers these two screens use for the same
    // messages.
    t.messageIds = {{int(MoneyVoucherMsg::Deleted), CashVoucherMsg::Deleted},
                    {int(MoneyVoucherMsg::NotFound), CashVoucherMsg::NotFound},
                    {int(MoneyVoucherMsg::BadDate), CashVoucherMsg::BadDate},
                    {int(MoneyVoucherMsg::BadAmount), CashVoucherMsg::BadAmount},
                    {int(MoneyVoucherMsg::ConfirmDelete), CashVoucherMsg::ConfirmDelete}};
    if (draw)
        t.print = [](int transId) { printing::PrintCashDraw(transId); };
    else
        t.print = [](int transId) { printing::PrintCashDeposit(transId); };
    return t;
}

} // namespace

// The cash check: the new amounts weighed against the stored ones in the month of the date
// (on deletion, the stored amounts taken out). It holds the cash ledger to the commit.
bool CashBox::holds(int transType, const VoucherSide &before, const VoucherSide &after) const
{
    // Changing a draw from 50 to 80 passes 80 as the new debits and 50 as the old ones, with the
    // new date. A new voucher has zero as its old amounts. Deleting a deposit of 100 passes -100
    // as credits, zeros as old amounts, the stored date and false.
    auto &ledger = access::CashLedgerClient();
    if (!after.exists)
        return ledger.ValidateCashLedger(-before.credits, -before.debits, Currency(), Currency(),
                                         before.date, false, transType);
    return ledger.ValidateCashLedger(
        after.credits, after.debits, before.exists ? before.credits : Currency(),
        before.exists ? before.debits : Currency(), after.date, true, transType);
}

// Each amount on the cash ledger in its own month; a refusal throws the ledger's text.
void CashBox::post(int, const VoucherSide &before, const VoucherSide &after) const
{
    // Both sides of the change go through the same function, each with its own date. Debits stand
    // before credits here, while holds passes credits first.
    postRaisingFirst(before, after, [](const VoucherSide &s) {
        postVoucherMoney(
            {Party::None, Currency::fromUnits(-1), s.date, s.date, s.debits, s.credits, true});
    });
}

// The server takes the voucher's cash back and marks it deleted.
void CashBox::remove(int transType, int transId, int) const
{
    // Nothing is returned, so the exception is the only way the caller learns that the deletion
    // failed.
    auto &ledger = access::CashLedgerClient();
    if (!ledger.DeleteVoucher(transType, transId, n47::IsRightToLeft()))
        throw n47::Exception(ledger.ErrorMessage());
}

// The second number is ignored: the balance depends on the date alone.
Currency CashBox::balance(int date, int) const
{
    return access::CashLedgerClient().CashAmount(date);
}

// Both descriptions are built on the first call, whichever kind is asked for, and live until the
// program ends, so the returned reference stays valid.
const MoneyVoucherType &cashVoucherType(CashVoucher kind)
{
    static const MoneyVoucherType deposit = cashType(CashVoucher::Deposit);
    static const MoneyVoucherType draw = cashType(CashVoucher::Draw);
    return kind == CashVoucher::Draw ? draw : deposit;
}

TCashDeposit::TCashDeposit(int pTrans_id, QWidget *parent)
    : MoneyVoucherScreen(new MoneyVoucherModel(cashVoucherType(CashVoucher::Deposit)), pTrans_id,
                         parent)
{}

TCashDeposit *TCashDeposit::CreateForm(QWidget *owner, int pTrans_id)
{
    return new TCashDeposit(pTrans_id, owner);
}

TCashDraw::TCashDraw(int pTrans_id, QWidget *parent)
    : MoneyVoucherScreen(new MoneyVoucherModel(cashVoucherType(CashVoucher::Draw)), pTrans_id,
                         parent)
{}

TCashDraw *TCashDraw::CreateForm(QWidget *owner, int pTrans_id)
{
    return new TCashDraw(pTrans_id, owner);
}

void registerCashVouchers()
{
    // Screens opened through the registration have no owner and start with number 0, a new
    // voucher.
    registerMoneyVoucherScreen(cashVoucherType(CashVoucher::Deposit),
                               [] { return TCashDeposit::CreateForm(nullptr, 0); });
    registerMoneyVoucherScreen(cashVoucherType(CashVoucher::Draw),
                               [] { return TCashDraw::CreateForm(nullptr, 0); });
}

} // namespace norvane::treasury

#include "moc_CashVouchers.cpp"
