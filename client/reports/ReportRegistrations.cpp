/*
 * Runs the reports' start-up registration: one pass over a constant table lists each screen with
 * its two titles in the access registry, then the report groups register themselves one after
 * another. The table holds keys such as Rep406_ItemsStock, while the browser in RepGenric.cpp
 * works with command keys such as PrintRep406, so a row here adds no node to the browser's tree
 * and installs no opener. A process-wide flag lets the sequence run once. The count function reads
 * the table alone and gives the same answer before and after registration.
 */
#include "client/reports/ReportRegistrations.h"

#include "client/foundation/access/Hooks.h"
#include "client/foundation/access/Registries.h"
#include "client/reports/browser/RepGenric.h"
#include "client/reports/browser/ReportOpeners.h"
#include "client/reports/custody/CustodyReports.h"
#include "client/reports/documents/DocumentPrints.h"
#include "client/reports/invoices/InvoicePrints.h"
#include "client/reports/money/MoneyScreens.h"
#include "client/reports/lists/ListReportOpeners.h"
#include "client/reports/parties/PartyPrints.h"
#include "client/reports/parties/PartyReportOpeners.h"
#include "client/reports/parties/PartyScreens.h"
#include "client/reports/pos/PosCashBook.h"
#include "client/reports/pos/PosReportOpeners.h"
#include "client/reports/purchasing/PurchaseOfferPrints.h"
#include "client/reports/sales/SalesReportOpeners.h"
#include "client/reports/stock/Rep406Opener.h"
#include "client/reports/stock/StockMovementOpeners.h"

#include <iterator>

