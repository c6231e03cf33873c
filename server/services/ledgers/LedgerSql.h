#pragma once
// The tables and statements of the cash-ledger service. Every value is bound.
#include "server/services/engines/MonthlyLedger.h"

#include <QString>

namespace norvane::services::ledgers::sql {

// Vendors_ledger by vendor, Cust_ledger by customer.
engines::LedgerTable vendorsLedger();
engines::LedgerTable custLedger();
// The shop's cash box and the stations' boxes: a month never closes below zero.
engines::LedgerTable cashLedger();
engines::LedgerTable posCashLedger();

// The balance of the latest month, or of one month, of an account: "<expr> FROM <table> WHERE"
// is completed by the caller. Here as whole statements:
// End_credits - End_debits of a vendor's latest month.       (Vendor_id)
extern const QString VendorLatest;
// ... of one month.                                          (Vendor_id, Year_id, Month_id)
extern const QString VendorMonth;
// End_debits - End_credits of a customer's latest month.     (Cust_id)
extern const QString CustLatest;
extern const QString CustMonth; // (Cust_id, Year_id, Month_id)
// End_debits - End_credits of the box's latest month.        ()
extern const QString CashLatest;
extern const QString CashMonth; // (Year_id, Month_id)
// End_debits, End_credits of the box's latest month up to a month key.  (key)
extern const QString CashUpTo;
// ... of a station's box.                                    (POS_id, key)
extern const QString StationUpTo;
// ... of the latest month of any station.                    (key)
extern const QString StationsUpTo;

// Purchases and returns of a vendor before a date.           (ADate, Vendor_id)
extern const QString VendorDocuments;
// Sales and returns of a customer before a date.             (ADate, Cust_id)
extern const QString CustDocuments;
// Debits and credits of a vendor's vouchers before a date.   (Vendor_id, ADate)
extern const QString VendorVouchers;
extern const QString CustVouchers; // (Cust_id, ADate)
// Cash credits and debits of the vouchers up to a date, by the voucher types that count as cash
// in and cash out (written in: the two lists are ours).
QString cashVouchers(bool purchaseAffectsCash); // (ADate, ADate)
// The same over the stations' vouchers, of all stations or of one.
QString stationVouchers(bool oneStation); // (ADate, ADate[, POS_id, POS_id])
// The customer's credit limit.                               (Cust_id)
extern const QString CreditLimit;
// The stored value of a setting of all users.                (name)
QString settingValue(const QString &settingsTable);

// A voucher not yet deleted: marks it deleted.               (Trans_type, Trans_id)
extern const QString MarkVoucherDeleted;
// Its fields: Trans_date, Cust_id, Vendor_id, Debits, Credits, Pay_mode, Source_type, Source_id.
extern const QString VoucherRow; // (Trans_type, Trans_id)
// The paid amount of an invoice changes by the bound value.  (amount, Trans_type, Trans_id)
extern const QString AddToPaidAmount;
// Invoices of a type and number paid by a voucher.           (Source_type, Source_id, voucher)
extern const QString CountPaidBy;
// Unlinks them.                                              (Trans_type, Source_id, voucher)
extern const QString UnlinkPaidBy;

// A station's voucher not yet deleted: marks it deleted.     (POS_id, Trans_type, Trans_id)
extern const QString MarkStationVoucherDeleted;
// Trans_date, Debits, Credits, Pay_mode, Source_type, Source_id, Out_Of_Box.
// (POS_id, Trans_type, Trans_id)
extern const QString StationVoucherRow;
// Live tickets whose cash or card payment the station's voucher still is.
// (Source_type, Source_id, voucher, POS_id, voucher, POS_id)
extern const QString CountTicketsPaidBy;
// Point-of-sale invoices paid in cash by a station's voucher.
// (Source_type, Source_id, voucher, POS_id)
extern const QString CountStationPaidBy;
extern const QString UnlinkStationPaidBy; // (Source_id, voucher, POS_id)

} // namespace norvane::services::ledgers::sql
