#pragma once
// The refusal texts of the cash-ledger service, in Arabic and English.
#include <QString>

namespace norvane::services::ledgers {

// The box (or a station's box) would hold less than nothing.
QString negativeCashText(bool arabic);
// tag + CR LF + "You can igonre both year and month or specify both of them."
QString periodText(bool arabic, const QString &tag);
// tag + CR LF + "Incorrect voucher information."
QString voucherNotFoundText(bool arabic, const QString &tag);
// tag + CR LF + the reason a station voucher stays: it pays a ticket, it was handed over at
// check-out, or the caller's screens do not delete vouchers of its kind.
QString voucherPaysTicketText(bool arabic, const QString &tag);
QString voucherHandedOverText(bool arabic, const QString &tag);
QString voucherKindRightText(bool arabic, const QString &tag);
// A station criteria that is not one of the forms the client builds.
QString stationCriteriaText(bool arabic, const QString &criteria);
// An account type other than 0 (vendor) and 1 (customer).
QString accountTypeText(bool arabic, int type);

// A custody voucher that is not there (or is deleted already): "Voucher number (n) not found."
QString custodyVoucherNotFoundText(bool arabic, qint32 number);
// A custody voucher type this deletion does not take back (types 0 to 4 only).
QString custodyVoucherTypeText(bool arabic, qint32 type);
// The custody box would go below zero on the voucher's own date, or on a later day.
QString custodyNegativeText(bool arabic, bool laterDay);

} // namespace norvane::services::ledgers
