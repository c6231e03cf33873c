#pragma once
// Custody documents of TTCustody: moving a saved document from one holder (store, department,
// employee) to another, and deleting a document by taking its lines' postings back. Each call
// is whole or nothing: a refused line answers false with its refusal in ErrorMsg and the call's
// writes are undone.
#include "platform/core/Currency.h"
#include "server/foundation/container/ServerClasses.h"

namespace norvane::services {

// Received (StockTransferTrans) or issued (OStockTransferTrans) quantities of the document of
// the old holder move to the new holder (TStore_id, TFirm_id, TEmp_id).
bool StockTransferTrans(TTCustody &self, Currency Firm_id, Currency Emp_id, Currency TFirm_id,
                        Currency TEmp_id, qint16 Store_id, qint16 TStore_id, qint16 Trans_Type,
                        qint32 Trans_id);
bool OStockTransferTrans(TTCustody &self, Currency Firm_id, Currency Emp_id, Currency TFirm_id,
                         Currency TEmp_id, qint16 Store_id, qint16 TStore_id, qint16 Trans_Type,
                         qint16 Trans_id);

// Types 1 to 3 and 9 mark the header deleted; 5 to 8 take the lines back and leave the header
// as it is; any other type answers "Not Supported Yet.".
bool DelTransaction(TTCustody &self, qint32 Firm_id, qint32 Emp_id, qint32 Store_id,
                    qint32 Trans_Type, qint32 Trans_id);
// A transfer (type 4) held by a sending and a receiving holder; any other type answers false.
bool DelTransaction4(TTCustody &self, Currency Firm_id, Currency Emp_id, Currency TFirm_id,
                     Currency TEmp_id, qint32 Store_id, qint32 TStore_id, qint32 Trans_Type,
                     qint32 Trans_id);

} // namespace norvane::services
