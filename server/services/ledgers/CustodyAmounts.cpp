/*
 * Sums custody vouchers by day range, pay method, voucher types and user, and answers either
 * credits less debits or both sums. A voucher total names a Member and a user scope; queryOf turns
 * the two into an AmountQuery, sums binds and runs it, and amount or current gives the result its
 * form. Apart from untilDayCash, which works on a connection handed in, the functions run inside
 * custodyCall with a zero value as the answer for a failure. CashAmountAll takes another path and
 * reads the cash ledger's latest month instead of vouchers.
 */
#include "server/services/ledgers/CustodyAmounts.h"

#include "server/services/ledgers/CustodySql.h"
#include "server/services/ledgers/CustodyWork.h"

namespace norvane::services::custody {

namespace {

using sql::AmountQuery;
using sql::Day;
using sql::Users;

// Adjustments (2) are left out because they move no box cash. These are the same four types as in
// movesBox of the ledger code; if the two drift apart, checkBox starts from a sum of other
// vouchers than the ones it guards.
const char *const CashTypes = "0, 1, 3, 4";

// Every member: which days, pay method, types and users it sums.
enum class Member {
    // Within cash, cheques and cards the Previous, Current and up-to members share types and pay
    // method, so they add up: 500 before the day, with 120 in and 20 out on it, gives 600 up to
    // it.
    Cash,
    Insurance,
    OthersToday,
    PreviousCash,
    CurrentCash,
    PreviousCheque,
    Cheque,
    CurrentCheque,
    PreviousCard,
    Card,
    CurrentCard,
};

// Maps a member to its query. The switch has no default, so a compiler can warn when a new Member
// is added without a case.
AmountQuery queryOf(Member member, Users users)
{
    switch (member) {
    case Member::Cash:
        return {Day::UpTo, 0, CashTypes, users};
    case Member::Insurance:
        return {Day::UpTo, 0, "5, 6, 7, 8", users};
    // The scope is fixed here; the users argument has no effect on this member.
    case Member::OthersToday:
        return {Day::On, 0, CashTypes, Users::Others};
    case Member::PreviousCash:
        return {Day::Before, 0, CashTypes, users};
    case Member::CurrentCash:
        return {Day::On, 0, CashTypes, users};
    // Cheques and cards each add only their own draw type to the cash types, so a cheque draw does
    // not count against cards, nor a card draw against cheques.
    case Member::PreviousCheque:
        return {Day::Before, 1, "0, 1, 3, 4, 9", users};
    case Member::Cheque:
        return {Day::UpTo, 1, "0, 1, 3, 4, 9", users};
    case Member::CurrentCheque:
        return {Day::On, 1, "0, 1, 3, 4, 9", users};
    case Member::PreviousCard:
        return {Day::Before, 2, "0, 1, 3, 4, 10", users};
    case Member::Card:
        return {Day::UpTo, 2, "0, 1, 3, 4, 10", users};
    case Member::CurrentCard:
        return {Day::On, 2, "0, 1, 3, 4, 10", users};
    }
    // Reached only with a value outside the enum, since each member returns above.
    return {};
}

struct Sums {
    Currency credits;
    Currency debits;
};

// The parameters are positional: date, pay method, then the user. The user is bound for One and
// Others but not for All, so the text from amountSql must have its third placeholder in exactly
// those two cases.
Sums sums(db::Connection &conn, const AmountQuery &q, qint32 date, qint32 user)
{
    QVariantList params{date, q.payMethod};
    if (q.users != Users::All)
        params << user;
    const db::Result r = conn.query(sql::amountSql(q), params);
    return {r.money(0, 0), r.money(0, 1)};
}

// Users::One for a user number above 0, else all users.
Users userOrAll(qint32 user)
{
    return user > 0 ? Users::One : Users::All;
}

// The user may stay at its default 0 only with Users::All, where sums does not bind it; with One
// or Others it would select by user 0.
Currency amount(TMethodAdmin &self, const char *method, Member member, Users users, qint32 date,
                qint32 user = 0)
{
    return custodyCall(self, QLatin1String(method), Currency(), [&](db::Connection &conn) {
        const Sums s = sums(conn, queryOf(member, users), date, user);
        return s.credits - s.debits;
    });
}

// The out values are set after custodyCall has returned, so a failure still overwrites them, with
// the zeros of an empty Sums, and the caller keeps no stale amounts.
void current(TMethodAdmin &self, const char *method, Member member, Users users, qint32 date,
             qint32 user, rpc::Out<Currency> &C, rpc::Out<Currency> &D)
{
    const Sums s = custodyCall(self, QLatin1String(method), Sums(), [&](db::Connection &conn) {
        return sums(conn, queryOf(member, users), date, user);
    });
    C.value = s.credits;
    D.value = s.debits;
}

} // namespace

// checkBox takes its opening balance from here inside its caller's custodyCall. Being free of a
// custodyCall of its own, it cannot turn a database error into a balance of 0 that the check would
// then trust.
Currency untilDayCash(db::Connection &conn, qint32 user, qint32 date)
{
    const Sums s = sums(conn, queryOf(Member::Cash, userOrAll(user)), date, user);
    return s.credits - s.debits;
}

Currency CashAmount(TMethodAdmin &self, qint32 UserID, qint32 ADate)
{
    return amount(self, "CashAmount", Member::Cash, userOrAll(UserID), ADate, UserID);
}

// Runs the same query as CashAmount; only the method name given to custodyCall differs.
Currency UntilDayCashAmount(TMethodAdmin &self, qint32 UserID, qint32 ADate)
{
    return amount(self, "UntilDayCashAmount", Member::Cash, userOrAll(UserID), ADate, UserID);
}

Currency UntilDayCashInsuranceAmount(TMethodAdmin &self, qint32 UserID, qint32 ADate)
{
    return amount(self, "UntilDayCashInsuranceAmount", Member::Insurance, userOrAll(UserID), ADate,
                  UserID);
}

// Here vUser_ID is the user to leave out, not the one to sum.
Currency DayCashAmountForOthers(TMethodAdmin &self, qint32 vUser_ID, qint32 ADate)
{
    return amount(self, "DayCashAmountForOthers", Member::OthersToday, Users::Others, ADate,
                  vUser_ID);
}

Currency PreviousCashAmount(TMethodAdmin &self, qint32 ADate)
{
    return amount(self, "PreviousCashAmount", Member::PreviousCash, Users::All, ADate);
}

Currency PreviousCashAmountUser(TMethodAdmin &self, qint32 ADate, qint32 vUser_ID)
{
    return amount(self, "PreviousCashAmountUser", Member::PreviousCash, Users::One, ADate,
                  vUser_ID);
}

void CurrentCashAmount(TMethodAdmin &self, qint32 ADate, rpc::Out<Currency> &C,
                       rpc::Out<Currency> &D)
{
    current(self, "CurrentCashAmount", Member::CurrentCash, Users::All, ADate, 0, C, D);
}

// The per-user variants with Users::One take vUser_ID literally: 0 means user number 0 and is not
// widened to all users, unlike in CashAmount, where userOrAll does that.
void CurrentCashAmountUser(TMethodAdmin &self, qint32 ADate, qint32 vUser_ID,
                           rpc::Out<Currency> &C, rpc::Out<Currency> &D)
{
    current(self, "CurrentCashAmountUser", Member::CurrentCash, Users::One, ADate, vUser_ID, C, D);
}

Currency PreviousCheckAmount(TMethodAdmin &self, qint32 ADate)
{
    return amount(self, "PreviousCheckAmount", Member::PreviousCheque, Users::All, ADate);
}

Currency PreviousCheckAmountUser(TMethodAdmin &self, qint32 ADate, qint32 vUser_ID)
{
    return amount(self, "PreviousCheckAmountUser", Member::PreviousCheque, Users::One, ADate,
                  vUser_ID);
}

Currency CheckAmount(TMethodAdmin &self, qint32 ADate, qint32 vUser_ID)
{
    return amount(self, "CheckAmount", Member::Cheque, Users::One, ADate, vUser_ID);
}

void CurrentCheckAmount(TMethodAdmin &self, qint32 ADate, rpc::Out<Currency> &C,
                        rpc::Out<Currency> &D)
{
    current(self, "CurrentCheckAmount", Member::CurrentCheque, Users::All, ADate, 0, C, D);
}

void CurrentCheckAmountUser(TMethodAdmin &self, qint32 ADate, qint32 vUser_ID,
                            rpc::Out<Currency> &C, rpc::Out<Currency> &D)
{
    current(self, "CurrentCheckAmountUser", Member::CurrentCheque, Users::One, ADate, vUser_ID, C,
            D);
}

Currency PreviousCreditCardAmount(TMethodAdmin &self, qint32 ADate)
{
    return amount(self, "PreviousCreditCardAmount", Member::PreviousCard, Users::All, ADate);
}

Currency PreviousCreditCardAmountUser(TMethodAdmin &self, qint32 ADate, qint32 vUser_ID)
{
    return amount(self, "PreviousCreditCardAmountUser", Member::PreviousCard, Users::One, ADate,
                  vUser_ID);
}

Currency CreditCardAmount(TMethodAdmin &self, qint32 ADate, qint32 vUser_ID)
{
    return amount(self, "CreditCardAmount", Member::Card, Users::One, ADate, vUser_ID);
}

void CurrentCreditCardAmount(TMethodAdmin &self, qint32 ADate, rpc::Out<Currency> &C,
                             rpc::Out<Currency> &D)
{
    current(self, "CurrentCreditCardAmount", Member::CurrentCard, Users::All, ADate, 0, C, D);
}

void CurrentCreditCardAmountUser(TMethodAdmin &self, qint32 ADate, qint32 vUser_ID,
                                 rpc::Out<Currency> &C, rpc::Out<Currency> &D)
{
    current(self, "CurrentCreditCardAmountUser", Member::CurrentCard, Users::One, ADate, vUser_ID,
            C, D);
}

Currency CashAmountAll(TMethodAdmin &self)
{
    return custodyCall(self, QStringLiteral("CashAmountAll"), Currency(),
                       [&](db::Connection &conn) {
                           const db::Result r = conn.query(sql::CashLatest);
                           // The ledger holds cash coming in as debits, so its first column is
                           // already debits less credits, the reverse of the voucher sums above. A
                           // ledger without a month answers 0.
                           return r.isEmpty() ? Currency() : r.money(0, 0);
                       });
}

} // namespace norvane::services::custody
