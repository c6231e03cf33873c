#pragma once
// Custody stocktaking (CustodyStock_a, CustodyStock_b): the book and counted quantities a sheet
// shows, and its adaptation into one custody adjustment (type 3) of the call's holder, on the
// stock service's adaptation. All or nothing: a refused shortage or an already posted sheet
// rolls everything back, leaves its text in ErrorMsg and fails the call with "Operation
// aborted"; a database error is logged and fails the call with its text.
#include "platform/core/Currency.h"
#include "platform/rpc/Value.h"
#include "server/foundation/container/ServerClasses.h"

#include <QString>

namespace norvane::services {

// Answers the new adjustment's number. Progress: "Reset:<lines>", "Update:1" per line.
qint32 AdaptStocktaking(TTCustody &self, Currency Firm_id, Currency Emp_id, qint32 Store_id,
                        qint32 Trans_id, qint32 User_id, qint32 Trans_date,
                        const rpc::Callback &pCallBack);
// The counted quantity of the sheet's lines of the item (with UseExpireDate, of the batch and
// expiry), in main units.
Currency ClacCustodyQty(TTCustody &self, qint32 TransId, qint32 StoreID, const QString &CustodyId,
                        qint32 batchid, qint32 Exp_date);
// The book quantity: the balance of the sheet's holder (with UseExpireDate, of the batch and
// expiry), exact.
Currency Get_Custody_Data(TTCustody &self, qint16 StoreID, qint32 TransId,
                          const QString &CustodyId, qint32 batchid, qint32 ExpDate);
// Qty_Stock: the book quantity; Qty: book minus counted; Difference: 0.
void GetCustodyData(TTCustody &self, qint16 Store_id, qint32 Trans_id, const QString &Custody_ID,
                    qint32 Batch_id, qint32 Exp_date, Currency &Qty_Stock, Currency &Qty,
                    Currency &Difference);

} // namespace norvane::services
