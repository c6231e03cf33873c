#pragma once
// The money side of the till's ticket: the change, the receipt vouchers of the station
// (POS_Vouchers type 0, Source_type 7: Pay_mode 0 cash, 2 card) and the cash they bring into the
// station's box, kept in step with the ticket's Amount_Cash and Amount_Credit by every header
// save, inside that save's transaction: the ticket, its vouchers and the box move together or
// not at all.
//
//   h.edit(); Amount_Credit := 30; Amount_Cash := 100; h.post();
//   // -> Amount_Cash 70, invDue -30; cash receipt N (70, box +70), card receipt N+1 (30)
//
// A voucher whose amount changes keeps its number; one set to 0 is marked deleted (its number is
// never handed out again) and the ticket's reference to it is cleared.
#include <QString>

namespace norvane::pos {

class PosTicketRules;

// Inside the header save, after the totals: refuses a card amount above Net_cost (119), cuts
// the cash to what is left of Net_cost (the change to hand back in invDue), then writes,
// re-amounts or clears the cash and card vouchers and posts the cash to the box. A refusal
// throws; the ticket's typed amounts and voucher references are then as before the save.
void PostPayments(PosTicketRules &rules);

// Full payment (F11 cash, F9 card) of a ticket with lines, Net_cost not 0 and nothing paid:
// the amount set to Net_cost and the ticket saved. Answers whether it saved.
bool fullPayment(PosTicketRules &rules, bool card);
// Whether a key typed into an amount box passes: none without lines or with nothing due,
// otherwise digits, "." and backspace.
bool amountKeyPasses(const PosTicketRules &rules, int key, const QString &text);

} // namespace norvane::pos
