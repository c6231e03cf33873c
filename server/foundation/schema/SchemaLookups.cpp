// The lookup tables that name the codes of the business tables (common/schema/LookupTables.def)
// and the fixed rows of the lookup tables and lists. Texts are kept exactly, blanks and tabs
// included.
#include "server/foundation/schema/SchemaBuilder.h"

namespace norvane::schema {

using namespace Qt::StringLiterals;

// Defines the lookup tables and then the fixed rows that give codes their Arabic and English
// names. A seed call names a table, its columns and the rows, whose values must stand in the order
// of those columns. Programs and stored records refer to the numbers, so a number given a new
// meaning would change what existing records say. Several tables use the same numbers for
// different things, so a code must be read with its own table. Two seeds fill Lists, each with its
// own Origin, and the countries come last.
void defineCountries(SchemaBuilder &b);

void defineLookups(SchemaBuilder &b)
{
    // Runs before the seeds, so the lookup tables it defines are known to the builder when their
    // rows are added.
    defineLookupTables(b);

    // Codes start at 1. Purchase and sale each have a second code for entries that leave stock
    // alone: 5 and 10 for purchases, 7 and 11 for sales. A report on purchases has to take both,
    // and a stock calculation only 5.
    b.seed("LTType", {"Item_id", "Name_a", "Name_e"},
           {
               {1, u"إضافة"_s, u"Addition"_s},
               {2, u"صرف"_s, u"Outlay"_s},
               {3, u"تسوية"_s, u"Adjustment"_s},
               {4, u"تحويل"_s, u"Transfer"_s},
               {5, u"شراء"_s, u"Purchase"_s},
               {6, u"مرتجع شراء"_s, u"Rejected"_s},
               {7, u"بيع"_s, u"Sales"_s},
               {8, u"مرتجع بيع"_s, u"Return"_s},
               {9, u"حجز"_s, u"Booking"_s},
               {10, u"مشتريات لا تؤثر فى المخزن"_s, u"Purchase Not Affect Stock"_s},
               {11, u"مبيعات لا تؤثر فى المخزن"_s, u"Sales Not Affect Stock"_s},
               {12, u"تحويلات معلقة"_s, u"Posponded Transformation"_s},
           });

    // Vendor slips use the customer code plus 5: collecting is 0 and 5, outlay 1 and 6, leveling 2
    // and 7. Codes 3, 4 and 8 have no such partner.
    b.seed("LVType", {"Item_id", "Name_a", "Name_e"},
           {
               {0, u"سند قبض لعميل"_s, u"Customer Collecting slip"_s},
               {1, u"سند صرف لعميل"_s, u"Customer Outlay slip"_s},
               {2, u"تسوية لعميل"_s, u"Customer Leveling"_s},
               {3, u"إيداع"_s, u"Deposit"_s},
               {4, u"سحب"_s, u"Draw"_s},
               {5, u"سند قبض لمورد"_s, u"Vendor Collecting slip"_s},
               {6, u"سند صرف لمورد"_s, u"Vendor Outlay slip"_s},
               {7, u"تسوية لمورد"_s, u"Vendor leveling"_s},
               {8, u"سند مصروفات فاتورة بيع"_s, u"Sales Invoice outlay slip"_s},
           });

    // Repeats codes 0 to 4 of LVType with the same texts, so a wording changed there has to be
    // changed here as well.
    b.seed("POS_LVType", {"Item_id", "Name_a", "Name_e"},
           {
               {0, u"سند قبض لعميل"_s, u"Customer Collecting slip"_s},
               {1, u"سند صرف لعميل"_s, u"Customer Outlay slip"_s},
               {2, u"تسوية لعميل"_s, u"Customer Leveling"_s},
               {3, u"إيداع"_s, u"Deposit"_s},
               {4, u"سحب"_s, u"Draw"_s},
           });

    // Here 0 is credit and 1 is cash, while in LPayMethod and PayMethods 0 is cash. A value moved
    // between them without translation would turn a credit sale into a cash one.
    b.seed("Payment_methods", {"id", "name_a", "name_e"},
           {
               {0, u"آجل"_s, u"Credit"_s},
               {1, u"نقدي"_s, u"Cash"_s},
           });

    b.seed("LPayMethod", {"Item_id", "Name_a", "Name_e"},
           {
               {0, u"نقداً"_s, u"Cash"_s},
               {1, u"شيك"_s, u"Cheque"_s},
               {2, u"بطاقة إئتمان"_s, u"Credit card"_s},
           });

    // Has the same codes and texts as LPayMethod under a different key column, Pay_method; the two
    // must stay equal.
    b.seed("PayMethods", {"Pay_method", "Name_a", "Name_e"},
           {
               {0, u"نقداً"_s, u"Cash"_s},
               {1, u"شيك"_s, u"Cheque"_s},
               {2, u"بطاقة إئتمان"_s, u"Credit card"_s},
           });

    // The first row ends in a blank in both languages, so a match on the text fails without it.
    // Matching on Item_Id avoids that.
    b.seed("LPurchaseTypes", {"Item_Id", "Name_a", "Name_E"},
           {
               {1, u"طلب شراء "_s, u"Purchase order "_s},
               {2, u",نواقص"_s, u"lacking items"_s},
           });

    b.seed("LDealType", {"Item_id", "Name_a", "Name_e"},
           {
               {0, u"المبيعات"_s, u"Sales"_s},
               {1, u"الدخل الفعلي"_s, u"Revenue"_s},
               {2, u"الأرباح"_s, u"Profit"_s},
           });

    // List 10 in Lists has the same two cards under the same numbers, with other wording.
    b.seed("LCCard", {"Item_id", "Name_a", "Name_e"},
           {
               {1, u"فيزا"_s, u"VISA"_s},
               {2, u"ماستر"_s, u"MASTER"_s},
           });

    // Codes are calendar numbers, so a month taken from a date needs no shift: March is 3. List 6
    // in Lists numbers its short names the same way.
    b.seed("LMonth", {"Item_id", "Name_a", "Name_e"},
           {
               {1, u"يناير"_s, u"January"_s},
               {2, u"فبراير"_s, u"February"_s},
               {3, u"مارس"_s, u"March"_s},
               {4, u"أبريل"_s, u"April"_s},
               {5, u"مايو"_s, u"May"_s},
               {6, u"يونيو"_s, u"June"_s},
               {7, u"يوليو"_s, u"July"_s},
               {8, u"أغسطس"_s, u"August"_s},
               {9, u"سبتمبر"_s, u"September"_s},
               {10, u"أكتوبر"_s, u"October"_s},
               {11, u"نوفمبر"_s, u"November"_s},
               {12, u"ديسمبر"_s, u"December"_s},
           });

    // The numbers do not follow the course of a delivery: the two cancellations are 1 and 2, ahead
    // of waiting at 3. A test such as "less than 5" would mix cancelled orders with those still on
    // their way, so states have to be compared one by one.
    b.seed("LDeliveryState", {"Item_id", "Name_a", "Name_e"},
           {
               {1, u"االغى بواسطة العميل"_s, u"Canceled by customer"_s},
               {2, u"الغى بواسطة الموظف"_s, u"Canceled by Employee"_s},
               {3, u"انتظار الاجراء"_s, u"Waiting- Processing"_s},
               {4, u"ارسل الى العميل"_s, u"Send to Customer"_s},
               {5, u"تم الايصال الى العميل"_s, u"Delivered to customer"_s},
               {6, u"تم الاعادة من قبل العميل"_s, u"Customer send it back"_s},
               {7, u"تمت المعاملة"_s, u"Proccess done"_s},
           });

    // Codes 1 to 3 mean the same as in LTType, but the later codes do not carry over, so custody
    // records need this table.
    b.seed("Custody_LTType", {"Item_id", "Name_a", "Name_e"},
           {
               {1, u"إضافة"_s, u"Addition"_s},
               {2, u"صرف"_s, u"Outlay"_s},
               {3, u"تسوية"_s, u"Adjustment"_s},
               {4, u"تحويل الى مستودع"_s, u"Transfer To Store"_s},
               {5, u"تحويل الى موظف"_s, u"Purchase"_s},
           });

    // Names the depreciation methods; Assets.Dep_method defaults to 0, the first row.
    b.seed("L00", {"Item_id", "Name_a", "Name_e"},
           {
               {0, u"نسبة ثابتة"_s, u"Constant percentage"_s},
               {1, u"قسط ثابت"_s, u"Straight-line"_s},
               {2, u"قسط متناقص"_s, u"Double declining-balance"_s},
               {3, u"مجموع أرقام السنوات"_s, u"Sum of years digits"_s},
           });

    // Gives the unit for an asset's life: Life_count 5 with Life_unit 3 reads as five years, and
    // with Life_unit 2 as five months.
    b.seed("L01", {"Item_id", "Name_a", "Name_e"},
           {
               {0, u"يوم"_s, u"Day"_s},
               {1, u"أسبوع"_s, u"Week"_s},
               {2, u"شهر"_s, u"Month"_s},
               {3, u"سنة"_s, u"Year"_s},
           });

    // Row 0 must stay the available state, because Assets.Status_id defaults to 0 and a new asset
    // takes its meaning from here.
    b.seed("L03", {"Item_id", "Name_a", "Name_e"},
           {
               {0, u"متاح"_s, u"Available"_s},
               {1, u"خارج الموقع"_s, u"Checked out"_s},
               {2, u"مباع"_s, u"Sold"_s},
               {3, u"غير متاح"_s, u"Suspended"_s},
           });

    // Runs parallel to VoucherTypes, code for code from 0 to 10. Codes 5 to 8, for insurance, have
    // identical texts in both; the others add the word for custody. The blanks in rows 0 and 5 are
    // part of the text.
    b.seed("CVoucherTypes", {"Voucher_type", "Name_a", "Name_e"},
           {
               {0, u" سند قبض عهدة"_s, u"Custody Collecting slip"_s},
               {1, u"سند صرف عهدة"_s, u"Custody Outlay slip"_s},
               {2, u"تسوية عهدة"_s, u"Custody Adjustment"_s},
               {3, u"إيداع عهدة"_s, u"Custody Deposit"_s},
               {4, u"سحب عهدة"_s, u"Custody Draw"_s},
               {5, u"سند قبض تأمين "_s, u"Insurance Collecting slip"_s},
               {6, u"سند صرف تأمين"_s, u"Insurance Outlay slip"_s},
               {7, u"إيداع فى صندوق التأمين"_s, u"Insurance Deposit"_s},
               {8, u"سحب من صندوق التأمين"_s, u"Insurance Draw"_s},
               {9, u"سحب شيك عهدة"_s, u"Custody Cheque Draw"_s},
               {10, u"سحب كارت إئتمان عهدة"_s, u"Custody Credit Card Draw"_s},
           });

    // Agrees with LVType only in its first codes: 5 is an insurance collecting slip here and a
    // vendor collecting slip there.
    b.seed("VoucherTypes", {"Voucher_type", "Name_a", "Name_e"},
           {
               {0, u"سند قبض"_s, u"Collecting slip"_s},
               {1, u"سند صرف"_s, u"Outlay slip"_s},
               {2, u"تسوية"_s, u"Adjustment"_s},
               {3, u"إيداع"_s, u"Deposit"_s},
               {4, u"سحب"_s, u"Draw"_s},
               {5, u"سند قبض تأمين "_s, u"Insurance Collecting slip"_s},
               {6, u"سند صرف تأمين"_s, u"Insurance Outlay slip"_s},
               {7, u"إيداع فى صندوق التأمين"_s, u"Insurance Deposit"_s},
               {8, u"سحب من صندوق التأمين"_s, u"Insurance Draw"_s},
               {9, u"سحب شيك"_s, u"Cheque Draw"_s},
               {10, u"سحب كارت إئتمان"_s, u"Credit Card Draw"_s},
           },
           Origin::Startup);

    // The ids have gaps, so a new list cannot assume that the next number follows the row count.
    // Can_Add is 0 for the months alone; the other lists hold -1 or 1, so a test for "not 0"
    // covers both while a test for 1 misses lists 1, 2 and 8. Rows for lists 6, 7, 8 and 10 are
    // seeded below.
    b.seed("List_Names", {"List_Id", "Name_a", "Name_e", "Is_system", "Can_Add"},
           {
               {1, u"أنواع الوظائف"_s, u"Job titles"_s, 0, -1},
               {2, u"المهمة"_s, u"Task titles"_s, 0, -1},
               {6, u"أسماء الشهور"_s, u"Months"_s, 0, 0},
               {7, u"الوظائف"_s, u"Jobs"_s, 0, 1},
               {8, u"الديانة"_s, u"Religion"_s, 0, -1},
               {9, u"الحالة الاجتماعية "_s, u"Social Status"_s, 0, 1},
               {10, u"نوع بطاقات الائتمان"_s, u"Visa types"_s, 0, 1},
               {11, u"انواع المصروفات "_s, u"Expense Types"_s, 0, 1},
           });

    // Item_Id counts within a list, so (6, 1) is January and (8, 1) a religion; both numbers are
    // needed to find a row. Can_Edit is 0 for the months and -1 for the religions. Some texts
    // begin with a blank or end with a tab, which matters when they are compared or sorted.
    b.seed("Lists", {"List_Id", "Item_Id", "Name_a", "Name_e", "Can_Del", "Can_Edit"},
           {
               {6, 1, u"يناير"_s, u"Jan"_s, -1, 0},
               {6, 2, u"فبراير"_s, u" Feb"_s, -1, 0},
               {6, 3, u"مارس"_s, u" Mar"_s, -1, 0},
               {6, 4, u"أبريل"_s, u" Apr"_s, -1, 0},
               {6, 5, u"مايو"_s, u" May"_s, -1, 0},
               {6, 6, u"يونيو"_s, u" Jun"_s, -1, 0},
               {6, 7, u"يوليو\t"_s, u"Jul"_s, -1, 0},
               {6, 8, u"أغسطس"_s, u" Aug"_s, -1, 0},
               {6, 9, u"سبتمبر"_s, u" Sep"_s, -1, 0},
               {6, 10, u"أكتوبر"_s, u"Oct"_s, -1, 0},
               {6, 11, u"نوفمبر"_s, u" Nov"_s, -1, 0},
               {6, 12, u"ديسمبر"_s, u" Dec"_s, -1, 0},
               {8, 1, u"مسلم\t"_s, u"Moslem"_s, -1, -1},
               {8, 2, u"مسيحي"_s, u"Christian"_s, -1, -1},
               {8, 3, u"يهودي"_s, u"Jewish"_s, -1, -1},
               {8, 4, u"اخرى"_s, u"Other"_s, -1, -1},
           });

    // Ver_date packs year, month and day into one integer in that order, so a later date is also a
    // larger number and plain comparison works.
    b.seed("DataVer", {"ID", "App_ver", "Ver_date"},
           {
               {1, u"2.0.74"_s, 20101226},
           });

    // Kept apart from the first Lists seed because Origin applies to a whole call. These rows are
    // for lists 7 and 10, so they share no key with the rows above, and they carry 1 in both flags
    // where those use -1 or 0.
    b.seed("Lists", {"List_Id", "Item_Id", "Name_a", "Name_e", "Can_Del", "Can_Edit"},
           {
               {10, 1, u"VIsa"_s, u"Visa"_s, 1, 1},
               {10, 2, u"Master Card"_s, u"Master Card"_s, 1, 1},
               {7, 1, u"طبيب"_s, u"Doctor"_s, 1, 1},
               {7, 2, u"مهندس"_s, u"Engineer"_s, 1, 1},
               {7, 3, u"مدير"_s, u"Manager"_s, 1, 1},
               {7, 4, u"محاسب"_s, u"Accountant"_s, 1, 1},
               {7, 5, u"تاجر"_s, u"Monger"_s, 1, 1},
               {7, 6, u"آخر"_s, u"آخر"_s, 1, 1},
           },
           Origin::UpgradeOnly);

    // Adds the countries through the function declared at the top, using the same builder.
    defineCountries(b);
}

} // namespace norvane::schema
