#pragma once
// The receipt the cash sales invoice writes for the money paid on it: one cash Vouchers row of
// type 0 (Vendor_ID -1, the user who wrote it) linked to the invoice by Source_type and
// Source_id, whose number the header keeps in Voucher_Id. Its amount is posted to the
// customer's ledger (credits) and to the cash box (debits) through the voucher frame's
// postings, inside the caller's open save; a refusal throws. (The sales invoice's receipt is
// its server header call's.)
//
//   const ReceiptInvoice inv{7, 2, 5, 20240115, QStringLiteral("Sales_Cash_Invoice")};
//   const int number = writeInvoiceReceipt(inv, money(100));   // voucher 1, posted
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
    QString texts;
};

// A new receipt of the amount under the next receipt number, posted; answers its number.
int writeInvoiceReceipt(const ReceiptInvoice &inv, Currency amount);
} // namespace norvane::sales
