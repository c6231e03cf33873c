#pragma once
// The station cash-box routines of the point-of-sale screens: each makes exactly one call of the
// cash-ledger service's station methods and answers what the server answered. They add what
// every screen would repeat: the date read from a date field (its current or its old value),
// the ledger's year and month, the interface's direction (the server words its refusals in
// Arabic for a right-to-left interface) and this machine's station as gPOS_id. They keep no
// state and show nothing; the screen decides what a false answer shows.
//
//   const QString cri = POSCriteria(access::CurrentPOSID());       // "(POS_ID=3)"
//   if (!ValidatePOSCashLedger(cash, {}, {}, {}, date, false, 0, cri)) refuse(...);
//   PostPOSCashLedger(db1.fieldByName("Trans_date"), cri, false, cash, {});
//
// Validation takes the voucher's sides (Credits = cash in); the ledger posting takes the box's
// sides (Debits = cash in). An empty criteria means every station.
#include "platform/core/Currency.h"

#include <QString>

namespace norvane::data {
class Field;
}

namespace norvane::pos {

// The station filter of POS_Vouchers and POS_Cash_ledger: "(POS_ID=<n>)".
QString POSCriteria(short posId);

// The cash in the box at the end of the date.
Currency POSCashAmountAt(qint32 ADate, const QString &POS_Cri);
Currency POSCashAmountAt(const data::Field *DateField, const QString &POS_Cri);
// True when the box stays at or above nothing after the movement.
bool ValidatePOSCashLedger(Currency Credits, Currency Debits, Currency COld, Currency DOld,
                           qint32 Trans_date, bool UseOld, qint32 Transtype,
                           const QString &POS_Cri);
// Posts to the month of the field's date (its old value with UseOld).
bool PostPOSCashLedger(const data::Field *DateField, const QString &POS_Cri, bool UseOld,
                       Currency Debits, Currency Credits);
// Posts to the month of a yyyymmdd date.
bool PostPOSCashLedger(qint32 date, const QString &POS_Cri, Currency Debits, Currency Credits);
// Deletes the station voucher of that type and number, reversing its cash.
bool DeletePOSCashVoucher(const data::Field *TypeField, const data::Field *IdField,
                          const QString &POS_Cri);

} // namespace norvane::pos