namespace norvane::reports {

namespace {

struct Registration {
    // Plain ASCII, since it is compared as Latin-1 in one place and converted from UTF-8 in
    // another, and only ASCII reads the same both ways. It may repeat, so it does not single out a
    // row.
    const char *key;
    const char *english;
    const char *arabic;
};

// In the order the report units start; titles exactly as shown (blanks included). Two keys
// stand twice: the customer statement under the sales offers' key and the debt ages under the
// customers' vouchers' key, so each pair has one right.
const Registration Registrations[] = {
    {"Rep400_AreaTree", "Zones & Cities", "المدن والمناطق"},
    {"Rep402_Purchases_Rejections", "Purchases & rejections", "فواتير المشتريات والمرتجعات"},
    {"Rep403_Items", "Items' list", "قوائم الأصناف"},
    {"Rep404_Additions_Outlay", "Additions and outlay vouchers", "سندات الإدخال والإخراج"},
    {"Rep405_CommList", "Commissary list", "مندوبين المبيعات"},
    {"Rep406_ItemsStock", "Current items' stock", "أرصدة الأصناف الحالية لمستودع محدد"},
    {"Rep407_ItemsLedger", "Items' monthly ledger", "أستاذ الأصناف الشهري"},
    {"Rep408_ItemTrans", "Item transactions", "حركة صنف خلال فترة"},
    {"Rep409_ReceivingVoucher", "Receiving voucher", "سند إدخال"},
    {"Rep410_OutlayVoucher", "Outlay voucher", "سند إخراج"},
    {"Rep411_ItemsTrans", "Items' transactions", "حركات الأصناف"},
    {"Rep412_StockAdjustVoucher", "Stock-adjust voucher", "سند تسوية"},
    {"Rep413_CollectingReceipt", "Collecting receipt", "سند قبض"},
    {"Rep414_OutlayReceipt", "Outlay receipt", "سند صرف"},
    {"Rep415_StocktakingVoucher", "Stocktaking voucher", "سند جرد"},
    {"Rep417_VendorsList", "Vendors' list", "قوائم الموردين"},
    {"Rep418_VendorDetails", "Vendor details", "بيانات مورد"},
    {"Rep419_PurchaseOrders", "Purchase orders", "طلبات الشراء"},
    {"Rep420_PO", "Purchase order", "طلب شراء"},
    {"Rep421_AdjustVoucher", "Adjustment voucher", "سند تسوية"},
    {"Rep422_SalesInvoice", "Sales invoice", "فاتورة مبيعــات"},
    {"Rep423_VendorsTrans", "Vendors transactions", "كشف حساب مورد"},
    {"Rep424_VendorsLedger", "Vendors' ledger", "أستاذ الموردين الشهري"},
    {"Rep425_VendorsBalance", "Vendors' balance", "أرصدة الموردين"},
    {"Rep426_VendorsVouchers", "Vendors' vouchers", "سندات الموردين المالية"},
    {"Rep427_DriversList", "Drivers' list", "قوائم السائقين"},
    {"Rep438_CustomerDetails", "Customer details", "بيانات عميل"},
    {"Rep428_CustomersList", "Customers' list", "قوائم العملاء"},
    {"Rep429_SalesOffers", "Sales offers", "عروض الأسعار"},
    {"Rep429_SalesOffers", "Customer transactions", "كشف حساب عميل"},
    {"Rep431_CustomersLedger", "Customers' ledger", "أستاذ العملاء الشهري"},
    {"Rep432_Sales_Rejections", "Sales & rejections", "المبيعات والمرتجعات"},
    {"Rep433_CustomersBalance", "Cutomers' balance", "أرصدة العملاء"},
    {"Rep434_CustomersVouchers", "Customers' vouchers", "سندات العملاء المالية"},
    {"Rep435_CashBook", "Cash book", "يومية الصندوق"},
    {"Rep436_FinancialTrans", "Financial transactions", "الحركات المالية"},
    {"Rep437_PInvoice", "Purchase invoice", "فاتورة مشتريات"},
    {"Rep439_CashDeposit", "Cash deposit", "إيداع بالصندوق"},
    {"Rep440_CashDraw", "Cash draw", "سحب من الصندوق"},
    {"Rep441_Offer", "Sales offer", "عرض أسعار"},
    {"Rep442_Booking", "Items booking", "حركة حجز أصناف"},
    {"Rep444_POS_shift", "Shift report", "تقرير نهاية اليوم"},
    {"Rep434_CustomersVouchers", "Debts Ages", "اعمار الديون"},
    {"Rep446_CommCollections", "Commissary Collections", "متحصلات مندوب خلال فترة"},
    {"Rep447_BonusItems", "Bonus Items", "الاصناف البونص"},
    {"Rep448_StoreDetails", "Store details", "بيانات مستودع"},
    {"Rep449_TransferVoucher", "Transfer voucher", "سند تحويل"},
    {"Rep450_ReturnInvoice", "Sales Return invoice", "مرتجع مبيعــات"},
    {"Rep451_ReturnPOSInvoice", "Return invoice", "مرتجع مبيعــات"},
    {"Rep453_POS_Rejections", "Sales & rejections", "المبيعات والمرتجعات"},
    {"Rep455_Sales_postponed", "Postponed Sales bill", "الفواتير المعلقة مبيعات"},
    {"Rep456_Purchase_postponed", "Postponed Purchase bill Report", " تقرير الفواتير المعلقة"},
    {"Rep457_Comm_Sales", "Commissary  Sales", "مبيعات مندوب"},
    {"Rep458_BankDetails", "Bank details", "بيانات بنك"},
    {"Rep459_ExpiredItems", "Expired items report", "تقرير الاصناف منتهية الصلاحية"},
    {"Rep462_Purchase_Price_Offer_Order", "Purchase price offer order", "طلب عرض اسعار شراء"},
    {"Rep463_PurchaseOffer", "Purchase price offer order", "عروض اسعار مشتريات"},
    {"Rep464_POCollect", "Purchase offers collection", "تجميع عروض شراء"},
    {"Rep465_ItemLackingCollection", "Purchase Item lacking", "تجميع نواقص الأصناف"},
    {"Sales_Invoice_Outlay", "Invoice outlay receipt", "سند مصروفات فاتورة"},
    {"Rep467_PurchaseLackingItems", "Lacking Items voucher", " سند نواقص الأصناف"},
    {"Rep468_POS_CashDeposit", "POS Cash deposit", "إيداع بصندوق نقاط البيع"},
    {"Rep469_POS_CashDraw", "POS Cash draw", "سحب من صندوق نقاط البيع"},
    {"Rep470_POS_CashBook", "POS Cash book", "يومية صندوق نقاط بيع"},
    {"Rep471_ItemsLacking", "Item Lacking", "نواقص الاصناف"},
    {"Rep472_ItemsTransfer", "Items Transfer", "تحويلات الاصناف"},
    {"User_Daily_Rep", "User Daily Report", "يومية المستخدم"},
    {"Rep_506", "General information about companies", " معلومات عامة عن الشركات"},
};

} // namespace

int registeredReportScreens()
{
    // Counts rows, not distinct keys: Rep429_SalesOffers and Rep434_CustomersVouchers each stand
    // on two rows and so add two apiece.
    return int(std::size(Registrations));
}

void registerReports()
{
    // The registries do not check for repeats: a second call would list everything twice.
    static bool registered = false;
    // A plain static without a lock, so calls are expected from one thread.
    if (registered)
        return;
    // Set before the work starts, so a registration below that led back here would return at once.
    // It also means that a run broken off by an exception is not repeated by a later call.
    registered = true;
    // The cash book's test wraps both sides in QLatin1String to compare the text; two bare const
    // char pointers would compare addresses. For that one row PrintRep470 is registered as a
    // command too, and the browser's printCommand() can find it when no opener holds the key.
    for (const Registration &r : Registrations) {
        // The point-of-sale cash book is also a command of the main window.
        if (QLatin1String(r.key) == QLatin1String("Rep470_POS_CashBook"))
            access::RegisterProc(QStringLiteral("PrintRep470"), OpenRep470Window);
        // A repeated key goes in as two entries with different titles: Rep434_CustomersVouchers is
        // registered once as Customers' vouchers and once as Debts Ages.
        access::RegisterScreen(QString::fromUtf8(r.key), QString::fromUtf8(r.english),
                               QString::fromUtf8(r.arabic));
    }
    // Only installs a callback; the browser window is built when that callback runs. It can come
    // before the openers because they are looked up at each double-click.
    registerOpenReportsBrowser();
    // Should two of these calls install an opener for the same key, the later one stands, because
    // the table in ReportOpeners.cpp replaces on insert. Keep that in mind when reordering them.
    registerRep406();
    registerMoneyReports();
    registerListReports();
    registerStockMovementReports();
    registerPartyReports();
    registerPartyVoucherReports();
    registerPartyPrints();
    registerSalesReports();
    registerPurchaseOfferPrints();
    custody::registerCustodyReports();
    registerPosReports();
    registerInvoicePrints();
    registerDocumentPrints();
}

} // namespace norvane::reports
