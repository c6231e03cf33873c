/*
 * Sets up the same generic conversion list for bookings, with queries, columns and a conversion of
 * their own. Moving through the bookings feeds the current one to lineValues, which selects the
 * lines below, and converting passes its number on to convertBooking together with the list's way
 * of asking for a book number. Unlike the offers list, it shows batches and expiry dates, and it
 * leaves converting on a double-click unset.
 */
#include "client/sales/SalesPost2.h"

#include "client/sales/BookingConversion.h"
#include "common/shared/FieldNames.h"
#include "platform/data/DataSet.h"

namespace norvane::sales {

namespace {

frames::document::ConversionListType salesPost2Type()
{
    frames::document::ConversionListType t;
    t.objectName = QStringLiteral("SalesPost2");
    t.screenKey = SalesPost2Key;
    t.listProvider = QStringLiteral("SalesPost2db1");
    t.linesProvider = QStringLiteral("SalesPost2db2");
    t.listSql = QStringLiteral("Bookings");
    t.linesSql = QStringLiteral("Lines");
    t.listColumns = {{"Trans_id", "Trans_id", "رقم الحجز", "Book no.", 90},
                     {"Trans_date", "Trans_date", "التاريخ", "Date", 90},
                     {"Cust_nameE", "Cust_name", "العميل", "Customer", 300}};
    t.lineColumns = {{"Item_id", "Item_id", "رقم الصنف", "Item code", 80},
                     {"Batch_id", "Batch_id", "رقم الشحنة", "Batch no.", 70},
                     {"Exp_date", "Exp_date", "تاريخ الصلاحية", "Exp. date", 80},
                     {"Unit_id", "Unit_id", "الوحدة", "Unit", 50},
                     {"Qty", "Qty", "الكمية", "Qty", 60},
                     {"Qty_out", "Qty_out", "الكمية بالوحدة الصغرى", "Qty (main unit)", 120},
                     {"Price", "Price", "السعر", "Price", 60},
                     {"Disc_a", "Disc_a", "الخصم", "Disc.A", 60}};
    t.listDates = {QStringLiteral("Trans_date")};
    t.lineDates = {QStringLiteral("Exp_date")};
    // A booking's lines are those of its number in its store.
    t.lineValues = [](const data::DataSet *bookings) -> clientui::SqlValues {
        // Both values are needed because a booking's number is tied to its store: booking 7 of
        // store 2 asks for Trans_id 7 and Store_id 2. With no data set both are 0.
        return {{QStringLiteral("Trans_id"),
                 bookings ? bookings->fieldByName(fld::Trans_id)->asInteger() : 0},
                {QStringLiteral("Store_id"),
                 bookings ? bookings->fieldByName(fld::Store_id)->asInteger() : 0}};
    };
    t.convert = [](int bookingId, const frames::document::BookIdQuestion &askBookId) {
        return convertBooking(bookingId, askBookId);
    };
    return t;
}

} // namespace

TSalesPost2::TSalesPost2(QWidget *parent)
    : frames::document::TConversionList(salesPost2Type(), parent)
{}

void registerSalesPost2()
{
    // The command name and the screen key must stay distinct from those of the offers list, since
    // both lists go through the same registration.
    frames::document::registerConversionList(
        QStringLiteral("SalesPost2"), SalesPost2Key, QStringLiteral("Sales Post(Booking)"),
        QStringLiteral("تحويل حجوزات الاصناف لفواتير مبيعات"), [] { return new TSalesPost2; });
}

} // namespace norvane::sales

#include "moc_SalesPost2.cpp"
