#pragma once
// The small modal windows around purchase invoices that other screens open: the read-only lines
// of a document, the vendor bill search, the purchase invoice picker and the picker of a line
// that can still be returned.
//
//   ShowInvoiceDetail(5, 12, 1);                          // the lines of invoice 12, store 1
//   const int invoice = PickVendorInvoice("Vendor_id=3"); // 0 on cancel
#include <QString>

namespace norvane::purchasing {

// The lines of the document; nothing opens when type, number and store are all 0.
void ShowInvoiceDetail(int transType, int transId, int storeId);
// The vendor bill search: the chosen invoice's Trans_id, 0 on cancel.
int SelectVendorInvoice(const QString &criterion = QString());
// The purchase invoices (of the criterion, when given): the chosen Trans_id; 0 on cancel, with
// no invoice to list, or when the picker is already open.
// Scripted answers (frames::picker::ScopedPickerAnswers) are rows with "Trans_id" under
// "FormVendorInvoice".
int PickVendorInvoice(const QString &criterion = QString());
// The lines of the invoice with a quantity left to return: the chosen Row_id; 0 on cancel or
// with no such line.
short PickInvoiceLine(int storeId, int transId);

// The statements and rules behind them, shared by the windows and the tests.
QString invoiceDetailSql(int transType, int transId, int storeId);
QString vendorBillSql(const QString &criterion);
// The search's filter: date 0, vendor -1 and vendor invoice number 0 are "not chosen"; none
// chosen shows nothing.
QString vendorBillFilter(int date, int vendorId, qint64 vendorInvoiceNo);
QString invoicePickerSql(const QString &criterion);
QString invoiceLineSql(int storeId, int transId);

} // namespace norvane::purchasing
