#pragma once
// The monthly custody ledger of TTCustody: one row per store, department, employee, custody item
// and month, on the shared monthly ledger engine. A failed statement fails the call.
#include "platform/core/Currency.h"
#include "server/foundation/container/ServerClasses.h"

#include <QString>

namespace norvane::services {

// Store, department and employee are sent as text and must be numbers (else the call fails,
// running nothing). Qty_in and Qty_out are changes; later months move by their net.
void DoUpdateCustodyLedger(TTCustody &self, const QString &Firm_id, const QString &Emp_id,
                           const QString &Store_id, const QString &Custody_ID, qint16 Year_id,
                           qint16 Month_id, Currency Qty_in, Currency Qty_out);
void DoUpdateCustodyLedger_(TTCustody &self, const QString &Firm_id, const QString &Emp_id,
                            const QString &Store_id, const QString &Custody_ID, qint16 Year_id,
                            qint16 Month_id, Currency Qty_in, Currency Qty_out);
// Gives the month a row for every custody item the holder had in an earlier month.
void UpdateCustodyLedgerRep(TTCustody &self, Currency Firm_id, Currency Emp_id, qint16 Store_id,
                            qint16 Year_id, qint16 Month_id);

} // namespace norvane::services
