/*
 * Gives each print a fixed function to call while its body is supplied at run time, so this layer
 * needs no reference to the report code. Each print has a file-private std::function slot: the
 * register call moves a callable into it, and the print call hands the slot and its own arguments
 * to printOrShow. The slots are shared state without a lock, so install and print from the same
 * thread. A new print needs a slot, a print function and a register function that agree on
 * argument order.
 */
#include "client/foundation/printing/PrintHooks.h"

#include "client/foundation/access/Hooks.h"
#include "client/foundation/access/Registries.h"

namespace norvane::printing {

namespace {

// These objects are set up during static initialisation, in no fixed order relative to other
// source files. Call the register functions from start-up code that runs later, not from another
// file's static object.
StoreDocPrint receivingVoucher, outlayVoucher, purchaseInvoice, purchaseOrder,
    purchaseOfferRequest;
// Store, receiving store, document number, then the purchase price flag. The three numbers share a
// type, so the compiler does not notice two of them swapped.
std::function<void(qint32, qint32, qint32, bool)> transferVoucher;
DocPrint stockAdjustVoucher, storeDetails, adjustmentVoucher, vendorAdjustVoucher, purchaseOffer,
    purchaseOfferCollection;
StocktakingPrint stocktakingVoucher;
std::function<void(qint32, qint16)> outlayReceipt, collectingReceipt;
std::function<void(qint16)> vendorDetails, bankDetails;
// The customer number travels as Currency, not as an integer like the other cards' numbers, so an
// installed print has to take it in that type.
std::function<void(Currency)> customerDetails;
std::function<void(qint16)> makerCard, dealerCard, assetCard;
// The same type as DocPrint written out, which is why the register functions below can take a
// DocPrint and move it straight in.
std::function<void(qint32)> assetCheckOutIn, assetRemoval;
DocPrint posCashDeposit, posCashDraw, cashDeposit, cashDraw;
std::function<void(const QString &, const QString &)> posCashBook;
DocPrint employeeCard;
std::function<void()> rep405, rep427, rep400;
std::function<void(qint32, qint32, bool)> salesOffer;
SalesReturnPrint salesReturnInvoice;
StoreDocPrint itemsBooking;
// The bool is the simplified layout flag here and in the design slot below, whereas the bool of
// salesOffer asks for the designer. The signatures are identical, so a callable installed in the
// wrong slot still compiles.
std::function<void(qint32, qint32, bool)> salesInvoice;
std::function<void(qint32, qint32, bool)> salesInvoiceDesign;

// Runs the installed print, or shows the "not available yet" box.
template <typename Fn, typename... Args>
void printOrShow(const Fn &print, Args &&...args)
{
    // An empty std::function throws std::bad_function_call when called, so the test has to come
    // first. The arguments are forwarded unchanged, and an exception raised by the installed print
    // passes through to the caller.
    if (print)
        print(std::forward<Args>(args)...);
    else
        access::ShowNotAvailableYet();
}

} // namespace

void PrintReceivingVoucher(qint32 StoreId, qint32 TransId)
{
    printOrShow(receivingVoucher, StoreId, TransId);
}
void PrintOutlayVoucher(qint32 StoreId, qint32 TransId)
{
    printOrShow(outlayVoucher, StoreId, TransId);
}
void PrintTransferVoucher(qint32 Store_id, qint32 TStore_id, qint32 Trans_id,
                          bool WithPurchasePrice)
{
    printOrShow(transferVoucher, Store_id, TStore_id, Trans_id, WithPurchasePrice);
}
void PrintStockAdjustVoucher(qint32 Trans_id)
{
    printOrShow(stockAdjustVoucher, Trans_id);
}
void PrintStocktakingVoucher(qint32 Store_id, qint32 Trans_id, const clientui::SqlFragment &Where,
                             const clientui::SqlFragment &Order)
{
    // Both fragments reach the installed print as const references to the caller's objects; a
    // print that needs them after it returns has to keep copies.
    printOrShow(stocktakingVoucher, Store_id, Trans_id, Where, Order);
}
void PrintStoreDetails(qint32 Store_id)
{
    printOrShow(storeDetails, Store_id);
}
void PrintPurchaseInvoice(qint32 Store_id, qint32 Trans_id)
{
    printOrShow(purchaseInvoice, Store_id, Trans_id);
}
void PrintOutlayReceipt(qint32 VoucherId, qint16 VoucherType)
{
    printOrShow(outlayReceipt, VoucherId, VoucherType);
}
void PrintCollectingReceipt(qint32 Trans_id, qint16 Trans_type)
{
    printOrShow(collectingReceipt, Trans_id, Trans_type);
}
void PrintAdjustmentVoucher(qint32 Trans_id)
{
    printOrShow(adjustmentVoucher, Trans_id);
}
void PrintVendorAdjustVoucher(qint32 Trans_id)
{
    printOrShow(vendorAdjustVoucher, Trans_id);
}
void PrintPurchaseOrder(qint32 Store_id, qint32 Trans_id)
{
    printOrShow(purchaseOrder, Store_id, Trans_id);
}
void PrintPurchaseOfferRequest(qint32 Store_id, qint32 Trans_id)
{
    printOrShow(purchaseOfferRequest, Store_id, Trans_id);
}
void PrintPurchaseOffer(qint32 Trans_id)
{
    printOrShow(purchaseOffer, Trans_id);
}
void PrintPurchaseOfferCollection(qint32 Trans_id)
{
    printOrShow(purchaseOfferCollection, Trans_id);
}
void PrintSalesOffer(qint32 Store_id, qint32 Trans_id, bool Design)
{
    printOrShow(salesOffer, Store_id, Trans_id, Design);
}
void PrintSalesReturnInvoice(qint32 Store_id, qint32 Trans_id, bool Design, bool IsSimpleInv,
                             qint32 Inv_id)
{
    // Design comes before IsSimpleInv and both are bool, so swapping them would compile and open
    // the designer where the simplified layout was wanted.
    printOrShow(salesReturnInvoice, Store_id, Trans_id, Design, IsSimpleInv, Inv_id);
}
void registerPrintSalesReturnInvoice(SalesReturnPrint print)
{
    // Moving into the slot replaces whatever was installed before, and passing an empty function
    // brings the message back. The same holds for the other register functions.
    salesReturnInvoice = std::move(print);
}
namespace {
// Reopens the file's unnamed namespace, so this slot is as private as those at the top.
POSReturnPrint posReturnInvoice;
} // namespace
void PrintPOSReturnInvoice(qint32 Store_id, qint32 Trans_id, bool Design, qint32 Inv_id)
{
    // There is no simplified flag here, so the invoice number is the fourth argument, not the
    // fifth as in the sales return.
    printOrShow(posReturnInvoice, Store_id, Trans_id, Design, Inv_id);
}
void registerPrintPOSReturnInvoice(POSReturnPrint print)
{
    posReturnInvoice = std::move(print);
}
void PrintItemsBooking(qint32 Store_id, qint32 Trans_id)
{
    printOrShow(itemsBooking, Store_id, Trans_id);
}
void PrintSalesInvoice(qint32 Store_id, qint32 Trans_id, bool IsSimpleInv)
{
    printOrShow(salesInvoice, Store_id, Trans_id, IsSimpleInv);
}
void DesignSalesInvoice(qint32 Store_id, qint32 Trans_id, bool IsSimpleInv)
{
    // Opening the designer goes through a slot of its own, not through a Design flag as the sales
    // offer and the returns do.
    printOrShow(salesInvoiceDesign, Store_id, Trans_id, IsSimpleInv);
}
void PrintVendorDetails(qint16 VendorId)
{
    printOrShow(vendorDetails, VendorId);
}
void PrintBankDetails(qint16 BankId)
{
    printOrShow(bankDetails, BankId);
}
void PrintCustomerDetails(Currency CustId)
{
    printOrShow(customerDetails, CustId);
}
void PrintMakerCard(qint16 Maker_id)
{
    printOrShow(makerCard, Maker_id);
}
void PrintDealerCard(qint16 Dealer_id)
{
    printOrShow(dealerCard, Dealer_id);
}
void PrintAssetCard(qint16 Asset_id)
{
    printOrShow(assetCard, Asset_id);
}
void PrintAssetCheckOutIn(qint32 Trans_id)
{
    printOrShow(assetCheckOutIn, Trans_id);
}
void PrintAssetRemoval(qint32 Trans_id)
{
    printOrShow(assetRemoval, Trans_id);
}
void PrintPOSCashDeposit(qint32 TransId)
{
    printOrShow(posCashDeposit, TransId);
}
void PrintPOSCashDraw(qint32 TransId)
{
    printOrShow(posCashDraw, TransId);
}
void PrintCashDeposit(qint32 VoucherId)
{
    printOrShow(cashDeposit, VoucherId);
}
void PrintCashDraw(qint32 VoucherId)
{
    printOrShow(cashDraw, VoucherId);
}
void PrintPOSCashBook(const QString &FromDate, const QString &ToDate)
{
    printOrShow(posCashBook, FromDate, ToDate);
}
void PrintEmployeeCard(qint32 Emp_id)
{
    printOrShow(employeeCard, Emp_id);
}
void PrintRep405()
{
    // The argument pack is empty for these commands, so printOrShow calls the slot with nothing.
    printOrShow(rep405);
}
void PrintRep427()
{
    printOrShow(rep427);
}
void PrintRep400_()
{
    printOrShow(rep400);
}

void registerPrintReceivingVoucher(StoreDocPrint print)
{
    receivingVoucher = std::move(print);
}
void registerPrintOutlayVoucher(StoreDocPrint print)
{
    outlayVoucher = std::move(print);
}
void registerPrintTransferVoucher(std::function<void(qint32, qint32, qint32, bool)> print)
{
    transferVoucher = std::move(print);
}
void registerPrintStockAdjustVoucher(DocPrint print)
{
    stockAdjustVoucher = std::move(print);
}
void registerPrintStocktakingVoucher(StocktakingPrint print)
{
    stocktakingVoucher = std::move(print);
}
void registerPrintStoreDetails(DocPrint print)
{
    storeDetails = std::move(print);
}
void registerPrintPurchaseInvoice(StoreDocPrint print)
{
    purchaseInvoice = std::move(print);
}
void registerPrintOutlayReceipt(std::function<void(qint32, qint16)> print)
{
    outlayReceipt = std::move(print);
}
void registerPrintCollectingReceipt(std::function<void(qint32, qint16)> print)
{
    collectingReceipt = std::move(print);
}
void registerPrintAdjustmentVoucher(DocPrint print)
{
    adjustmentVoucher = std::move(print);
}
void registerPrintVendorAdjustVoucher(DocPrint print)
{
    vendorAdjustVoucher = std::move(print);
}
void registerPrintPurchaseOrder(StoreDocPrint print)
{
    purchaseOrder = std::move(print);
}
void registerPrintPurchaseOfferRequest(StoreDocPrint print)
{
    purchaseOfferRequest = std::move(print);
}
void registerPrintPurchaseOffer(DocPrint print)
{
    purchaseOffer = std::move(print);
}
void registerPrintPurchaseOfferCollection(DocPrint print)
{
    purchaseOfferCollection = std::move(print);
}
void registerPrintSalesOffer(std::function<void(qint32, qint32, bool)> print)
{
    salesOffer = std::move(print);
}
void registerPrintItemsBooking(StoreDocPrint print)
{
    itemsBooking = std::move(print);
}
void registerPrintSalesInvoice(std::function<void(qint32, qint32, bool)> print)
{
    salesInvoice = std::move(print);
}
void registerDesignSalesInvoice(std::function<void(qint32, qint32, bool)> design)
{
    // Fills the designer slot only; printing the invoice stays unavailable until
    // registerPrintSalesInvoice is called as well.
    salesInvoiceDesign = std::move(design);
}
void registerPrintVendorDetails(std::function<void(qint16)> print)
{
    vendorDetails = std::move(print);
}
void registerPrintBankDetails(std::function<void(qint16)> print)
{
    bankDetails = std::move(print);
}
void registerPrintCustomerDetails(std::function<void(Currency)> print)
{
    customerDetails = std::move(print);
}
void registerPrintMakerCard(std::function<void(qint16)> print)
{
    makerCard = std::move(print);
}
void registerPrintDealerCard(std::function<void(qint16)> print)
{
    dealerCard = std::move(print);
}
void registerPrintAssetCard(std::function<void(qint16)> print)
{
    assetCard = std::move(print);
}
void registerPrintAssetCheckOutIn(DocPrint print)
{
    assetCheckOutIn = std::move(print);
}
void registerPrintAssetRemoval(DocPrint print)
{
    assetRemoval = std::move(print);
}
void registerPrintPOSCashDeposit(DocPrint print)
{
    posCashDeposit = std::move(print);
}
void registerPrintPOSCashDraw(DocPrint print)
{
    posCashDraw = std::move(print);
}
void registerPrintCashDeposit(DocPrint print)
{
    cashDeposit = std::move(print);
}
void registerPrintCashDraw(DocPrint print)
{
    cashDraw = std::move(print);
}
void registerPrintPOSCashBook(std::function<void(const QString &, const QString &)> print)
{
    posCashBook = std::move(print);
}
void registerPrintEmployeeCard(DocPrint print)
{
    employeeCard = std::move(print);
}
void registerPrintRep405(std::function<void()> print)
{
    rep405 = std::move(print);
}
void registerPrintRep427(std::function<void()> print)
{
    rep427 = std::move(print);
}
void registerPrintRep400_(std::function<void()> print)
{
    rep400 = std::move(print);
}

void registerPrintCommands()
{
    // Each command runs the public print function instead of capturing the slot's present content,
    // so the commands can be registered before the reports are installed, and a later installation
    // takes effect without registering them again.
    access::RegisterProc(QStringLiteral("PrintRep405"), [] { PrintRep405(); });
    access::RegisterProc(QStringLiteral("PrintRep427"), [] { PrintRep427(); });
    // The trailing underscore belongs to the command's name and must match the text a menu runs.
    access::RegisterProc(QStringLiteral("PrintRep400_"), [] { PrintRep400_(); });
}

} // namespace norvane::printing
