#pragma once
// The money side of the sales invoice screen: the automatic full payment of the cash
// customer's invoices (AutoPayInvoice), and when the receipt's two buttons show
// (voucherButtonsVisible). The receipt the header's paid amount keeps is the server's header
// call's (SaveSalesHeader):
//
//   h.edit(); h.fieldByName("Amount")->setAsCurrency(money(100)); h.post();
//   // -> receipt N of 100 in the save, Voucher_Id N, the customer credited, the box debited
#include "client/sales/SalesInvoiceModel.h"

namespace norvane::sales {

// Message 131: the cash box would fall below zero (the header call's refusal).
inline constexpr int NegativeCashMsg = 131;

// The cash customer's invoice with lines, not paid, deleted or posted and without other
// vouchers is paid in full (Amount := Net_cost and the header saved). Only with
// AutomaticInvoicePayment on; answers whether it paid.
bool AutoPayInvoice(SalesInvoiceRules &rules);
// "Edit payment voucher" and the receipt's print show: a stored header at rest with a receipt,
// no other voucher on the invoice and nothing returned from the current line.
bool voucherButtonsVisible(SalesInvoiceRules &rules);
// The two buttons: the receipt screen on the invoice's receipt, and its print
// (PrintCollectingReceipt of customer voucher type 0). Both do nothing once another voucher
// names the invoice.
void editPayVoucher(SalesInvoiceRules &rules);
void printPayVoucher(SalesInvoiceRules &rules);

} // namespace norvane::sales
