/*
 * Fills the program's command and screen registries for the custody module from one table, then
 * runs the installers that put the module's openers in place. A row with a command registers a
 * slot for an opener, and every row registers a screen key with its titles. The table pass runs
 * before the installers, and a static flag keeps the whole sequence to one run per process.
 */
#include "client/custody/CustodyScreens.h"

#include "client/custody/CustodyCodeLists.h"
#include "client/custody/CustodyIn.h"
#include "client/custody/CustodyList.h"
#include "client/custody/CustodyPickers.h"
#include "client/custody/DepartmentTrees.h"
#include "client/custody/EmployeeGroupsScreens.h"
#include "client/custody/Employees.h"
#include "client/custody/AssetEdit.h"
#include "client/custody/AssetMoveScreens.h"
#include "client/custody/MakersDealers.h"
#include "client/custody/ProgramListsScreen.h"
#include "client/foundation/access/CommandOpeners.h"
#include "client/foundation/access/Registries.h"
#include "library/generations/controls/base/ObjRegistry.h"

namespace norvane::custody {

namespace {

// One unit's registration: its command (none: nullptr) and its screen key with the English and
// Arabic titles, exactly as the screens and the rights editor show them.
struct Registration {
    // A null pointer means the row registers a screen key alone. Otherwise the spelling must be
    // the one passed to InstallOpener, as with "List04" in installDepartmentTrees(), because
    // command and opener meet through this name.
    const char *command;
    // The key is separate from the command and may be spelled differently: the row with the
    // command "LocChange" has the key "Loc_change". Renaming one does not rename the other.
    const char *key;
    const char *english;
    // A UTF-16 literal ending in a zero, which QString::fromUtf16 needs as it is given no length.
    // Some titles begin or end with a space, and that space is registered too.
    const char16_t *arabic;
};

// In the order the units register. Two keys come twice ("CL_Cash_Deposit",
// "CLVoucher_Collect"): both entries stay and the first one's titles are shown. The employee
// custody cash screens belong to the treasury, which installs their openers only.
// "Loc_change" and "CLAsset_Preview" are screen keys too, so that their rights can be refused.
const Registration registrations[] = {
    {nullptr, "C_Rep_400", "Asset details", u"بطاقة أصل"},
    {nullptr, "C_Rep_402", "Maker details", u"بيانات مصنّع"},
    {nullptr, "C_Rep_403", "Dealer details", u"بيانات مورد"},
    {nullptr, "C_Rep_404", "Customer details", u"بيانات عميل"},
    {nullptr, "C_Rep_405", "Employee details", u"بيانات موظف"},
    {nullptr, "C_Rep_406", "Check out/in details", u"بيانات تسليم/استلام اصل"},
    {nullptr, "C_Rep_407", "Asset Remove details", u"بيانات استبعاد اصل"},
    {"PrintRepC_408", "C_Rep_408", "Assets list", u"قوائم الاصول"},
    {"PrintRepC_409", "C_Rep_409", "Locations list", u"قوائم الاقسام/المواقع"},
    {"PrintRepC_410", "C_Rep_410", "Makers list", u"قوائم المصنعين"},
    {"PrintRepC_411", "C_Rep_411", "Dealers list", u"قوائم الموردين"},
    {"PrintRepC_412", "C_Rep_412", "Customers list", u"قوائم العملاء"},
    {"PrintRepC_413", "C_Rep_413", "Employees list", u"قوائم الموظفين"},
    {nullptr, "C_Rep_414", "Check out Report", u"تقرير تسليم اصل"},
    {nullptr, "C_Rep_415", "Check in Report", u"تقرير استلام اصل"},
    {nullptr, "C_Rep_416", "Asset sell Report", u"تقرير بيع اصل"},
    {nullptr, "C_Rep_417", "Asset remove Report", u"تقرير استبعاد اصل"},
    {"PrintRepC_418", "C_Rep_418", "Asset table report", u"تقرير جدول الاهلاك"},
    {nullptr, "Firms_and_Departments", "Firms and departments", u"قوائم الأقسام والإدارات"},
    {nullptr, "Emp_List", "Employees List", u"قوائم الموظفين"},
    {nullptr, "Setup_list_Form", "Program lists setup", u"اعداد قوائم البرنامج "},
    {nullptr, "Group_Edit", "Employees for specific group", u"الموظفين لمجموعة محددة"},
    {nullptr, "Groups_List", "Employee Groups", u"مجموعات الموظفين"},
    {nullptr, "CustodyRep_Generic", "Custody Generic Report", u" تقرير عام العهد "},
    {"CustodyTypes", "Custody_Type", "Custody types", u"انواع العهدة"},
    {"Custodystatuss", "Custody_status", "Custody status", u"حالة العهدة"},
    {"CustodyLists", "Custody_List", "Custody edit", u"بيانات العهدة"},
    {nullptr, "Rep480_CustodyReceivingVoucher", "Custody Receiving voucher", u"سند إدخال العهدة"},
    {"CustodyIn", "Custody_In", "Custody Receiving voucher", u"سند إدخال العهدة"},
    {"List05", "List05", "Classes", u"تصنيف الأصول"},
    {"List02", "List_02", "Additional information", u"المعلومات الإضافية"},
    {"MakersEdit", "Makers_Edit", "Makers details", u"دليل المصنّعين"},
    {"List04", "List04", "Locations", u"الأقسام والمواقع"},
    {"AssetRemove", "Asset_Remove", "Remove Asset", u"استبعاد اصل"},
    {"Assetsell", "Asset_sell", "Sell Asset", u"بيع اصل"},
    {"LocChange", "Loc_change", "Change location", u"تغيير قسم"},
    {"Assetcheckout", "Asset_checkout", "Asset checkout", u"تسليم اصل"},
    {"Assetcheckin", "Asset_checkin", "Asset checkin", u"استلام اصل"},
    {nullptr, "Rep_402", "Custody Collecting receipt", u"سند قبض عهدة "},
    {nullptr, "CLVoucher_Collect", "Custody collecting voucher", u" عهدة  إصدار/تعديل سند قبض"},
    {nullptr, "CL_Rep_410", "Custody Print outlay receipt", u"طباعة سند صرف عهدة "},
    {nullptr, "CLVoucher_Outlay", "Custody cash outlay voucher",
     u" عهدة  إصدار/تعديل سند صرف نقدي"},
    {nullptr, "CLRep_412", "Custody Print cash draw receipt",
     u"طباعة سند سحب نقدي من الصندوق عهدة "},
    {nullptr, "CL_Cash_Deposit", "Custody  Cash Check out", u" تسليم عهدة نقدى من الصندوق"},
    {nullptr, "CL_Rep_411", "Custody Print cash deposit receipt",
     u"طباعة سند إيداع نقدي بالصندوق عهدة "},
    {nullptr, "CL_Cash_Deposit", "Custody cash deposit", u" عهدة  إيداع نقدي بالصندوق عهدة "},
    {nullptr, "Rep_406", "Print adjustment receipt Custody ", u" عهدة  طباعة سند تسوية"},
    {nullptr, "Rep_443", "Collecting Insurance receipt Custody ", u" عهدة  سند قبض تأمين"},
    {nullptr, "Rep_444", "Print outlay Insurance receipt Custody ", u" عهدة  طباعة سند صرف تأمين"},
    {nullptr, "Rep_440", "Print cash Insurance deposit receipt Custody ",
     u" عهدة    طباعة سند إيداع نقدي بصندوق التأمين"},
    {nullptr, "Rep_441", "Print cash Insurance draw receipt Custody ",
     u" عهدة  طباعة سند سحب نقدي من صندوق التأمين"},
    {nullptr, "Rep_432", "Vouchers List Custody ", u" عهدة  قائمة سندات"},
    {nullptr, "Rep_465", "Print Expence outlay receipt Custody ", u" عهدة  طباعة سند مصروفات"},
    {"AssetEdit", "Asset_Edit", "Assets details", u"بيانات الأصول"},
    {"DealersEdit", "Dealers_Edit", "Dealers details", u"دليل الموردين"},
    {nullptr, "CLVouchers_Preview", "Custody vouchers preview", u" عهدة  استعراض السندات"},
    {nullptr, "CLRep_413", "Custody Print cheque draw receipt ",
     u"طباعة سند سحب شيك من الصندوق عهدة "},
    {nullptr, "CLCheque_Draw", "Custody cheque draw", u" عهدة  سحب شيك من الصندوق"},
    {nullptr, "CL_Rep_417", "Custody Print credit card draw receipt",
     u"طباعة سند سحب كارت إئتمان من الصندوق عهدة "},
    {nullptr, "CLCreditCard_Draw", "Custody credit card draw",
     u" عهدة  سحب كارت إئتمان من الصندوق"},
    {nullptr, "CL_Rep_407", "Custody Cash book print ", u"عهدة  يومية الصندوق طباعة "},
    {nullptr, "CLVoucher_Adjust", "Custody adjustment voucher", u" عهدة  إصدار/تعديل سند تسوية"},
    {nullptr, "CLVoucher_Collect", "Custody expenses voucher", u" عهدة  إصدار/تعديل سند مصروفات"},
    {nullptr, "CL_CreditCard_Draw", "Custody cash draw - expenses",
     u" عهدة  سحب نقدي من الصندوق - مصروفات"},
    {"CashBookCustody", "CL_Cash_Book", "Financial custody", u"عهدة مالية "},
    {nullptr, "CLAsset_Preview", "Assets preview", u"استعراض الأصول"},
};

} // namespace

void registerCustodyScreens()
{
    static bool done = false;
    if (done)
        return;
    // Set before the work and not after it, so a call made from within one of the steps below
    // returns at once. It also means that a run broken off by an exception is not repeated by a
    // later call.
    done = true;
    // Rows are registered as they stand in the table, so moving one can change which titles a
    // doubled key shows: for "CL_Cash_Deposit" it is the check-out title, because that row comes
    // before the deposit one.
    for (const Registration &r : registrations) {
        // The slot is asked for by name now and filled later, so a command can be registered
        // before its opener exists. For "List04" the slot is asked for here and the opener comes
        // with installDepartmentTrees().
        if (r.command)
            access::RegisterProc(QString::fromLatin1(r.command),
                                 access::OpenerSlot(QString::fromLatin1(r.command)));
        access::RegisterScreen(QString::fromLatin1(r.key), QString::fromUtf8(r.english),
                               QString::fromUtf16(r.arabic));
        // One row carries this key, so the object record is added once. AddObjRec takes the Arabic
        // title before the English one, the reverse of RegisterScreen, and both titles are written
        // out again here, so a change to them has to be made in the table row as well.
        if (qstrcmp(r.key, "Loc_change") == 0)
            n83::AddObjRec(QStringLiteral("Loc_change"), QStringLiteral("تغيير قسم"),
                           QStringLiteral("Change location"), n83::otForm, 109);
    }
    // The installers come after the loop, when the commands of the table have been registered with
    // their slots.
    installCodeListOpeners();
    installCatalogueOpener();
    // Puts TEmpChoose on the employee-picker hook; it serves no command, so the table has no row
    // for it.
    installEmployeePicker();
    // Covers two ways in: the departments tree goes on a hook, and the locations tree on the
    // command "List04", which has a row in the table.
    installDepartmentTrees();
    installMakersDealersOpeners();
    installCustodyInOpener();
    installEmployeeGroups();
    installItemLists();
    installEmployeesList();
    installAssetEditOpener();
    installAssetMoveScreens();
}

} // namespace norvane::custody
