#pragma once
// The grouped receipt: one grouped collection (GrVouchers) printed on the template of its pay
// method, "402_2-1" cash, "402_2-2" cheque, "402_2-3" card, in the interface language, with the
// amount in words, the credit-advice footers and the Hijri switch. Without the open right of
// "Rep_402_2" nothing happens; design opens the designer instead of the preview.
//
//   PrintGroupedReceipt(12, false);
#include <QtGlobal>

namespace norvane::treasury {

void PrintGroupedReceipt(qint32 GrVoucher_id, bool Design = false);

// Registers the screen key "Rep_402_2" and the rights-only key "Vouchers_Preview".
void registerGroupedReceiptPrint();

} // namespace norvane::treasury
