#pragma once
// The cash boxes of the point-of-sale stations: their vouchers (POS_Vouchers) and their monthly
// ledger (POS_Cash_ledger, keyed by station). A station is named by a criteria the client
// builds, "(POS_ID=<n>)" or "POS_ID=<n>", or by its number gPOS_id; a posting or a deletion
// always works on one station's rows.
#include "platform/core/Currency.h"
#include "platform/data/Field.h"
#include "server/foundation/container/ServerClasses.h"

#include <QString>

namespace norvane::services {

// Cash vouchers up to ADate: receipts and deposits less refunds and draws; all stations when
// POS_Cri is empty.
Currency POSCashAmount(TCashLedger &self, qint32 ADate, const QString &POS_Cri);
// As ValidateCashLedger, on the station's latest month up to the voucher's (without a station:
// the latest month of any station).
bool POSValidateCashLedger(TCashLedger &self, Currency Credits, Currency Debits, Currency Cold,
                           Currency DOld, qint32 Trans_date, bool UseOld, qint32 Transtype,
                           const QString &POS_Cri);
// Posts to the month of the station named by POS_Cri, else of gPOS_id; refused when the
// month's box would hold less than nothing, for another station than the session's till, and
// at commit when a till's box does not hold what its cash vouchers hold (TillStation.h).
bool POSDoUpdateCashLedger(TCashLedger &self, qint16 Year_id, qint16 Month_id, Currency Debits,
                           Currency Credits, bool Isright, const QString &POS_Cri, qint16 gPOS_id);
// POSDoUpdateCashLedger for the month of a date field (its value as loaded with UseOldValues).
// In-process only.
bool POSUpdateCashLedgerByDate(TCashLedger &self, const data::Field &DateField, bool IsRight,
                               Currency Debits, Currency Credits, qint16 gPOS_id,
                               const QString &POS_Cri, bool UseOldValues);
// Deletes a voucher of the station: all or nothing, as DeleteVoucher. A receipt that a live
// ticket still counts as its payment stays; for a non-administrator so do vouchers handed over
// at check-out (Out_Of_Box), and deposits and draws without the Delete right of their own
// screen (the check-out's draw among them).
bool POSDeleteVoucher(TCashLedger &self, qint32 Voucher_type, qint32 Trans_id, bool IsRight,
                      const QString &POS_CRi, qint16 gPOS_id);

} // namespace norvane::services
