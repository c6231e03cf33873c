#pragma once
// The receipt a sales invoice keeps for the money paid on it: one cash Vouchers row of type 0
// (Vendor_ID -1, the user who wrote it) linked to the invoice by Source_type and Source_id,
// whose number the header keeps in Voucher_Id. Its amount is posted to the customer's ledger
// (credits) and to the cash box (debits) through the voucher frame's postings. Every step runs
// inside the caller's open save and refuses by throwing.
//
//   const ReceiptInvoice inv{7, 2, 5, 20240115};
//   const int number = writeInvoiceReceipt(inv, money(100));   // voucher 1, posted
//   changeInvoiceReceipt(inv, number, money(60));               // 100 back, 60 posted
//   changeInvoiceReceipt(inv, number, Currency());               // taken back, marked deleted
#include "platform/core/Currency.h"

#include <QString>

namespace norvane::sales {

// The invoice a receipt is written for: its type and number, customer and date.
struct ReceiptInvoice {
    int type = 7;
    int transId = 0;
    int custId = 0;
    int date = 0;
    // The screen texts that hold the receipt's statements (and give the screen its right to
    // write them).
    QString texts = QStringLiteral("Sales_Invoice");
};

// True when the cash box may take the receipt's amount in place of what it held before (the
// box must not fall below zero when a receipt is lowered).
bool receiptCashAllowed(Currency amount, Currency storedCredits, int date);
// A new receipt of the amount under the next receipt number, posted; answers its number.
int writeInvoiceReceipt(const ReceiptInvoice &inv, Currency amount);
// The invoice's stored receipt: its amount, customer and date (zero amount when none).
struct StoredReceipt {
    Currency credits;
    int custId = 0;
    int date = 0;
    // The screen texts that hold the receipt's statements (and give the screen its right to
    // write them).
    QString texts = QStringLiteral("Sales_Invoice");
};
StoredReceipt storedReceipt(const ReceiptInvoice &inv, int voucherId);
// The stored receipt takes the new amount: what it posted is taken back (a refused reversal
// ends the save silently), the row stores the amount and the amount is posted, on the
// receipt's own customer and date. At zero the receipt is marked deleted and keeps its number,
// which is never handed out again.
void changeInvoiceReceipt(const ReceiptInvoice &inv, int voucherId, const StoredReceipt &stored,
                          Currency amount);

} // namespace norvane::sales
