/*
 * Reads a booking's header and lines, packs the header into a ConversionSource and lets
 * InvoiceConversion drive the rest through two callbacks: writeLines for the stock and the invoice
 * lines, markSource for the booking itself. Both queries run before the conversion is built, so an
 * unreadable or empty booking ends with 0 before anything is asked or written. Read errors are
 * shown in a box, while a statement refused inside a callback is thrown as n47::Exception. The
 * callbacks use convertBooking()'s local data sets, so they are good only while it is running.
 */
#include "client/sales/BookingConversion.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/sales/InvoiceConversion.h"
#include "client/stock/StockPosting.h"
#include "common/shared/FieldConvert.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/data/DataSet.h"

namespace norvane::sales {

namespace {

namespace post2 {
// The screen key that names the rights and the texts.
const QString ScreenKey = QStringLiteral("Sales_Post2");
} // namespace post2

const clientui::ScreenTexts &post2Texts()
{
    return clientui::ScreenTexts::of(post2::ScreenKey);
}

// Turns a refused statement into an exception, so that writeLines and markSource stop at the first
// failure instead of going on with a half-written invoice.
void post2Exec(const QString &sql)
{
    QString error;
    if (!dataaccess::RemoteExecGetError(sql, error))
        throw n47::Exception(error);
}

// Opens the header first, because the Lines query needs the booking's Store_id besides its id.
// True only with a header and at least one line: a failed query shows its error, while a missing
// booking or one without lines gives false with no box.
bool openBooking(data::DataSet &header, data::DataSet &lines, int bookingId)
{
    QString error;
    if (!dataaccess::OpenQueryGetError(
            header, QStringLiteral("SalesPost2db1"),
            post2Texts().sql(QStringLiteral("BookingHeader"),
                             {{QStringLiteral("bookingId"), bookingId}}),
            error)) {
        n47::ShowError(error);
        return false;
    }
    if (header.isEmpty())
        return false;
    if (!dataaccess::OpenQueryGetError(
            lines, QStringLiteral("SalesPost2db2"),
            post2Texts().sql(
                QStringLiteral("Lines"),
                {{QStringLiteral("Trans_id"), bookingId},
                 {QStringLiteral("Store_id"), header.fieldByName(fld::Store_id)->asInteger()}}),
            error)) {
        n47::ShowError(error);
        return false;
    }
    return !lines.isEmpty();
}

} // namespace

const QString SalesPost2Key = post2::ScreenKey;

int convertBooking(int bookingId, const std::function<std::optional<double>(double)> &askBookId)
{
    data::DataSet header;
    data::DataSet lines;
    if (!openBooking(header, lines, bookingId))
        return 0;

    ConversionSource source;
    source.storeId = header.fieldByName(fld::Store_id)->asInteger();
    source.sourceId = bookingId;
    source.custId = header.fieldByName(fld::Cust_id)->asInteger();
    source.commId = header.fieldByName(fld::Comm_id)->asInteger();
    source.extraCost = shared::FieldAsCurr(header.fieldByName(fld::Extra_cost));
    source.discA = shared::FieldAsCurr(header.fieldByName(fld::Disc_a));
    source.discB = shared::FieldAsCurr(header.fieldByName(fld::Disc_b));
    source.vat = false;
    const int store = source.storeId;

    InvoiceConversion conversion(post2Texts(), source);
    // Maps the shared conversion's messages to their numbers in this screen's own texts; a text
    // renumbered there has to be renumbered here.
    conversion.messageIds = {{ConvMsg::Converted, 1},
                             {ConvMsg::Confirm, 2},
                             {ConvMsg::BookPrompt, 3},
                             {ConvMsg::BookCaption, 4},
                             {ConvMsg::RepeatedBook, 5}};
    // An empty function must not be assigned, or it would replace the conversion's own prompt with
    // something that cannot be called.
    if (askBookId)
        conversion.askBookId = askBookId;
    // The totals and both stock lists start empty on each call and first() rewinds the lines, so
    // the result does not depend on where the data set was left.
    conversion.writeLines = [&](const ConvertedInvoice &inv) {
        ConvertedLines total;
        QList<stock::StockLine> released, removed;
        for (lines.first(); !lines.eof(); lines.next()) {
            const QString item = lines.fieldByName(fld::Item_id)->asString();
            const qint32 batch = lines.fieldByName(fld::Batch_id)->asInteger();
            const qint32 expDate = lines.fieldByName(fld::Exp_date)->asInteger();
            const qint16 unit = qint16(lines.fieldByName(fld::Unit_id)->asInteger());
            const Currency unitQty = shared::FieldAsCurr(lines.fieldByName(fld::Unit_qty));
            const Currency qtyOut = shared::FieldAsCurr(lines.fieldByName(fld::Qty_out));
            // The reservation is released and the same quantity leaves the same batch, both
            // booked to the booking line's month: its ledger keeps what the booking counted out.
            const qint32 booked = lines.fieldByName(fld::Trans_date)->asInteger();
            // Stock moves by Qty_out, while the money below goes by Qty. A line with Qty_out 5
            // puts -5 in released and 5 in removed, with the other values alike, so the two
            // entries have to be changed together.
            released << stock::StockLine{item,    batch,   expDate,    unit,
                                         unitQty, -qtyOut, Currency(), booked};
            removed << stock::StockLine{item,    batch,  expDate,    unit,
                                        unitQty, qtyOut, Currency(), booked};
            const Currency price = shared::FieldAsCurr(lines.fieldByName(fld::Price));
            const Currency discA = shared::FieldAsCurr(lines.fieldByName(fld::Disc_a));
            const Currency qty = shared::FieldAsCurr(lines.fieldByName(fld::Qty));
            post2Exec(post2Texts().sql(
                QStringLiteral("InsertLine"),
                {{QStringLiteral("storeId"), store},
                 {QStringLiteral("transId"), inv.transId},
                 {QStringLiteral("date"), inv.date},
                 {QStringLiteral("dateH"), inv.dateH},
                 {QStringLiteral("rowId"), lines.fieldByName(fld::Row_id)->asInteger()},
                 {QStringLiteral("item"), item},
                 {QStringLiteral("unitId"), unit},
                 {QStringLiteral("unitQty"), QVariant::fromValue(unitQty)},
                 {QStringLiteral("qty"), QVariant::fromValue(qty)},
                 {QStringLiteral("qtyOut"), QVariant::fromValue(qtyOut)},
                 {QStringLiteral("price"), QVariant::fromValue(price)},
                 {QStringLiteral("cost"), QVariant::fromValue(price - discA)},
                 {QStringLiteral("discA"), QVariant::fromValue(discA)},
                 {QStringLiteral("discB"),
                  QVariant::fromValue(shared::FieldAsCurr(lines.fieldByName(fld::Disc_b)))},
                 {QStringLiteral("batchId"), batch},
                 {QStringLiteral("expDate"), expDate}}));
            // Uses the same Price - Disc_a that was stored as the line's cost. With Qty 3, Price
            // 10 and Disc_a 1.50 the line adds 3 * 8.50 = 25.50.
            total.itemsCost += qty * (price - discA);
        }
        // Every release, then every removal, each in one call; a refusal of either throws the
        // server's text and the transaction takes everything back.
        stock::ReserveLines(store, released);
        stock::RemoveLinesFromStock(store, removed);
        return total;
    };
    // Captures plain ids by value; the invoice number comes in through inv.
    conversion.markSource = [bookingId, store](const ConvertedInvoice &inv) {
        post2Exec(post2Texts().sql(QStringLiteral("MarkBooking"),
                                   {{QStringLiteral("invoiceId"), inv.transId},
                                    {QStringLiteral("storeId"), store},
                                    {QStringLiteral("bookingId"), bookingId}}));
    };
    return conversion.run();
}

} // namespace norvane::sales
