#pragma once
// The money side of the till's ticket: the change, the receipt vouchers of the station
// (POS_Vouchers type 0, Source_type 7: Pay_mode 0 cash, 2 card) and the cash they bring into the
// station's box, kept in step with the ticket's Amount_Cash and Amount_Credit by every header
// save through the server's payment call (TCashLedger.PayPOSTicket), inside that save's
// transaction: the ticket, its vouchers and the box move together or not at all.
//
//   h.edit(); Amount_Credit := 30; Amount_Cash := 100; h.post();
//   // -> Amount_Cash 70, invDue -30; cash receipt N (70, box +70), card receipt N+1 (30)
//
// A voucher whose amount changes keeps its number; one set to 0 is marked deleted (its number is
// never handed out again) and the ticket's reference to it is cleared.
#include "platform/core/Currency.h"

#include <QString>

namespace norvane::pos {

class PosTicketRules;

// What the payment's call answered: the figures the ticket now holds, kept until its header's
// save commits.
struct PaidTicket {
    Currency cash;
    Currency card;
    Currency change;
    qint32 cashVoucher = 0; // 0: none
    qint32 cardVoucher = 0;
    qint32 station = 0;
};

// Inside the header save, after the totals: pays the ticket in one server call, which refuses
// a card amount above Net_cost (119), cuts the cash to what is left of Net_cost (the change to
// hand back in invDue), writes, re-amounts or clears the cash and card vouchers, posts the cash
// to the box and stores the ticket's paid figures. The header's own save leaves those figures
// to it; paymentSaved() shows them once the save committed. A refusal throws; the typed amounts
// stay (a ticket the server could not take shows its stored figures).
void PostPayments(PosTicketRules &rules);
// After the header's save: the paid figures into the ticket's row, when the save committed.
void paymentSaved(PosTicketRules &rules);

// Full payment (F11 cash, F9 card) of a ticket with lines, Net_cost not 0 and nothing paid:
// the amount set to Net_cost and the ticket saved. Answers whether it saved.
bool fullPayment(PosTicketRules &rules, bool card);
// Whether a key typed into an amount box passes: none without lines or with nothing due,
// otherwise digits, "." and backspace.
bool amountKeyPasses(const PosTicketRules &rules, int key, const QString &text);

} // namespace norvane::pos
