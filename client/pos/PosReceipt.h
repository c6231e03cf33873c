#pragma once
// The till's receipt: template "443" ("443_e" in English) over the ticket (db1) and its lines
// (db2), with the shop's header and footer lines, the VAT, the amount in words, the change or
// the remainder, the cashier, the print date and the ticket's e-invoice QR code, on the printer
// named by the receipt settings. It runs after the ticket's save has committed: the QR request
// may store the ticket's e-invoice record in a short save of its own.
//
//   PrintReceipt(rules, false);   // print (or preview with rules.preview)
//   PrintReceipt(rules, true);    // the template in the designer
namespace norvane::pos {

class PosTicketRules;

// Prints, previews or designs the receipt of the ticket on screen; a failure shows message 120
// and leaves the ticket as it is.
void PrintReceipt(PosTicketRules &rules, bool Design);

// Print [F10]: pending edits saved first; a paid ticket prints; an unpaid one needs the key
// twice: the first shows the warning (warningShown), the second prints and starts the next
// ticket. Answers whether a receipt was printed.
bool printKey(PosTicketRules &rules);

} // namespace norvane::pos
