// The boxes of each card screen, in layout order. Captions are the screen texts'
// "label.<field>".
#include "client/stock/cards/MasterLists.h"

#include <QHash>

namespace norvane::stock::cards {

namespace {

using K = BoxKind;

// Only the field name is required; a box without further arguments is a plain edit with length 0,
// no key filter and an empty enabledBy. Names pass through fromLatin1, so they must stay within
// Latin-1.
CardBox box(const char *field, BoxKind kind = K::Edit, int maxLength = 0,
            KeyFilter filter = KeyFilter::None, const char *enabledBy = "")
{
    return {QString::fromLatin1(field), kind, maxLength, filter, QString::fromLatin1(enabledBy)};
}

// Vendors and banks: the contact columns after code and names.
QList<CardBox> codedBoxes(const char *code, const char *nameA, const char *nameE, bool vat)
{
    // Appending keeps the layout order, so a box added here shows up at the same place on both the
    // vendor and the bank card.
    QList<CardBox> boxes{box(code, K::Edit, 254, KeyFilter::Code), box(nameA, K::Edit, 100),
                         box(nameE, K::Edit, 100), box("Contact", K::Edit, 50)};
    for (const char *phone : {"Phone_1", "Phone_2", "Fax", "Mobile"})
        boxes << box(phone, K::Edit, 254, KeyFilter::Phone);
    boxes << box("EMail", K::Edit, 50) << box("WEB", K::Edit, 100);
    // The tax number sits between the web address and the postal address. With it the list has 14
    // boxes, as for vendors; without it 13, as for banks.
    if (vat)
        boxes << box("VAT_NO", K::Edit, 50);
    boxes << box("Address", K::Memo) << box("Remarks", K::Memo) << box("Is_active", K::Check);
    return boxes;
}

// The table is built on the first call and shared by reference afterwards, so the field names and
// lengths are converted once.
const QHash<QString, QList<CardBox>> &layouts()
{
    // Field names must match the data set letter for letter: spellings such as "Calss_Active" and
    // "startCopon" are also the ones ClassesRules passes to fieldByName, so changing them here
    // alone would part the box from its field. "ItemName" of LowItemCost is the calculated field
    // that LowestCostRules adds in prepareDataSet. The terminal's "Is_active" is a read-only
    // check, in step with TerminalRules, which starts a new terminal as inactive. The last
    // argument of a box names a check field of the same card, as "StartPoint" names "ISPointDisc".
    static const QHash<QString, QList<CardBox>> table{
        {QStringLiteral("VendorEdit"),
         codedBoxes("Vendor_Code", "Vendor_name", "Vendor_nameE", true)},
        {QStringLiteral("BankEdit"), codedBoxes("Bank_Code", "Bank_name", "Bank_nameE", false)},
        {QStringLiteral("StoreEdit"),
         {box("Store_id", K::Edit, 4), box("Store_name", K::Edit, 60),
          box("Store_nameE", K::Edit, 60), box("Address", K::Memo, 150), box("Phone", K::Edit, 20),
          box("Contact", K::Edit, 50), box("Is_Main_store", K::HiddenCheck),
          box("Is_Expiry_store", K::HiddenCheck)}},
        {QStringLiteral("CommEdit"),
         {box("Comm_id", K::Edit, 4), box("Comm_name", K::Edit, 50), box("Amount"),
          box("Rate", K::Edit, 3), box("Deal_type", K::DropList), box("Is_active", K::Check),
          box("Collect", K::Check)}},
        {QStringLiteral("DriverEdit"),
         {box("Driver_id", K::Edit, 5), box("Driver_name", K::Edit, 50), box("Remarks", K::Memo),
          box("Is_active", K::Check)}},
        {QStringLiteral("POSEdit"),
         {box("POS_id", K::Edit, 4), box("POS_name", K::Edit, 50),
          box("Is_active", K::ReadOnlyCheck)}},
        {QStringLiteral("LowItemCost"),
         {box("Trans_ID", K::Edit, 4), box("Item_id", K::Edit, 254), box("ItemName", K::Shown),
          box("Price"), box("Cost")}},
        {QStringLiteral("CustClasses"),
         {box("Class_id", K::Edit, 4),
          box("Name_a", K::Edit, 50),
          box("Name_e", K::Edit, 50),
          box("Disc"),
          box("Disc_Amount"),
          box("Calss_Active", K::Check),
          box("Calss_UsedCount", K::Shown),
          box("Class_Max_Used"),
          box("MaxCoverage"),
          box("MaxCoverageAll"),
          box("Calss_ExpireDate", K::Date),
          box("ISPointDisc", K::Check),
          box("StartPoint", K::Edit, 0, KeyFilter::None, "ISPointDisc"),
          box("EndPoint", K::Edit, 0, KeyFilter::None, "ISPointDisc"),
          box("IScoupon", K::Check),
          box("couponNo", K::Edit, 0, KeyFilter::None, "IScoupon"),
          box("startCopon", K::Edit, 0, KeyFilter::None, "IScoupon"),
          box("EndCopon", K::Edit, 0, KeyFilter::None, "IScoupon"),
          box("ISEmployeeMeal", K::Check),
          box("MealCount", K::Edit, 0, KeyFilter::None, "ISEmployeeMeal")}},
    };
    return table;
}

} // namespace

// The command must equal a key of the table, including case. An unknown one gives an empty list,
// not an error.
QList<CardBox> cardBoxes(const QString &command)
{
    return layouts().value(command);
}

} // namespace norvane::stock::cards
