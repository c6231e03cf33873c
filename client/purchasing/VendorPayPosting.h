#pragma once
// The money of the purchase invoice's payment voucher (an outlay) on the ledgers, through the
// money voucher frame's postings (frames/vouchers/VoucherMoney.h): its debits and credits on
// the vendor's ledger and, when it passes through the cash box, on the cash ledger from the
// box's side (the voucher's credits are the box's debits). Each save takes back what the
// stored voucher posted, then posts the new amounts.
//
//   reverseVoucherMoney({oldVendor, oldDate, oldDate, 0, oldCredits, oldCash});
//   postVoucherMoney({vendor, date, date, 0, credits, cash});
#include "platform/core/Currency.h"

namespace norvane::purchasing {

struct VoucherMoney {
    int vendorId = -1;
    int date = 0;     // the vendor ledger's month
    int cashDate = 0; // the cash ledger's month
    Currency debits;  // on the vendor's side
    Currency credits;
    bool cashBox = false; // the voucher passes through the cash box
};

// Posts the amounts; a refused posting throws the ledger's text.
void postVoucherMoney(const VoucherMoney &money);
// Takes back amounts posted before; a refused reversal ends the save silently (n47::Abort).
void reverseVoucherMoney(const VoucherMoney &money);

} // namespace norvane::purchasing
