#pragma once
// The two prints of a custody receipt: the receiving voucher (template "480") and the minutes
// of receipt handed over for signature ("480_1"). Both read the receipt of one store and
// number, need the Open right of "Rep480_CustodyReceivingVoucher" (refused silently) and
// preview or print as the setting PreviewReceipt says.
#include <QtGlobal>

namespace norvane::custody {

void PrintCustodyReceivingVoucher(qint32 storeId, qint32 transId);
void PrintCustodyReceiptMinutes(qint32 storeId, qint32 transId);

} // namespace norvane::custody
