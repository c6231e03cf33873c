#pragma once
// The prints of one stock document, purchase invoice, offer, booking, transfer, money voucher
// or card that the screens call through their print hooks. Each checks its report's open right
// in its own way, reads the document by its store and number (both select the header and
// both select the lines), and outputs its template in the interface language.
//
//   registerDocumentPrints();                  // at start-up, with the other reports
//   printing::PrintReceivingVoucher(4, 5);       // a screen: template "409"
#include "client/foundation/ui/ScreenTexts.h"

#include <QtGlobal>

namespace norvane::reports {

void PrintReceivingVoucherDoc(qint32 storeId, qint32 transId);
void PrintOutlayVoucherDoc(qint32 storeId, qint32 transId);
// Every store's adjustment of that number, each with its own lines and the stocktaking sheet
// it was adapted from.
void PrintStockAdjustVoucherDoc(qint32 transId);
// The sheet's lines through the stocktaking screen's filter and order (empty: all, by item).
void PrintStocktakingVoucherDoc(qint32 storeId, qint32 transId, const clientui::SqlFragment &where,
                                const clientui::SqlFragment &order);
void PrintPurchaseInvoiceDoc(qint32 storeId, qint32 transId);
// design: the designer on the prepared offer when the preview setting is on.
void PrintSalesOfferDoc(qint32 storeId, qint32 transId, bool design);
void PrintItemsBookingDoc(qint32 storeId, qint32 transId);
// withPurchasePrice: template "449" with the purchase totals, else "449-1".
void PrintTransferVoucherDoc(qint32 storeId, qint32 toStoreId, qint32 transId,
                             bool withPurchasePrice);
void PrintStoreCard(qint32 storeId);
void PrintBankCard(qint16 bankId);
// Money received (templates "413-1", "413-2", "413-3" by the voucher's pay mode) and paid
// ("414"), with the amount in words and the settings' sign-off captions.
void PrintCollectingReceiptDoc(qint32 transId, qint16 transType);
void PrintOutlayReceiptDoc(qint32 transId, qint16 transType);
void PrintCashDepositDoc(qint32 transId);
void PrintCashDrawDoc(qint32 transId);

// Installs every print above in its hook.
void registerDocumentPrints();

} // namespace norvane::reports
