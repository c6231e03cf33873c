/*
 * Converts an offer by handing InvoiceConversion three callbacks, one to check the stock, one to
 * write the invoice lines and one to mark the offer, and then running it. The offer's header and
 * lines are read once beforehand, and the callbacks walk the same lines data set through its
 * cursor. Stock is tested twice: roughly per line in the check, then exactly per batch while the
 * lines are written. Failed statements and short stock become exceptions that leave the callback
 * at once.
 */
#include "client/sales/OfferConversion.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/sales/InvoiceConversion.h"
#include "client/stock/lines/SalesLinePricing.h"
#include "client/stock/StockPosting.h"
#include "common/shared/FieldConvert.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "platform/data/DataSet.h"

#include <map>
#include <utility>

namespace norvane::sales {

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be private to this file.
const QString SalesPostKey = QStringLiteral("Sales_Post");

namespace {

const clientui::ScreenTexts &postTexts()
{
    return clientui::ScreenTexts::of(QStringLiteral("Sales_Post"));
}

// A failed statement throws the returned error text, so the callback running it stops before its
// next statement.
void postExec(const QString &sql)
{
    QString error;
    if (!dataaccess::RemoteExecGetError(sql, error))
        throw n47::Exception(error);
}

void openOrThrow(data::DataSet &ds, const QString &provider, const QString &sql)
{
    QString error;
    if (!dataaccess::OpenQueryGetError(ds, provider, sql, error))
        throw n47::Exception(error);
}

// SUM(Qty_in) of the item in the store covers qtyOut beside SUM(Qty_out).
bool checkOfferLineStock(int storeId, const QString &item, Currency qtyOut)
{
    // A line that takes nothing out passes without asking the server.
    if (qtyOut.isZero())
        return true;
    data::DataSet sums;
    openOrThrow(
        sums, QStringLiteral("Check_Stock"),
        postTexts().sql(QStringLiteral("CheckStock"),
                        {{QStringLiteral("storeId"), storeId}, {QStringLiteral("item"), item}}));
    // With 10 in and 4 out, a line of 6 passes (10 >= 6 + 4) and a line of 7 does not; an empty
    // answer counts as no stock. Each line is tested alone, so two lines of one item can both pass
    // here and still be refused together in writeLines.
    return !sums.isEmpty()
           && shared::FieldAsCurr(sums.fieldByName(u"SQTYIN"))
                  >= qtyOut + shared::FieldAsCurr(sums.fieldByName(u"SQTYOUT"));
}

} // namespace

// Walks the rows in their given order and takes as much as each batch has free until the quantity
// is covered. With 3 and 5 free, 6 gives takes of 3 and 3, while 9 gives nullopt. A quantity of
// zero gives an empty list, which is a success and not a refusal. The cursor of rows is moved.
std::optional<QList<BatchTake>> allocateByExpiry(data::DataSet &rows, Currency qtyOut,
                                                 const std::function<Currency(qint32)> &taken)
{
    QList<BatchTake> parts;
    Currency remaining = qtyOut;
    for (rows.first(); !rows.eof() && remaining > Currency(); rows.next()) {
        const qint32 batch = rows.fieldByName(fld::Batch_id)->asInteger();
        const Currency free = shared::FieldAsCurr(rows.fieldByName(fld::Qty_in))
                              - shared::FieldAsCurr(rows.fieldByName(fld::Qty_out)) - taken(batch);
        // A batch at or below zero must be passed over: a negative take would raise remaining
        // instead of lowering it.
        if (free <= Currency())
            continue;
        const Currency take = remaining > free ? free : remaining;
        remaining -= take;
        parts << BatchTake{batch, rows.fieldByName(fld::Exp_date)->asInteger(), take};
    }
    // The rows ran out first; the partial takes are dropped, so the caller gets a full cover or
    // nothing.
    if (remaining > Currency())
        return std::nullopt;
    return parts;
}

int convertOffer(int offerId, const std::function<std::optional<double>(double)> &askBookId)
{
    data::DataSet header;
    data::DataSet lines;
    // A failed read is shown here and answered with 0, before any conversion step has begun.
    try {
        openOrThrow(header, QStringLiteral("SalesPostdb1"),
                    postTexts().sql(QStringLiteral("OfferHeader"),
                                    {{QStringLiteral("offerId"), offerId}}));
        openOrThrow(lines, QStringLiteral("SalesPostdb2"),
                    postTexts().sql(QStringLiteral("OfferLines"),
                                    {{QStringLiteral("Trans_id"), offerId}}));
    } catch (const std::exception &e) {
        n47::ShowError(QString::fromUtf8(e.what()));
        return 0;
    }
    // An offer that is not found, or has no lines, ends quietly with 0.
    if (header.isEmpty() || lines.isEmpty())
        return 0;

    ConversionSource source;
    source.storeId = header.fieldByName(fld::Store_id)->asInteger();
    source.sourceId = offerId;
    source.custId = header.fieldByName(fld::Cust_id)->asInteger();
    source.commId = header.fieldByName(fld::Comm_id)->asInteger();
    source.extraCost = shared::FieldAsCurr(header.fieldByName(fld::Extra_cost));
    source.discA = shared::FieldAsCurr(header.fieldByName(fld::Disc_a));
    source.discB = shared::FieldAsCurr(header.fieldByName(fld::Disc_b));
    const int store = source.storeId;
    // Reads whichever row the lines cursor stands on, so it is right only inside a loop over
    // lines. It answers in main units: 3 of a unit of 12 is 36.
    const auto qtyOut = [&lines] {
        return shared::FieldAsCurr(lines.fieldByName(fld::Qty))
               * shared::FieldAsCurr(lines.fieldByName(fld::Unit_qty));
    };

    InvoiceConversion conversion(postTexts(), source);
    // Set only when the caller gave a function, so an empty argument keeps the conversion's own
    // default.
    if (askBookId)
        conversion.askBookId = askBookId;
    conversion.checks = [&] {
        for (lines.first(); !lines.eof(); lines.next())
            if (!checkOfferLineStock(store, lines.fieldByName(fld::Item_id)->asString(), qtyOut()))
                throw n47::Exception(postTexts().message(ConvMsg::StockShort));
    };
    conversion.writeLines = [&](const ConvertedInvoice &inv) {
        ConvertedLines total;
        QList<stock::StockLine> out;
        // What earlier lines of this invoice took from each batch of an item.
        std::map<std::pair<QString, qint32>, Currency> taken;
        // Counts invoice rows, not offer lines: a first line split over two batches uses rows 1
        // and 2, and the next line starts at 3.
        int rowId = 0;
        for (lines.first(); !lines.eof(); lines.next()) {
            const QString item = lines.fieldByName(fld::Item_id)->asString();
            const Currency unitQty = shared::FieldAsCurr(lines.fieldByName(fld::Unit_qty));
            data::DataSet rows;
            openOrThrow(
                rows, QStringLiteral("RecOuTfrxomStock"),
                postTexts().sql(QStringLiteral("StockRows"), {{QStringLiteral("storeId"), store},
                                                              {QStringLiteral("item"), item}}));
            // Stock is reduced only after the loop, so a second line of the same item reads the
            // same free quantities again. Subtracting taken corrects that: with 10 free and lines
            // of 6 and 5, the second line finds 4 and the conversion is refused.
            const auto parts = allocateByExpiry(rows, qtyOut(), [&](qint32 batch) {
                const auto it = taken.find({item, batch});
                return it == taken.end() ? Currency() : it->second;
            });
            if (!parts)
                throw n47::Exception(postTexts().message(ConvMsg::StockShort));
            const Currency price = shared::FieldAsCurr(lines.fieldByName(fld::Price));
            const Currency discA = shared::FieldAsCurr(lines.fieldByName(fld::Disc_a));
            // VAT after the discount, at the invoice's percent, for an item that carries it.
            SalesLineMoney m{price,
                             discA,
                             shared::FieldAsCurr(lines.fieldByName(fld::Disc_b)),
                             price - discA,
                             {},
                             {},
                             {}};
            // Worked out once per offer line, before the split, so the rows of all its batches
            // carry the same unit cost and tax.
            applyVat(m, stock::ReadItemFacts(item).hasVat, inv.vatPercent);
            const qint16 unit = qint16(lines.fieldByName(fld::Unit_id)->asInteger());
            for (const BatchTake &part : *parts) {
                taken[{item, part.batch}] += part.qty;
                // Back from main units to the line's own unit: a part of 30 at 12 to the unit is
                // 2.5. The test keeps a zero unit quantity out of the division.
                const Currency qty = unitQty > Currency() ? part.qty / unitQty : part.qty;
                postExec(postTexts().sql(
                    QStringLiteral("InsertLine"),
                    {{QStringLiteral("storeId"), store},
                     {QStringLiteral("transId"), inv.transId},
                     {QStringLiteral("date"), inv.date},
                     {QStringLiteral("dateH"), inv.dateH},
                     {QStringLiteral("rowId"), ++rowId},
                     {QStringLiteral("item"), item},
                     {QStringLiteral("unitId"), unit},
                     {QStringLiteral("unitQty"), QVariant::fromValue(unitQty)},
                     {QStringLiteral("qty"), QVariant::fromValue(qty)},
                     {QStringLiteral("qtyOut"), QVariant::fromValue(part.qty)},
                     {QStringLiteral("price"), QVariant::fromValue(price)},
                     {QStringLiteral("cost"), QVariant::fromValue(m.Cost)},
                     {QStringLiteral("discA"), QVariant::fromValue(m.Disc_a)},
                     {QStringLiteral("discB"), QVariant::fromValue(m.Disc_b)},
                     {QStringLiteral("batchId"), part.batch},
                     {QStringLiteral("expDate"), part.expDate},
                     {QStringLiteral("taxAmount"), QVariant::fromValue(m.TaxAmount)},
                     {QStringLiteral("taxPercent"), QVariant::fromValue(m.TaxPercent)}}));
                // The cost belongs to the line's unit, so it is multiplied by qty and not by the
                // main units in part.qty.
                total.itemsCost += qty * m.Cost;
                // The stock side gets the quantity in main units, matching the batch rows it was
                // allocated from.
                out << stock::StockLine{item,    part.batch, part.expDate, unit,
                                        unitQty, part.qty,   Currency(),   inv.date};
            }
        }
        // The stock and the item ledger of the conversion day, in one call.
        stock::RemoveLinesFromStock(store, out);
        return total;
    };
    // Needs the finished invoice's number, which is stored on the offer; the offer's lines are
    // marked before the offer itself.
    conversion.markSource = [offerId](const ConvertedInvoice &inv) {
        postExec(
            postTexts().sql(QStringLiteral("MarkLines"), {{QStringLiteral("offerId"), offerId}}));
        postExec(postTexts().sql(
            QStringLiteral("MarkOffer"),
            {{QStringLiteral("offerId"), offerId}, {QStringLiteral("invoiceId"), inv.transId}}));
    };
    // The callbacks hold references to the local data sets and to store, so the conversion has to
    // run before this function returns.
    return conversion.run();
}

} // namespace norvane::sales
