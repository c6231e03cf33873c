/*
 * Prints one custody receipt through a single routine that both entry points call with their own
 * template id. The routine stops before any query when the right is refused. Otherwise it sets up
 * the store name and a computed line column, opens header and lines for the same store and number,
 * and prints only if that open succeeds.
 */
#include "client/custody/CustodyInPrints.h"

#include "client/foundation/printing/PrintProcedure.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "common/shared/FieldNames.h"
#include "common/shared/Totals.h"
#include "platform/data/Field.h"

namespace norvane::custody {

namespace {

const QString ReportUnit = QStringLiteral("Rep480_CustodyReceivingVoucher");

void printReceipt(qint32 storeId, qint32 transId, const QString &templateId)
{
    printing::PrintProcedure p(ReportUnit, printing::PrintRights::Silent);
    if (!p.allowed())
        return;
    p.addStoreName();
    // A line's value when received, the column the templates total.
    p.addLineField(QStringLiteral("GrossCost"), data::FieldType::Currency, [](data::DataSet &l) {
        // Nothing is stored for this column: it is worked out for each line from its Cost and Qty
        // through the shared line totals.
        return QVariant::fromValue(shared::LineTotalsOf(l.fieldByName(fld::Cost)->asCurrency(), {},
                                                        l.fieldByName(fld::Qty)->asCurrency())
                                       .net);
    });
    const clientui::ScreenTexts &t = clientui::ScreenTexts::of(ReportUnit);
    const clientui::SqlValues values{{QStringLiteral("id"), transId},
                                     {QStringLiteral("store"), storeId}};
    // A receipt belongs to one holder: its lines follow it on the whole key.
    if (p.open(t.sql(QStringLiteral("Header"), values), t.sql(QStringLiteral("Lines"), values),
               QStringLiteral("Store_id;Firm_id;Emp_id;Trans_id")))
        p.print(templateId);
}

} // namespace

void PrintCustodyReceivingVoucher(qint32 storeId, qint32 transId)
{
    printReceipt(storeId, transId, QStringLiteral("480"));
}

void PrintCustodyReceiptMinutes(qint32 storeId, qint32 transId)
{
    printReceipt(storeId, transId, QStringLiteral("480_1"));
}

} // namespace norvane::custody
