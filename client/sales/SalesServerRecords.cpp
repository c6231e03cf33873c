/*
 * Carries a sales document between the screen's data sets and the stock service. The header and
 * the current line are copied field by field into plain records, so both data sets must stand on
 * the record to be sent. A line save builds its record, makes the service call, and hands the
 * answered row number to SalesPosting. The totals it returns have the form that takeSalesTotals
 * writes back into the header.
 */
#include "client/sales/SalesServerRecords.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/frames/document/DocModel.h"
#include "client/sales/SalesPosting.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "platform/data/DataSet.h"

namespace norvane::sales {

namespace {

Currency money(const data::DataSet &ds, const char16_t *name)
{
    return ds.fieldByName(QString::fromUtf16(name))->asCurrency();
}

qint32 whole(const data::DataSet &ds, const char16_t *name)
{
    return ds.fieldByName(QString::fromUtf16(name))->asInteger();
}

} // namespace

remote::SalesHeader salesHeaderOf(const data::DataSet &h, qint16 type, Currency bookId,
                                  Currency amount)
{
    remote::SalesHeader header;
    // The field is read as 32 bits and narrowed, so store numbers must fit in 16 bits.
    header.store = qint16(whole(h, u"Store_id"));
    header.type = type;
    header.transId = whole(h, u"Trans_id");
    header.bookId = bookId;
    header.date = whole(h, u"Trans_date");
    header.dateH = whole(h, u"Trans_dateH");
    header.custId = whole(h, u"Cust_id");
    header.commId = whole(h, u"Comm_id");
    header.driverId = whole(h, u"Driver_id");
    header.remarks = h.fieldByName(fld::Remarks)->asString();
    header.discA = money(h, u"Disc_a");
    header.discB = money(h, u"Disc_b");
    header.extraCost = money(h, u"Extra_cost");
    header.amount = amount;
    return header;
}

remote::SalesLine salesLineOf(const frames::document::DocModel &doc, qint16 type)
{
    const data::DataSet &l = doc.db2;
    remote::SalesLine line;
    // Store and document number come from the header side, not from the line's own fields, so a
    // line is sent under the document that is open.
    line.store = qint16(whole(doc.db1, u"Store_id"));
    line.type = type;
    line.transId = doc.currentTransId();
    // Row 0 stands for a line not stored yet; saveSalesLineBy relies on this to tell an added line
    // from an edited one.
    line.row = whole(l, u"Row_id");
    line.item = l.fieldByName(fld::Item_id)->asString();
    line.batch = whole(l, u"Batch_id");
    line.expDate = whole(l, u"Exp_date");
    line.unit = qint16(whole(l, u"Unit_id"));
    line.unitQty = money(l, u"Unit_qty");
    line.qty = money(l, u"Qty");
    line.bonusQty = money(l, u"Bonus_Qty");
    line.price = money(l, u"Price");
    line.discA = money(l, u"Disc_a");
    line.discB = money(l, u"Disc_b");
    line.cost = money(l, u"Cost");
    line.taxPercent = money(l, u"TaxPercent");
    line.taxAmount = money(l, u"TaxAmount");
    // Looked up with findField because a line set may lack this column; the record's serials then
    // keep their initial value.
    if (const data::Field *serials = l.findField(QStringLiteral("SerialN0")))
        line.serials = serials->asString();
    return line;
}

SalesTotals saveSalesLineBy(frames::document::DocModel &doc, qint16 type, SalesLineCall call)
{
    const remote::SalesLine line = salesLineOf(doc, type);
    qint32 row = 0;
    SalesTotals totals;
    auto &stockService = access::StockClient();
    // The call is a member pointer, so one body serves every service method of this signature. The
    // line travels as a batch of one, and a refusal raises before the screen's line is touched.
    if (!(stockService.*call)(remote::WriteRecords<remote::SalesLine>({line}), row, totals.items,
                              totals.discA, totals.discB, totals.tax, totals.net))
        n47::RaiseError(stockService.ErrorMessage());
    // Whether the line was added is judged by the record built before the call: with line.row 0
    // and an answered row of 4, the line counts as added and takes number 4.
    SalesPosting::takeStoredLine(doc, row, line.row == 0);
    return totals;
}

void takeSalesTotals(data::DataSet &h, const SalesTotals &totals, qint32 userId)
{
    // A one-record set with the header's field names carries the values, since refreshRecord takes
    // a data set. Its fields must be defined before createDataSet, and the record posted before
    // the header reads it.
    data::DataSet answer;
    for (const char *name : {"Items_cost", "Disc_a", "Disc_b", "TaxAmount", "Net_cost"})
        answer.addField(data::FieldType::Currency, QString::fromLatin1(name));
    answer.addField(data::FieldType::Int32, QStringLiteral("User_id"));
    answer.createDataSet();
    answer.append();
    answer.fieldByName(u"Items_cost")->setAsCurrency(totals.items);
    answer.fieldByName(u"Disc_a")->setAsCurrency(totals.discA);
    answer.fieldByName(u"Disc_b")->setAsCurrency(totals.discB);
    answer.fieldByName(u"TaxAmount")->setAsCurrency(totals.tax);
    answer.fieldByName(u"Net_cost")->setAsCurrency(totals.net);
    answer.fieldByName(u"User_id")->setAsInteger(userId);
    answer.post();
    h.refreshRecord(answer);
}

} // namespace norvane::sales
