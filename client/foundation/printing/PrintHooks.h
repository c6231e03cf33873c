#pragma once
// The document and card prints that the stock and purchasing screens call, and the print
// commands run by name. The reports subsystem installs each print by its explicit
// registerXxx() call; until then each shows "This function is not available yet." and prints
// nothing. Document and store numbers are 32-bit.
//
//   registerPrintReceivingVoucher([](qint32 store, qint32 id) { ... });   // reports
//   PrintReceivingVoucher(1, 15);                                          // a screen
//   RunProc("PrintRep405");                                                // a menu
#include "client/foundation/ui/ScreenTexts.h"
#include "platform/core/Currency.h"

#include <QString>

#include <functional>

namespace norvane::printing {

void PrintReceivingVoucher(qint32 StoreId, qint32 TransId);
void PrintOutlayVoucher(qint32 StoreId, qint32 TransId);
void PrintTransferVoucher(qint32 Store_id, qint32 TStore_id, qint32 Trans_id,
                          bool WithPurchasePrice);
void PrintStockAdjustVoucher(qint32 Trans_id);
// The sheet's lines as the stocktaking screen shows them: its search panel's filter and order
// (empty: every line by item, batch and expiry).
void PrintStocktakingVoucher(qint32 Store_id, qint32 Trans_id, const clientui::SqlFragment &Where,
                             const clientui::SqlFragment &Order);
void PrintStoreDetails(qint32 Store_id);
void PrintPurchaseInvoice(qint32 Store_id, qint32 Trans_id);
void PrintOutlayReceipt(qint32 VoucherId, qint16 VoucherType);
void PrintCollectingReceipt(qint32 Trans_id, qint16 Trans_type);
void PrintAdjustmentVoucher(qint32 Trans_id);
// The vendor adjustment voucher (a Vouchers row of type 7) with template 421.
void PrintVendorAdjustVoucher(qint32 Trans_id);
void PrintPurchaseOrder(qint32 Store_id, qint32 Trans_id);
void PrintPurchaseOfferRequest(qint32 Store_id, qint32 Trans_id);
void PrintPurchaseOffer(qint32 Trans_id);
void PrintPurchaseOfferCollection(qint32 Trans_id);
// The sales offer; Design opens its template in the designer instead.
void PrintSalesOffer(qint32 Store_id, qint32 Trans_id, bool Design);
// The sales return (report 450) of the invoice Inv_id; Design opens its template in the
// designer, IsSimpleInv prints the simplified layout.
void PrintSalesReturnInvoice(qint32 Store_id, qint32 Trans_id, bool Design, bool IsSimpleInv,
                             qint32 Inv_id);
using SalesReturnPrint =
    std::function<void(qint32 store, qint32 id, bool design, bool simple, qint32 invoice)>;
void registerPrintSalesReturnInvoice(SalesReturnPrint print);
// The point-of-sale return (report 451) of the sale Inv_id; Design opens its template in the
// designer.
void PrintPOSReturnInvoice(qint32 Store_id, qint32 Trans_id, bool Design, qint32 Inv_id);
using POSReturnPrint = std::function<void(qint32 store, qint32 id, bool design, qint32 invoice)>;
void registerPrintPOSReturnInvoice(POSReturnPrint print);
// The items booking of a store.
void PrintItemsBooking(qint32 Store_id, qint32 Trans_id);
// The sales invoice with its e-invoice QR code, in the simplified layout or the full one;
// Design opens its template in the designer on that invoice.
void PrintSalesInvoice(qint32 Store_id, qint32 Trans_id, bool IsSimpleInv);
void DesignSalesInvoice(qint32 Store_id, qint32 Trans_id, bool IsSimpleInv);
void PrintVendorDetails(qint16 VendorId);
void PrintBankDetails(qint16 BankId);
void PrintCustomerDetails(Currency CustId);
// The custody module's cards of one maker, dealer and employee.
void PrintMakerCard(qint16 Maker_id);
void PrintDealerCard(qint16 Dealer_id);
void PrintEmployeeCard(qint32 Emp_id);
// The card of one fixed asset.
void PrintAssetCard(qint16 Asset_id);
// The print of one asset hand-over (Trans_3) and of one asset removal (Trans_4).
void PrintAssetCheckOutIn(qint32 Trans_id);
void PrintAssetRemoval(qint32 Trans_id);
// The point-of-sale box vouchers of this station (templates 468 and 469) and the station's cash
// book between two date texts (template 470).
void PrintPOSCashDeposit(qint32 TransId);
void PrintPOSCashDraw(qint32 TransId);
void PrintPOSCashBook(const QString &FromDate, const QString &ToDate);
// The firm's cash-box deposit and draw vouchers (Vouchers types 3 and 4).
void PrintCashDeposit(qint32 VoucherId);
void PrintCashDraw(qint32 VoucherId);
// The commands "PrintRep405" (commission agents), "PrintRep427" (drivers) and "PrintRep400_"
// (areas tree).
void PrintRep405();
void PrintRep427();
void PrintRep400_();

using StoreDocPrint = std::function<void(qint32 store, qint32 id)>;
using DocPrint = std::function<void(qint32 id)>;

void registerPrintReceivingVoucher(StoreDocPrint print);
void registerPrintOutlayVoucher(StoreDocPrint print);
void registerPrintTransferVoucher(
    std::function<void(qint32 store, qint32 toStore, qint32 id, bool withPurchasePrice)> print);
void registerPrintStockAdjustVoucher(DocPrint print);
using StocktakingPrint =
    std::function<void(qint32 store, qint32 id, const clientui::SqlFragment &where,
                       const clientui::SqlFragment &order)>;
void registerPrintStocktakingVoucher(StocktakingPrint print);
void registerPrintStoreDetails(DocPrint print);
void registerPrintPurchaseInvoice(StoreDocPrint print);
void registerPrintOutlayReceipt(std::function<void(qint32 id, qint16 type)> print);
void registerPrintCollectingReceipt(std::function<void(qint32 id, qint16 type)> print);
void registerPrintAdjustmentVoucher(DocPrint print);
void registerPrintVendorAdjustVoucher(DocPrint print);
void registerPrintPurchaseOrder(StoreDocPrint print);
void registerPrintPurchaseOfferRequest(StoreDocPrint print);
void registerPrintPurchaseOffer(DocPrint print);
void registerPrintPurchaseOfferCollection(DocPrint print);
void registerPrintSalesOffer(std::function<void(qint32 store, qint32 id, bool design)> print);
void registerPrintItemsBooking(StoreDocPrint print);
void registerPrintSalesInvoice(std::function<void(qint32 store, qint32 id, bool simple)> print);
void registerDesignSalesInvoice(std::function<void(qint32 store, qint32 id, bool simple)> design);
void registerPrintVendorDetails(std::function<void(qint16 vendorId)> print);
void registerPrintBankDetails(std::function<void(qint16 bankId)> print);
void registerPrintCustomerDetails(std::function<void(Currency custId)> print);
void registerPrintMakerCard(std::function<void(qint16 makerId)> print);
void registerPrintDealerCard(std::function<void(qint16 dealerId)> print);
void registerPrintEmployeeCard(DocPrint print);
void registerPrintAssetCard(std::function<void(qint16 assetId)> print);
void registerPrintAssetCheckOutIn(DocPrint print);
void registerPrintAssetRemoval(DocPrint print);
void registerPrintPOSCashDeposit(DocPrint print);
void registerPrintPOSCashDraw(DocPrint print);
void registerPrintCashDeposit(DocPrint print);
void registerPrintCashDraw(DocPrint print);
void registerPrintPOSCashBook(std::function<void(const QString &from, const QString &to)> print);
void registerPrintRep405(std::function<void()> print);
void registerPrintRep427(std::function<void()> print);
void registerPrintRep400_(std::function<void()> print);

// Registers the commands "PrintRep405", "PrintRep427" and "PrintRep400_" (RegisterProc); called
// once at start-up.
void registerPrintCommands();

} // namespace norvane::printing
