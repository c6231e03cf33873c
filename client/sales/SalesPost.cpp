/*
 * Sets up the generic conversion list for sales offers: which queries fill the list and its lines,
 * which columns show, and what converting does. The list passes its current offer to lineValues to
 * fetch the lines, and that offer's number to convert, which hands it to convertOffer. The screen
 * class adds nothing to this but its type, and registration makes the screen available as a
 * command.
 */
#include "client/sales/SalesPost.h"

#include "client/sales/OfferConversion.h"
#include "common/shared/FieldNames.h"
#include "platform/data/DataSet.h"

namespace norvane::sales {

namespace {

frames::document::ConversionListType salesPostType()
{
    frames::document::ConversionListType t;
    t.objectName = QStringLiteral("SalesPost");
    t.screenKey = SalesPostKey;
    t.listProvider = QStringLiteral("SalesPostdb1");
    t.linesProvider = QStringLiteral("SalesPostdb2");
    t.listSql = QStringLiteral("Offers");
    t.linesSql = QStringLiteral("OfferLines");
    t.listColumns = {{"Trans_id", "Trans_id", "رقم العرض", "Order  no.", 90},
                     {"Trans_date", "Trans_date", "التاريخ", "Date", 90},
                     {"Cust_nameE", "Cust_name", "العميل", "Customer", 300}};
    t.lineColumns = {{"Item_id", "Item_id", "رقم الصنف", "Item code", 110},
                     {"Unit_id", "Unit_id", "الوحدة", "Unit", 60},
                     {"Qty", "Qty", "الكمية", "Qty", 80},
                     {"Qty_out", "Qty_out", "الكمية بالوحدة الصغرى", "Qty (main unit)", 110},
                     {"Price", "Price", "السعر", "Price", 80},
                     {"Disc_a", "Disc_a", "الخصم", "Disc.A", 80}};
    t.listDates = {QStringLiteral("Trans_date")};
    t.convertOnDoubleClick = true;
    // With offer 12 current the lines are queried for Trans_id 12; with no list data set the value
    // is 0, so the pointer is never followed when null.
    t.lineValues = [](const data::DataSet *offers) -> clientui::SqlValues {
        return {{QStringLiteral("Trans_id"),
                 offers ? offers->fieldByName(fld::Trans_id)->asInteger() : 0}};
    };
    t.convert = [](int offerId, const frames::document::BookIdQuestion &askBookId) {
        return convertOffer(offerId, askBookId);
    };
    return t;
}

} // namespace

TSalesPost::TSalesPost(QWidget *parent)
    : frames::document::TConversionList(salesPostType(), parent)
{}

void registerSalesPost()
{
    // The screen is created by the lambda each time it is called, not at registration, and starts
    // without a parent.
    frames::document::registerConversionList(
        QStringLiteral("SalesPost"), SalesPostKey, QStringLiteral("Sales Post(offers)"),
        QStringLiteral("تحويل عرض اسعار لفاتورة مبيعات"), [] { return new TSalesPost; });
}

} // namespace norvane::sales

#include "moc_SalesPost.cpp"
