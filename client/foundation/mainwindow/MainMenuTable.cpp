/*
 * Holds the side menu as one fixed table and answers the questions the menu asks about it.
 * MainMenuButtons builds the table once through the two row builders, and CollectAllMenuItems
 * copies it row by row into theme records. From then on an item is known by its index, which is
 * the same in the table and in the record list. The sort, search and group functions take that
 * record list and return lists of such indexes, keeping no state of their own. An order worked out
 * for one record list therefore fits only that list.
 */
#include "client/foundation/mainwindow/MainMenuTable.h"

#include <algorithm>

namespace norvane::mainwindow {

namespace {

// Builds a row that opens a screen by its command name. The name and command go through
// fromLatin1, so they must stay plain Latin text; captions are UTF-16 literals because they carry
// Arabic. The English caption comes before the Arabic one, and since both have the same type, a
// swap would compile unnoticed.
MainMenuButton cmd(int group, const char *name, const char16_t *captionE, const char16_t *captionA,
                   const char *command)
{
    return {group,
            QString::fromLatin1(name),
            QString::fromUtf16(captionE),
            QString::fromUtf16(captionA),
            QString::fromLatin1(command),
            MenuAction::Command};
}

// Builds a row for one of the window's own actions. Its command stays empty, so the item's hints
// are empty too and a search can find it by caption alone.
MainMenuButton act(int group, const char *name, const char16_t *captionE, const char16_t *captionA,
                   MenuAction action)
{
    return {group,
            QString::fromLatin1(name),
            QString::fromUtf16(captionE),
            QString::fromUtf16(captionA),
            QString(),
            action};
}

} // namespace

// The table is a function-local static: it is built on the first call and lives until the program
// ends, so references and pointers into it stay valid. A row's position is its item index, counted
// from 0, so a row inserted in the middle shifts every later index. The row btncLang carries its
// captions crosswise on purpose of display: the English interface shows the Arabic word and the
// Arabic interface shows "English".
const std::vector<MainMenuButton> &MainMenuButtons()
{
    // Captions keep their blanks and "&" marks: "&&" shows one ampersand.
    static const std::vector<MainMenuButton> buttons = {
        act(0, "btncUsers", u"Users and security", u"المستخدمين والصلاحيات",
            MenuAction::UsersAndGroups),
        act(0, "btncChangeUser", u"Change Current User", u"تغيير المستخدم الحالى",
            MenuAction::ChangeUser),
        act(0, "btncOptions", u"Options", u"الاعدادات", MenuAction::Options),
        act(0, "btncAbout", u"About Program", u"عن البرنامج", MenuAction::About),
        act(0, "btncLang", u"عربى", u"English", MenuAction::Language),
        act(0, "BtnFixAranic", u"Fix arabic in db", u"ضبط العربى فى الداتا",
            MenuAction::FixArabic),
        act(0, "btnRecalcLedger", u"Recalc Item Ledger", u"اعادة حساب الاصناف",
            MenuAction::RecalcItems),
        act(0, "GenExecMaintain", u"Maintenace", u"صيانة", MenuAction::Maintenance),
        act(1, "k52ColorButton7", u"&Reports", u"تقارير", MenuAction::ReportsBrowser),
        cmd(2, "btn_CashDraw", u"Cash draw", u"سحب من الصندوق", "CashDraw"),
        cmd(2, "btn_CashDeposit", u"Cash deposit", u"إيداع بالصندوق", "CashDeposit"),
        cmd(2, "btnCashBook", u"Cashbook", u"يومية الصندوق", "CashBook"),
        cmd(3, "btn_PosInvoice1", u"Invoice", u"فاتورة", "PosInvoice"),
        cmd(3, "btn_POS_BoxCheckOut", u"Cashier end of day", u"نهاية اليوم ( الكاشير )",
            "POS_BoxCheckOut"),
        cmd(3, "btn_POSReject", u"Reject invoice", u"مرتجع فاتورة", "POSReject"),
        cmd(3, "btn_POS_CashDraw", u"POS cash draw", u"سحب من صندوق نقاط البيع", "POS_CashDraw"),
        cmd(3, "btn_POS_CashDeposit", u"POS cash deposit", u"إيداع في صندوق نقاط البيع",
            "POS_CashDeposit"),
        cmd(3, "btnInviocetoutch", u"Invoice touch", u"فاتورة  لمس ", "PosInvoiceList"),
        cmd(4, "btn_Salesoffers", u"Offers", u"عروض الأسعار", "OfferEdit"),
        cmd(4, "btn_SelectNotPaiedSalesInvoice", u"Not paied Invoices", u"الفواتير الغير مدفوعة",
            "SelectNotPaiedSalesInvoice"),
        cmd(4, "btn_Offertoinvoice", u"Offer to invoice", u"تحويل عرض لفاتورة", "SalesPost"),
        cmd(4, "btn_Salesinvoices", u"Invoices", u"فواتير ", "SalesInvoice"),
        cmd(4, "btn_SalesCashInvoice", u"Sales cash invoices", u"فواتير المبيعات النقدية",
            "SalesCashInvoice"),
        cmd(4, "btn_Bookingtoinvoice", u"Booking to invoice", u"تحويل حجز لفاتورة", "SalesPost2"),
        cmd(4, "btn_Rejectedsales", u"Rejected ", u"مرتجع ", "SalesReject"),
        cmd(4, "btn_Booking", u"Booking", u"حجز أصناف", "BookEdit"),
        cmd(4, "btn_GroupVouchers", u"Grouping Vouchers", u"سندات القبض المجمعة",
            "GrVouchersList"),
        cmd(4, "btn_CustPay", u"Payments", u"سندات القبض", "CustPay"),
        cmd(4, "btn_CustAdjust", u"Adjustments", u"التسويات المالية", "CustAdjust"),
        cmd(4, "btn_CustOutlay", u"Outlays", u"سندات الصرف", "CustOutlay"),
        cmd(5, "btn_Requestpurchasepricoffer", u"Request price offer", u"طلب عرض سعر",
            "PurchaseOrderRequest"),
        cmd(5, "btn_Orderinvoice", u"Order to invoice", u"تحويل طلب لفاتورة", "PurchasePost"),
        cmd(5, "btn_Offerscollectcompare", u"Offers collect && compare", u"تجميع عروض اسعار",
            "PurchaseOfferCollectAndCompare"),
        cmd(5, "btn_OfferOrder", u"Offer To Order", u"عرض سعر الى طلب شراء",
            "PurchOfferPosttoOrder"),
        cmd(5, "btn_PurchaseOffers", u" Offers", u"عروض اسعار", "PurchaseOfferEdit"),
        cmd(5, "btn_Purchaseorders", u"Orders", u"طلبات الشراء", "PurchaseOrder"),
        cmd(5, "btn_Purchaseinvoices", u"Invoices", u"الفواتير ", "PurchaseInvoice"),
        cmd(5, "btn_Rejectedpurchases", u"Rejected ", u"مرتجع ", "PurchaseReject"),
        cmd(5, "btn_Postponedpurchaseinvoices", u"Postponed  invoices", u"الفواتير المعلقة",
            "SelectPostponedPurchaseInvoice"),
        cmd(5, "btn_Adjustments1", u"Adjustments", u"التسويات المالية", "VendorAdjust"),
        cmd(5, "btn_Notpaiedpurchaseinvoices", u"Not paied invoices", u"الفواتير الغير مدفوعة",
            "SelectNotPaiedPurchaseInvoice"),
        cmd(5, "btn_Outlays", u"Outlays", u"سندات الصرف", "VendorOutlay"),
        cmd(5, "btn_Payments", u"Payments", u"سندات القبض", "VendorPay"),
        cmd(6, "btn_Receivingvouchers", u"Receiving vouchers", u"سندات الإدخال", "StockIn"),
        cmd(6, "btn_Outlayvouchers", u"Outlay vouchers", u"سندات الإخراج", "StockOut"),
        cmd(6, "btn_Stocktaking", u"Stocktaking", u"سندات الجرد", "StockTaking"),
        cmd(6, "btn_Adjustments", u"Adjustments", u"التسويات", "StockAdjust"),
        cmd(6, "btn_Transfervouchers", u"Transfer vouchers", u"سند تحويل أصناف", "StockTransfer"),
        act(7, "btncSetupData", u"Setup Data", u"تجهيز البيانات", MenuAction::SetupLists),
        act(7, "btnDepartments", u"Departments", u"الادارات", MenuAction::DepartmentsTree),
        cmd(7, "k52ColorButton3", u"Locations", u"الأقسام والمواقع", "List04"),
        act(7, "btnEmployee", u"Employees", u"الموظفين", MenuAction::EmployeesList),
        cmd(7, "k52ColorButton2", u"Classes", u"تصنيف الأصول", "List05"),
        cmd(7, "k52ColorButton4", u"Makers details", u"دليل المصنّعين", "MakersEdit"),
        act(7, "btnc_EmpGroups", u"Emp. Groups", u"مجموعات الموظفين", MenuAction::EmployeeGroups),
        cmd(7, "btn_CustodyOutlayvouchers", u"Dealers", u"الموردين", "DealersEdit"),
        act(7, "btnReportCust", u"&Reports", u"تقارير", MenuAction::CustodyReports),
        cmd(7, "k52ColorButton6", u"Assets details", u"بيانات الأصول", "AssetEdit"),
        cmd(7, "k52ColorButton1", u"Additional information", u"المعلومات الإضافية", "List02"),
        cmd(7, "CashBookCustody", u"Financial custody", u"عهدة مالية ", "CashBookCustody"),
        cmd(7, "btnCustodyTypes", u"Custody types", u"انواع العهدة", "CustodyTypes"),
        cmd(7, "BTNCustody_status", u"Custody status", u"حالة العهدة", "Custodystatuss"),
        cmd(7, "btnCustodyLists", u"Custody edit", u"بيانات العهدة", "CustodyLists"),
        cmd(7, "btnCustodyIn", u"Custody Receiving voucher", u"سند إدخال العهدة", "CustodyIn"),
        cmd(8, "btn_Units", u"Units", u"وحدات القياس", "ListUnits"),
        cmd(8, "btn_BankEdit", u"Banks", u"البنوك", "BankEdit"),
        cmd(8, "btn_Groups", u"Groups", u"مجموعات الأصناف", "GroupTree"),
        cmd(8, "btn_Pos1", u"P.O.S", u"نقاط البيع", "POSedit"),
        cmd(8, "btn_Items1", u"Items", u"الأصنــــاف", "ItemEdit"),
        cmd(8, "btn_Classes", u"Classes", u"خصومات العملاء", "CustClasses"),
        cmd(8, "btn_Stores", u"Stores", u"المستودعات", "StoreEdit"),
        cmd(8, "btn_Areas", u"Areas", u"المدن والمناطق", "AreaTree"),
        cmd(8, "btn_Vendors", u"Vendors", u"المورديــــــن", "VendorEdit"),
        cmd(8, "btn_Drivers", u"Drivers", u"قوائم السائقين", "DriverEdit"),
        cmd(8, "btn_Commissary", u"Commissary", u"مندوبين المبيعات", "CommEdit"),
        cmd(8, "btn_Customers", u"Customers", u"العمـــلاء", "CustEdit"),
    };
    return buttons;
}

// Walks the table from the top and compares names exactly, case included, so "btnFixAranic" does
// not find "BtnFixAranic". The pointer leads into the static table: the caller must not delete it
// and may keep it. With two rows of one name the first would win.
const MainMenuButton *FindMainMenuButton(const QString &name)
{
    for (const MainMenuButton &b : MainMenuButtons()) {
        if (b.name == name)
            return &b;
    }
    return nullptr;
}

// The records carry no MenuAction. To run an item, its row has to be found again, by ButtonName
// through FindMainMenuButton or by the shared index.
QList<theme::TCmpData> CollectAllMenuItems()
{
    QList<theme::TCmpData> items;
    for (const MainMenuButton &b : MainMenuButtons()) {
        theme::TCmpData item;
        item.Caption_a = b.captionA;
        item.Caption_e = b.captionE;
        // One command name fills all three hints, so a search by command works alike in both
        // languages. For action rows this leaves the hints empty.
        item.Hint = item.Hint_a = item.Hint_e = b.command;
        item.GroupIndex = b.group;
        item.ButtonName = b.name;
        items.append(item);
    }
    return items;
}

// Sorts indexes rather than records, so the result can be used beside the unsorted list. The key
// is the Arabic caption whichever language is shown. For the menu's own table, index 4 (btncLang)
// comes first, because its Arabic-side caption "English" starts with a Latin letter, whose code
// unit is below the Arabic ones.
QList<int> SortMenuItems(const QList<theme::TCmpData> &items)
{
    QList<int> order;
    for (int i = 0; i < items.size(); ++i)
        order.append(i);
    // Returns a reference into items, so no caption is copied per comparison; the list must not
    // change while the sort runs.
    const auto key = [&items](int i) -> const QString & {
        const theme::TCmpData &item = items.at(i);
        return item.Caption_a.isEmpty() ? item.Hint_a : item.Caption_a;
    };
    // QString's operator< compares UTF-16 code units.
    std::stable_sort(order.begin(), order.end(), [&key](int a, int b) { return key(a) < key(b); });
    // The stable sort settles equal captions. The two report items share one Arabic caption, so
    // index 8 from group 1 stays ahead of index 56 from group 7.
    return order;
}

// The parameter ordered is only handed back for an empty text; matches are collected by walking
// items itself, so they come in table order and not in sorted order. The caller passes the
// SortMenuItems result of the same items.
QList<int> SearchMenuIndexes(const QList<theme::TCmpData> &items, const QList<int> &ordered,
                             const QString &text, bool rightToLeft)
{
    // The text is upper-cased but not trimmed, so a single blank counts as a search and finds
    // captions that contain a blank.
    const QString wanted = text.toUpper();
    if (wanted.isEmpty())
        return ordered;
    QList<int> found;
    for (int i = 0; i < items.size(); ++i) {
        const theme::TCmpData &item = items.at(i);
        const QString caption = rightToLeft ? item.Caption_a : item.Caption_e;
        const QString hint = rightToLeft ? item.Hint_a : item.Hint_e;
        // The hint lets a command name find an item whose caption differs: "stock" becomes "STOCK"
        // and finds "Receiving vouchers" through its command StockIn. Captions are compared as
        // stored, with their "&" marks.
        if (caption.toUpper().contains(wanted) || hint.toUpper().contains(wanted))
            found.append(i);
    }
    return found;
}

// Tests every item instead of relying on groups lying together. In the menu's table group 1 gives
// index 8 alone and group 2 gives 9, 10 and 11; a group number no item has gives an empty list.
QList<int> GroupMenuIndexes(const QList<theme::TCmpData> &items, int group)
{
    QList<int> found;
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).GroupIndex == group)
            found.append(i);
    }
    return found;
}

} // namespace norvane::mainwindow
