/*
 * Collects the day's custody figures from the server and splits a balance into credit and debit.
 * Only the figures before the day and the day's movements are fetched; the balance after the day
 * and the totals are worked out from them by the structs.
 */
#include "client/treasury/employeecash/EmployeeCashBalances.h"

#include "client/foundation/access/ServerProxies.h"

namespace norvane::treasury {

CustodyBalances ComputeBalances(qint32 date, qint32 userId)
{
    access::TMethodAdminClient &admin = access::MethodAdminClient();
    CustodyBalances b;
    if (userId == 0) {
        b.cash.previous = admin.PreviousCashAmount(date);
        b.checks.previous = admin.PreviousCheckAmount(date);
        b.cards.previous = admin.PreviousCreditCardAmount(date);
        // The current amount calls fill their last two arguments, credits first and then debits;
        // swapping them would turn the day's movement round in current().
        admin.CurrentCashAmount(date, b.cash.credits, b.cash.debits);
        admin.CurrentCheckAmount(date, b.checks.credits, b.checks.debits);
        admin.CurrentCreditCardAmount(date, b.cards.credits, b.cards.debits);
    } else {
        b.cash.previous = admin.PreviousCashAmountUser(date, userId);
        b.checks.previous = admin.PreviousCheckAmountUser(date, userId);
        b.cards.previous = admin.PreviousCreditCardAmountUser(date, userId);
        admin.CurrentCashAmountUser(date, userId, b.cash.credits, b.cash.debits);
        admin.CurrentCheckAmountUser(date, userId, b.checks.credits, b.checks.debits);
        admin.CurrentCreditCardAmountUser(date, userId, b.cards.credits, b.cards.debits);
    }
    return b;
}

std::pair<Currency, Currency> SplitBalance(Currency balance)
{
    // A balance of 460 gives 460 and 0, and -75 gives 0 and 75. Zero takes the second return and
    // gives 0 in both halves.
    if (balance > Currency())
        return {balance, Currency()};
    return {Currency(), -balance};
}

} // namespace norvane::treasury
