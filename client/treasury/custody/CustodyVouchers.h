#pragma once
// The employee custody vouchers (rows of cVouchers, one voucher per window) on the money voucher
// frame. Every member shares the family's steps: the server's date, Hijri date and time on a
// new voucher, the employee's name and balance beside it, the checks of a save (employee, date,
// amount, cheque and card), the number, and one session transaction that weighs the member's
// balance again (the employee's ledger held to the commit), takes the stored voucher back out of
// the employee's ledger and the custody cash box, writes the row and posts the new amounts.
// The print follows the commit and the window closes. A member differs by its
// CustodyMember: type, key, amount side, whether it names an employee, its own checks and its
// print.
//
//   CustodyMember m{CustodyVoucherType::Collect, "CLVoucher_Collect", AmountSide::Credits};
//   m.check = [](MoneyVoucherModel &v, Currency balance) { ... };
//   const MoneyVoucherType type = custodyVoucherType(m);
#include "client/frames/vouchers/MoneyVoucherModel.h"

#include <functional>

namespace norvane::treasury {

// cVouchers.Voucher_type.
enum class CustodyVoucherType : int {
    Collect = 0,
    Outlay = 1,
    Adjustment = 2,
    Deposit = 3,
    Draw = 4,
    ChequeDraw = 9,
    CardDraw = 10,
};

struct CustodyMember {
    CustodyVoucherType type = CustodyVoucherType::Collect;
    QString screenKey; // rights, texts and provider: "CLVoucher_Collect"
    frames::vouchers::AmountSide amount = frames::vouchers::AmountSide::Credits;
    bool employee = true; // the voucher names an employee (Cust_id)
    // The family's messages (MoneyVoucherMsg) a member's table holds under other numbers than
    // the family's: deleted 1, amount 2, card 4, cheque 5, date 12.
    QHash<int, int> messageIds;
    // The member's own check after the family's, outside the transaction (it may ask): the
    // employee's balance as stored, this voucher's stored amounts taken out. Throws a refusal.
    std::function<void(frames::vouchers::MoneyVoucherModel &, Currency balance)> check;
    // The same check again inside the save's transaction, with no question: throws the
    // refusal's text.
    std::function<void(const frames::vouchers::VoucherSide &after, Currency balance)> recheck;
    std::function<void(int voucherId)> print;
    std::function<void(int voucherId)> design; // set: a Design button beside Print
};

frames::vouchers::MoneyVoucherType custodyVoucherType(const CustodyMember &member);

// True when vouchers of the type pass through the user's custody cash box when paid in cash.
bool movesCustodyCash(int voucherType);

// The employee's custody balance as stored (deleted vouchers left out), with the shown
// voucher's stored amounts taken out when it is stored for the same employee.
Currency employeeBalanceBesides(const frames::vouchers::MoneyVoucherModel &voucher);

// The text of an employee's balance: the amount as plain text.
QString plainAmount(Currency amount);

} // namespace norvane::treasury
