/*
 * Prints single documents and lists: vendor and customer cards, drivers, purchase orders and
 * adjustment vouchers. Prints with one data set go through printRows(), while the purchase order
 * drives PrintProcedure itself because it has a header and lines. Either way the right is tested
 * before data is read, and nothing prints if the query fails. registerPartyPrints() connects these
 * functions to the printing hooks and the report browser.
 */
#include "client/reports/parties/PartyPrints.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/printing/PrintProcedure.h"
#include "client/foundation/printing/ReportOutput.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/reports/browser/ReportOpeners.h"
#include "common/shared/FieldNames.h"
#include "common/shared/Totals.h"
#include "platform/data/Field.h"

namespace norvane::reports {

using printing::PrintProcedure;
using printing::PrintRights;

namespace {

using clientui::ScreenTexts;

// One data set under its template name, read on the unit's provider, then the template.
void printRows(const QString &unit, PrintRights rights, const QString &provider,
               const QString &dataSetName, const QString &sql, const QString &templateId)
{
    PrintProcedure p(unit, rights);
    if (!p.allowed())
        return;
    data::DataSet rows;
    if (!dataaccess::OpenQuery(rows, provider, sql))
        return;
    p.rep.bindDataSet(dataSetName, &rows);
    p.print(templateId);
    // rows is declared after p and is therefore destroyed first; unbinding here keeps p.rep from
    // holding a pointer to a data set that is gone.
    p.rep.unbind(dataSetName);
}

const ScreenTexts &texts(const char *unit)
{
    return ScreenTexts::of(QString::fromLatin1(unit));
}

} // namespace

void PrintVendorCard(qint16 vendorId)
{
    const QString unit = QStringLiteral("Rep418_VendorDetails");
    printRows(unit, PrintRights::Refusal, unit, QStringLiteral("dbx"),
              texts("Rep418_VendorDetails")
                  .sql(QStringLiteral("Vendor"), {{QStringLiteral("id"), int(vendorId)}}),
              QStringLiteral("418"));
}

void PrintCustomerCard(Currency custId)
{
    const QString unit = QStringLiteral("Rep438_CustomerDetails");
    // This data set is bound as "db", while the other printRows() callers use "dbx"; the name must
    // be the one template "438" reads.
    printRows(unit, PrintRights::Refusal, unit, QStringLiteral("db"),
              texts("Rep438_CustomerDetails")
                  .sql(QStringLiteral("Customer"),
                       {{QStringLiteral("id"), QVariant::fromValue(custId)}}),
              QStringLiteral("438"));
}

void PrintDriversList()
{
    const QString unit = QStringLiteral("Rep427_DriversList");
    // The drivers list and the voucher pass PrintRights::Silent, the two cards
    // PrintRights::Refusal.
    printRows(unit, PrintRights::Silent, unit, QStringLiteral("dbx"),
              texts("Rep427_DriversList").sql(QStringLiteral("Drivers")), QStringLiteral("427"));
}

void PrintPurchaseOrderDoc(qint32 storeId, qint32 transId)
{
    PrintProcedure p(QStringLiteral("Rep420_PO"), PrintRights::Silent);
    if (!p.allowed())
        return;
    p.addStoreName();
    // Gross is computed for each line from its cost and quantity, with the middle argument left at
    // its default. It is added before open(), as is the store name, so both are in place when the
    // rows are read.
    p.addLineField(QStringLiteral("Gross"), data::FieldType::Currency, [](data::DataSet &l) {
        return QVariant::fromValue(shared::LineTotalsOf(l.fieldByName(fld::Cost)->asCurrency(), {},
                                                        l.fieldByName(fld::Qty)->asCurrency())
                                       .net);
    });
    const ScreenTexts &t = texts("Rep420_PO");
    // Header and lines take the same id and store, which keeps both on the same order.
    const clientui::SqlValues values{{QStringLiteral("id"), transId},
                                     {QStringLiteral("store"), storeId}};
    if (p.open(t.sql(QStringLiteral("Header"), values), t.sql(QStringLiteral("Lines"), values)))
        p.print(QStringLiteral("420"));
}

void PrintAdjustVoucher(qint32 transId, qint16 voucherType)
{
    const QString unit = QStringLiteral("Rep421_AdjustVoucher");
    // The voucher is looked up by number and type together, so one statement and one template
    // serve customer and vendor adjustments.
    printRows(unit, PrintRights::Silent, unit, QStringLiteral("dbx"),
              texts("Rep421_AdjustVoucher")
                  .sql(QStringLiteral("Voucher"), {{QStringLiteral("id"), transId},
                                                   {QStringLiteral("type"), int(voucherType)}}),
              QStringLiteral("421"));
}

void registerPartyPrints()
{
    printing::registerPrintVendorDetails(PrintVendorCard);
    printing::registerPrintCustomerDetails(PrintCustomerCard);
    printing::registerPrintRep427(PrintDriversList);
    printing::registerPrintPurchaseOrder(PrintPurchaseOrderDoc);
    // The hook passes only an id, so the lambda supplies the type; the vendor hook below does the
    // same with VendorAdjustment.
    printing::registerPrintAdjustmentVoucher(
        [](qint32 id) { PrintAdjustVoucher(id, CustomerAdjustment); });
    printing::registerPrintVendorAdjustVoucher(
        [](qint32 id) { PrintAdjustVoucher(id, VendorAdjustment); });
    // The browser prints the drivers list at once and keeps no screen in its tab.
    registerReportOpener(QStringLiteral("PrintRep427"), [](QWidget *) { PrintDriversList(); });
}

} // namespace norvane::reports
