#pragma once
// The client routines through which the custody screens reach the custody service
// (TTCustodyClient): a line's custody stock and ledger effects, a receipt's move to another
// holder, the item and unit checks, and the item of a barcode. UI-free apart from the check
// boxes and the barcode picker; they block until the server answers and hold no state.
//
// A holder is a store, a department and an employee. Department and employee are whole
// numbers kept as money; they travel as whole-number text in every locale, the store as its
// decimal text. With fromSnapshot a routine takes the holder, item, batch, expiry and unit from
// the line's snapshot (taken before the edit), so what the line posted before can be reversed.
//
// A refusal of the service is thrown as CustodyRefusal with the service's text, so the caller's
// document transaction rolls back:
//
//   try {
//       dataaccess::DocumentTransaction trans;
//       custody::AddCustodyStock(firm, emp, store, false, old, cost, qty, unitQty, unit, exp,
//                                batch, item);
//       custody::PostCustodyLedger(firm, emp, store, false, old, qty, {}, date, item);
//       trans.commit();
//   } catch (const custody::CustodyRefusal &e) {   // rolled back by now
//       e.show();
//   }
#include "client/stock/StockPosting.h"
#include "common/shared/DocumentRecords.h"
#include "platform/core/Currency.h"

#include <QString>

namespace norvane::data {
class Field;
}

namespace norvane::custody {

using data::Field;
using shared::TCustody_Trans_a;
using shared::TCustody_Trans_b;

// The service's refusal: the one refusal type of the client's posting routines (its text in
// the interface language's form of the known bilingual errors).
using CustodyRefusal = stock::StockRefusal;

// The custody item carrying the barcode; "" when none. With the picker a barcode on several
// items lets the user choose among exactly those ("" on cancel), and any error answers "".
QString CustodyFromBarcode(const QString &barcode, bool withPicker);

// TTCustody.CustodyExists of the item; on false with showMessage "Incorrect item number.".
// The department and employee fields are not read.
bool CheckCustodyExists(const Field *firmField, const Field *empField, const Field *custodyField,
                        bool showMessage);
// The unit is in the units list ("Incorrect unit no." otherwise) and is the item's unit ("The
// chosen unit is not defined for this item." otherwise); the boxes only with showMessage.
bool CheckCustodyUnit(const Field *firmField, const Field *empField, const Field *custodyField,
                      bool showMessage, const Field *unitField);

// TTCustody.DoAddToStock of the line: qtyIn in main units, negative to take back; cost and
// unitQty passed as they are. Answers true or throws CustodyRefusal.
bool AddCustodyStock(const Field *firmField, const Field *empField, const Field *storeField,
                     bool fromSnapshot, const TCustody_Trans_b &snapshot, Currency cost,
                     Currency qtyIn, Currency unitQty, const Field *unitField,
                     const Field *expDateField, const Field *batchField,
                     const Field *custodyField);
// TTCustody.DoUpdateCustodyLedger of the line, in the month of the date field (its value
// before the edit with fromSnapshot). A failure of the server reaches the caller as the call's
// error, so the save fails with it.
void PostCustodyLedger(const Field *firmField, const Field *empField, const Field *storeField,
                       bool fromSnapshot, const TCustody_Trans_b &snapshot, Currency qtyIn,
                       Currency qtyOut, const Field *dateField, const Field *custodyField);
// TTCustody.StockTransferTrans: every line of the receipt moves from the header snapshot's
// holder to the fields' holder. Answers true or throws CustodyRefusal.
bool TransferCustodyDocument(const Field *firmField, const Field *empField,
                             const Field *storeField, const TCustody_Trans_a &headerSnapshot,
                             qint32 transId, qint16 transType);

// A department or employee number as the service takes it: whole-number text, "0" for none.
QString HolderText(Currency value);

} // namespace norvane::custody
