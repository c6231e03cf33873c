#pragma once
// The statements of the custody stock service, and the tables its engines work on. Every value
// is bound.
#include "server/services/engines/DocumentWalker.h"
#include "server/services/engines/MonthlyLedger.h"
#include "server/services/engines/PositionBook.h"
#include "platform/db/Dialect.h"

#include <QString>

namespace norvane::services::custodystock::sql {

// Custody_stock by store, department, employee, custody item, batch and expiry.
engines::PositionTable custodyStock();
// Custody_ledger by store, department, employee and custody item.
engines::LedgerTable custodyLedger();
// Custody documents: headers Custody_Trans_a, lines Custody_Trans_b by store, department,
// employee, type and number; the holder is store, department and employee.
engines::DocumentTables custodyDocuments();

// Name_a, Name_e of a custody item.                       (Custody_id)
extern const QString CustodyNames;
extern const QString CustodyCount;     // (Custody_id)
extern const QString CustodyUnitCount; // (Custody_id, Unit_id)
// Qty_in and Qty_out of a position.     (Store_id, Firm_id, Emp_id, Custody_id, Batch_id,
// Exp_date)
extern const QString PositionRow;

// Issued minus received on type 7 lines, not deleted, in a date range.
//                                                           (Store_id, Custody_id, from, to)
extern const QString Consumed;
// Purch_Price, Sales_Price of a batch.     (Custody_ID, Unit_Id, Batch_Id, Exp_date)
extern const QString BatchPrices;
// Cost, Price of a unit.                   (Custody_ID, Unit_id)
extern const QString UnitPrices;
// Inserts the price row of a batch or sets the named prices of the row there is; `columns` are
// Purch_Price and/or Sales_Price.
//      (Custody_ID, Unit_Id, Batch_Id, Exp_date, Purch_Price, Sales_Price)
QString savePrices(const QStringList &columns);
// Rescales Qty_in and Qty_out of Custody_Trans_b by new / old and sets Unit_qty.
//                                         (new, old, new, old, new, Unit_id, Custody_id)
QString rescaleLines(const db::Dialect &sql);
// The distinct custody items of stock rows whose Qty_in or Qty_out differ from their undeleted
// lines' totals, per holder, item, batch and expiry.
QString stockProblems(const db::Dialect &sql);
// Inserts a row of zeros for every holder position the lines use and the stock lacks.
extern const QString MissingPositions;
// The balance of a custody item held by a sheet's holder (CustodyStock_a's store, department
// and employee); `exact` adds the batch and expiry.
//                                     (Store_id, Trans_id, Custody_id[, Batch_id, Exp_date])
QString sheetBalance(bool exact);

} // namespace norvane::services::custodystock::sql
