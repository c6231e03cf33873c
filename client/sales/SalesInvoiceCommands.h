#pragma once
// The sales invoice's commands beside its saves: Print and Design (the "Simple" layout or the
// full one), the Find by customer code or name, and the header's customer and date pickers,
// which act only while the invoice has no lines.
//
//   printInvoice(rules, true);                  // PrintSalesInvoice(store, id, true)
//   findByCustomer(rules, "A*1", false);        // the first invoice of the first code A%1%
//   typeCustomerCode(rules, "C6");              // Cust_id 6; "" sets 0
#include "client/sales/SalesInvoiceModel.h"
#include "client/sales/TwinDates.h"

#include <functional>

namespace norvane::sales {

// Pending edits saved, then the invoice printed (or its layout designed) with its store,
// number and the "Simple" flag; nothing for an invoice without lines.
void printInvoice(SalesInvoiceRules &rules, bool simple);
void designInvoice(SalesInvoiceRules &rules, bool simple);
// The lowest-numbered customer whose code (or name) matches the text, "*" standing for any
// characters and any ending allowed, and that customer's first invoice (postponed ones too);
// message 1 when there is none.
bool findByCustomer(SalesInvoiceRules &rules, const QString &text, bool byName);
// The Find menu's "Customer Code" and "Customer name": the text asked (messages 111, 113/114).
void askFindByCustomer(SalesInvoiceRules &rules, bool byName);

// The characters the customer-code boxes accept.
bool isCustCodeChar(QChar c);
// The code box above the header: a customer's code sets it, an empty box the cash customer 0.
void typeCustomerCode(SalesInvoiceRules &rules, const QString &code);
// The picker button (or Space in the customer boxes) and "New": the chosen or new customer.
void pickCustomer(SalesInvoiceRules &rules);
void newCustomer(SalesInvoiceRules &rules);
// A customer chosen on the header (the header enters editing).
void chooseCustomer(SalesInvoiceRules &rules, int custId);

// The date picker button: a date picked on the header's date.
void pickInvoiceDate(SalesInvoiceRules &rules, const DatePick &pick);
// The Hijri date button with its hint ("1|Trans_date": a Hijri pick of Trans_date), opened on
// the server's date; the field's Hijri twin takes the day and the date follows.
void pickHintedDate(SalesInvoiceRules &rules, const QString &hint, const DatePick &pick);

} // namespace norvane::sales
