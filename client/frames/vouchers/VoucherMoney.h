#pragma once
// The money of a voucher on the ledgers: its debits and credits on the party's ledger (a vendor
// or a customer) and, when it passes through the cash box, on the cash ledger from the box's
// side (the voucher's credits are the box's debits). An employee's custody voucher moves the
// employee's custody ledger and the custody cash box the same way. Each save takes back what the stored
// voucher posted, then posts the new amounts.
//
//   reverseVoucherMoney({Party::Vendor, oldVendor, oldDate, oldDate, 0, oldCredits, oldCash});
//   postVoucherMoney({Party::Vendor, vendor, date, date, 0, credits, cash});
#include "platform/core/Currency.h"

namespace norvane::frames::vouchers {

// Whose ledger a voucher moves.
enum class Party { Vendor, Customer, None, Employee };

struct VoucherMoney {
    Party party = Party::Vendor;
    Currency partyId = Currency::fromUnits(-1);
    int date = 0;     // the party ledger's month
    int cashDate = 0; // the cash ledger's month
    Currency debits;  // on the party's side
    Currency credits;
    bool cashBox = false; // the voucher passes through the cash box
    // The employee custody ledgers of the administration class: the employee's ledger and the
    // custody cash box (of the user), in place of the firm's cash box.
    bool custody = false;
};

// Posts the amounts; a refused posting throws the ledger's text.
void postVoucherMoney(const VoucherMoney &money);
// Takes back amounts posted before; a refused reversal ends the save silently (n47::Abort).
void reverseVoucherMoney(const VoucherMoney &money);

} // namespace norvane::frames::vouchers
