#pragma once
// The employee custody vouchers (rows of cVouchers, one voucher per window) on the money voucher
// frame. Every member shares the family's steps (CustodyVoucherRules): the server's date, Hijri
// date and time on a new voucher, the employee's name and balance beside it, the checks of a save
// (employee, date, amount, cheque and card), the number, and one session transaction that weighs
// the member's balance again (the employee's ledger held to the commit), takes the stored voucher
// back out of the employee's ledger and the custody cash box, writes the row and posts the new
// amounts. The print follows the commit and the window closes. A member differs by its
// CustodyMember: type, key, amount side, whether it names an employee, its own checks and its
// print.
//
//   CustodyMember m{CustodyVoucherType::Collect, "CLVoucher_Collect", AmountSide::Credits};
//   m.check = [](MoneyVoucherModel &v, Currency balance) { ... };
//   const MoneyVoucherType type = custodyVoucherType(m);
#include "client/frames/vouchers/MoneyVoucherModel.h"
#include "client/frames/vouchers/MoneyVoucherScreen.h"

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

// The user's custody box a member shows and weighs: cash, cheques or card payments.
enum class CustodyBox { None, Cash, Cheque, Card };

struct CustodyMember {
    CustodyVoucherType type = CustodyVoucherType::Collect;
    QString screenKey; // rights, texts and provider: "CLVoucher_Collect"
    QString textsName; // texts and labels where two members share a key; empty: screenKey
    frames::vouchers::AmountSide amount = frames::vouchers::AmountSide::Credits;
    bool employee = true; // the voucher names an employee (Cust_id)
    // A member without the pay-method list saves every voucher with this Pay_method (-1: the
    // pay method is chosen on the screen).
    int payMethod = -1;
    // The member's own boxes after the employee's (the expense type as its drop list).
    QStringList fields;
    // The user's box shown as the calculated field custodyBoxField(box), read-only.
    CustodyBox box = CustodyBox::None;
    // The box's check: the refusal's text (empty: accepted) of saving `after` in place of
    // `before` while the user's box at after's date holds `box`, the stored voucher still in
    // it. Run after the member's check, and again inside the save's transaction with the box
    // held to the commit, so that two saves at once cannot both take what the box held once.
    std::function<QString(const frames::vouchers::VoucherSide &before,
                          const frames::vouchers::VoucherSide &after, Currency box)>
        boxRefusal;
    // The member's check and the box's run right after the amount's, before the pay method's
    // (the outlays weigh the box first).
    bool checksBeforePayment = false;
    bool wholeAmount = false; // the amount box ignores "."
    bool remarksBox = true;
    bool timeTyped = false;  // the time picker is enabled
    bool duesBox = true;     // the employee's dues (Bill_dues) shown beside the balance
    bool arabicName = false; // the employee's Arabic name in both languages
    // The pay method picked from the general search, not a drop list.
    bool payModeSearch = false;
    // The fields a new voucher starts empty, after the family's defaults.
    QStringList emptyOnNew;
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

// The calculated field that shows the box: "CurCashAmount", "CurChequeAmount",
// "CurCreditcardAmount" (empty for None).
QString custodyBoxField(CustodyBox box);
// The user's box at the end of the date, as the server sums it (CashAmount, CheckAmount,
// CreditCardAmount).
Currency custodyBoxAmount(CustodyBox box, qint32 user, qint32 date);
// An amount to the nearest whole unit, halves to the even unit: the box as an amount box that
// takes whole units only can hold it.
Currency wholeUnits(Currency amount);
// The box as the windows show it: with its decimals ("#,##0.####", or the totals format when
// the options set one), a minus when negative.
QString boxFigureText(Currency amount);

// The expense types (list 11) as a drop list: the field and the SQL text that fills it.
inline const QString ExpenseTypeField = QStringLiteral("ExpenseType");
inline const QString ExpensesListSql = QStringLiteral("ExpensesList");

// The name of the expense type (list 11) with that Item_id in the interface language; empty
// for none.
QString expenseTypeName(int itemId);

// A member's window as the family opens it: its title in each language (following a language
// switch), the employee box typeable (and in the tab order) only when opened with an
// employee, the time shown as the settings say.
void setUpCustodyWindow(frames::vouchers::MoneyVoucherScreen &window, const QString &arabicTitle,
                        const QString &englishTitle, Currency EmpId);
// With the Open right on the screen key, the window create() makes, shown; otherwise the
// refusal (nothing when empty) and no window. Every call opens its own window.
QWidget *openCustodyVoucher(const QString &screenKey, const QString &refusal,
                            const std::function<frames::vouchers::MoneyVoucherScreen *()> &create);

// The employee's custody balance as stored (deleted vouchers left out), with the shown
// voucher's stored amounts taken out when it is stored for the same employee.
Currency employeeBalanceBesides(const frames::vouchers::MoneyVoucherModel &voucher);

// The text of an employee's balance: the amount as plain text.
QString plainAmount(Currency amount);

} // namespace norvane::treasury
