#pragma once
// The monthly item ledger of the stock service: per store, item and month the quantity at the
// start, received, issued and at the end. A posting into a month carries its net quantity into
// every later month of the store and item. The ledger refuses nothing; a failed statement fails
// the call (rpc::Error) and nothing of it stays.
#include "platform/core/Currency.h"
#include "platform/data/Field.h"
#include "server/foundation/container/ServerClasses.h"

#include <QString>

namespace norvane::services {

// Store_id is sent as text and must be a whole number.
void DoUpdateItemLedger(TTStock &self, const QString &Store_id, const QString &Item_id,
                        qint16 Year_id, qint16 Month_id, Currency Qty_in, Currency Qty_out);
void DoUpdateItemLedger_(TTStock &self, const QString &Store_id, const QString &Item_id,
                         qint16 Year_id, qint16 Month_id, Currency Qty_in, Currency Qty_out);
// Gives the month a row for every item of the store that has an earlier month.
void UpdateItemLedgerRep(TTStock &self, qint16 Store_id, qint16 Year_id, qint16 Month_id);

// Posts a document line to the month of its integer date Trans_date (yyyymmdd), with the
// fields' current values or, with UseOldValues, their values as loaded.
void UpdateItemLedger(TTStock &self, const data::Field &Store_id, const data::Field &Item_id,
                      const data::Field &Trans_date, Currency Qty_in, Currency Qty_out,
                      bool UseOldValues);
void UpdateItemLedger(TTStock &self, qint16 Store_id, const data::Field &Item_id,
                      const data::Field &Trans_date, Currency Qty_in, Currency Qty_out,
                      bool UseOldValues);

} // namespace norvane::services
