#pragma once
// The money of a voucher on the ledgers: its debits and credits on the party's ledger (a vendor
// or a customer) and, when it passes through the cash box, on the cash ledger from the box's
// side (the voucher's credits are the box's debits). Each save takes back what the stored
// voucher posted, then posts the new amounts. A type with a box of its own (VoucherBox) posts
// through its box instead.
//
//   reverseVoucherMoney({Party::Vendor, oldVendor, oldDate, oldDate, 0, oldCredits, oldCash});
//   postVoucherMoney({Party::Vendor, vendor, date, date, 0, credits, cash});
#include "platform/core/Currency.h"

namespace norvane::frames::vouchers {

// Whose ledger a voucher moves. Own: a party of the type's own, whose ledger the type's box
// moves; its vouchers settle no invoice.
enum class Party { Vendor, Customer, None, Own };

struct VoucherMoney {
    Party party = Party::Vendor;
    Currency partyId = Currency::fromUnits(-1);
    int date = 0;     // the party ledger's month
    int cashDate = 0; // the cash ledger's month
    Currency debits;  // on the party's side
    Currency credits;
    bool cashBox = false; // the voucher passes through the cash box
};

// Posts the amounts; a refused posting throws the ledger's text.
void postVoucherMoney(const VoucherMoney &money);
// Takes back amounts posted before; a refused reversal ends the save silently (n47::Abort).
void reverseVoucherMoney(const VoucherMoney &money);

} // namespace norvane::frames::vouchers
