#pragma once
// The prints of one party card, of the drivers list, of one purchase order and of one money
// adjustment voucher. Each checks its report's open right (the cards with the refusal box, the
// others silently), reads its rows, loads its template in the interface language and goes
// through the frame's output step; nothing outlives the call.
//
//   PrintVendorCard(5);              // "418", the vendor's row as "dbx"
//   PrintAdjustVoucher(32, 7);       // the vendor adjustment 32, never the customer's 32
#include "platform/core/Currency.h"

#include <QtGlobal>

namespace norvane::reports {

// Adjustment vouchers by their voucher type.
enum AdjustVoucherType : qint16 { CustomerAdjustment = 2, VendorAdjustment = 7 };

void PrintVendorCard(qint16 vendorId);
void PrintCustomerCard(Currency custId);
void PrintDriversList();
void PrintPurchaseOrderDoc(qint32 storeId, qint32 transId);
void PrintAdjustVoucher(qint32 transId, qint16 voucherType = CustomerAdjustment);

// Installs the prints behind the document screens' hooks and the browser's "PrintRep427".
void registerPartyPrints();

} // namespace norvane::reports
