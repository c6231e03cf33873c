/*
 * Prints sales invoices, sales returns and point-of-sale returns, or opens them in the designer.
 * Apart from DesignRep422, which loads a bare template, an entry point checks the open right, adds
 * calculated header fields, opens header and lines, loads a template, fills its variables and then
 * outputs it. Sales invoices go through prepareSalesInvoice; both kinds of return go through
 * printReturn, which takes a callback that finds the invoice given back. The PrintProcedure holds
 * the report and both data sets, so it must live until the output ends. registerInvoicePrints
 * connects the entry points to the hooks.
 */
#include "client/reports/invoices/InvoicePrints.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/pictures/ListImage.h"
#include "client/foundation/printing/DocumentQr.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/printing/PrintProcedure.h"
#include "client/foundation/printing/ReportOutput.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/reports/browser/ReportOpeners.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/AmountText.h"
#include "common/shared/Criteria.h"
#include "common/shared/DateFormats.h"
#include "common/shared/FieldNames.h"
#include "common/shared/Totals.h"
#include "library/components/core/BiDi.h"
#include "library/components/dates/IntDates.h"
#include "platform/core/Clock.h"
#include "platform/data/Field.h"
#include "platform/data/FieldValues.h"

namespace norvane::reports {

using printing::DesignPrepared;
using printing::OutputReport;
using printing::PrintProcedure;
using printing::PrintRights;

namespace {

using clientui::ScreenTexts;

// Each name serves twice: as the unit whose open right PrintProcedure checks and as the key under
// which ScreenTexts keeps the unit's "Header" and "Lines" queries. A changed name has to match in
// both places.
const QString kSalesInvoice = QStringLiteral("Rep422_SalesInvoice");
const QString kSalesReturn = QStringLiteral("Rep450_ReturnInvoice");
const QString kPOSReturn = QStringLiteral("Rep451_ReturnPOSInvoice");

// Looks up one name for a printed field. A result of "0" becomes an empty text, so the template
// shows a blank instead of a zero where a name belongs.
QString lookupText(const QString &table, const QString &field, const QString &criteria)
{
    const QString text = dataaccess::RemoteDLookup(table, field, criteria);
    return text == u"0" ? QString() : text;
}

// The header's names: its store's (in the interface language, or always the Arabic one), the
// area of its customer, and the payment's, which the templates may show and nothing fills.
void addHeaderNames(PrintProcedure &p, bool storeInInterfaceLanguage, bool paymentName)
{
    // With storeInInterfaceLanguage false the name comes from Store_name whatever the interface;
    // with it true, a right-to-left interface reads Store_name and any other reads Store_nameE.
    // The flag is captured by value because the callback is kept in the procedure and outlives
    // this call.
    p.addHeaderField(QStringLiteral("StoreName"), data::FieldType::String, 100,
                     [storeInInterfaceLanguage](data::DataSet &header) {
                         const int store = intOf(header, fld::Store_id);
                         // Store 0 means there is nothing to look up, so the query is skipped.
                         if (store == 0)
                             return QString();
                         return lookupText(QStringLiteral("Stores"),
                                           !storeInInterfaceLanguage || n47::IsRightToLeft()
                                               ? QStringLiteral("Store_name")
                                               : QStringLiteral("Store_nameE"),
                                           QStringLiteral("Store_id = ") + QString::number(store));
                     });
    // A document without a customer has no area.
    p.addHeaderField(QStringLiteral("AreaName"), data::FieldType::String, 100,
                     [](data::DataSet &header) {
                         const int area = intOf(header, u"Area_id");
                         if (intOf(header, fld::Cust_id) == 0 || area == 0)
                             return QString();
                         return lookupText(QStringLiteral("Areas"), QStringLiteral("Area_name"),
                                           QStringLiteral("Area_id = ") + QString::number(area));
                     });
    if (paymentName)
        p.addHeaderField(QStringLiteral("Payment_name"), data::FieldType::String, 50,
                         [](data::DataSet &) { return QVariant(); });
}

// Opens the document's header and lines by the unit's texts.
bool openDocument(PrintProcedure &p, const QString &unit, qint32 storeId, qint32 transId,
                  const QString &linkFields)
{
    const ScreenTexts &t = ScreenTexts::of(unit);
    // Both queries receive the same two values, so the header and the lines are chosen by the same
    // store and number. The names "id" and "store" must match the parameters in the unit's texts.
    const clientui::SqlValues values{{QStringLiteral("id"), transId},
                                     {QStringLiteral("store"), storeId}};
    return p.open(t.sql(QStringLiteral("Header"), values), t.sql(QStringLiteral("Lines"), values),
                  linkFields);
}

// The current time as the settings show times.
QString timeNow()
{
    return shared::TimeIntToStr(n47::TimeToInt(clock::now().time()));
}

// The document's date and the time of printing.
void setPrintDate(report::Report &rep, const data::DataSet &header)
{
    rep.setVariableText(QStringLiteral("PrintDate"),
                        shared::DateIntToText(intOf(header, fld::Trans_date)) + u' ' + timeNow());
}

// The firm's VAT number stays a text: read as a number it would lose its leading zeros.
void setVatNo(report::Report &rep)
{
    rep.setVariableText(QStringLiteral("VatNo"), shared::SetupData().VatNumber);
}

// The header's total, rounded as totals are, in words with the riyal's names.
void setWords(report::Report &rep, const data::DataSet &header)
{
    // One flag picks both the leading word and the language of the amount, so the two cannot
    // differ.
    const bool arabic = n47::IsRightToLeft();
    shared::TCurrency riyal;
    shared::SetSaudiCurrency(riyal);
    const data::Field *net = header.fieldByName(fld::Net_cost);
    // A header without a Net_cost field gives a zero amount rather than a null pointer access.
    const Currency amount = shared::RoundTotal(net ? net->asCurrency() : Currency());
    rep.setVariableText(QStringLiteral("_Words"),
                        (arabic ? QStringLiteral("فقط") : QStringLiteral("ONLY")) + u' '
                            + shared::AmountInWords(amount, arabic, riyal));
}

// Every QR object draws the document's e-invoice payload.
void drawQr(report::Report &rep, const QString &payload)
{
    // The handler runs later, while the report is being output, so it keeps its own copy of the
    // payload.
    rep.onBeforePrint = [payload](report::ReportObject &o) {
        if (o.kind == report::ObjectKind::QRCode)
            o.text = payload;
    };
}

// The invoice a return gives back: its header row's criteria on its two tables.
struct ReturnedInvoice {
    QString headerTable;
    QString linesTable;
    // The same text filters the header table and the lines table, so it may name only columns that
    // both of them have.
    QString criteria;
};

// An amount of the returned invoice's header; 0 when there is no such invoice.
QString amountOf(const ReturnedInvoice &inv, const QString &field)
{
    return Currency::fromString(dataaccess::RemoteDLookup(inv.headerTable, field, inv.criteria))
        .toString();
}

// Fills the variables that show the original invoice beside its return. The figures are read from
// the stored invoice by its criteria, not worked out from the return's own lines.
void setReturnedInvoice(report::Report &rep, const ReturnedInvoice &inv)
{
    rep.setVariableText(
        QStringLiteral("InvDate"),
        shared::DateIntToText(
            dataaccess::RemoteDLookup(inv.headerTable, QStringLiteral("Trans_date"), inv.criteria)
                .toInt()));
    rep.setVariable(QStringLiteral("invTaxAmount"), amountOf(inv, QStringLiteral("TaxAmount")));
    rep.setVariable(QStringLiteral("invExtracost"), amountOf(inv, QStringLiteral("Extra_cost")));
    rep.setVariable(QStringLiteral("invDisc_a"), amountOf(inv, QStringLiteral("Disc_a")));
    // The total is summed from the lines: price 10 with discount 2 and quantity 3 adds (10 - 2) *
    // 3 = 24. COALESCE matters because a null discount would make the whole product null, and SUM
    // would then leave that line out.
    rep.setVariable(QStringLiteral("invtotal"),
                    dataaccess::RemoteDSum(inv.linesTable,
                                           QStringLiteral("(Price - COALESCE(Disc_a, 0)) * Qty"),
                                           inv.criteria)
                        .toString());
    rep.setVariable(QStringLiteral("invNet_cost"), amountOf(inv, QStringLiteral("Net_cost")));
}

// The sales invoice prepared for printing or the designer; false when it was refused, not
// found or its template missing (after the message).
bool prepareSalesInvoice(PrintProcedure &p, access::TList_Image &pictures, qint32 storeId,
                         qint32 transId, bool simple, bool withPrintDate)
{
    // The right is checked before any query runs or any template is loaded.
    if (!p.allowed())
        return false;
    // The calculated fields are added before openDocument, so the data sets have them from the
    // moment they open.
    addHeaderNames(p, true, true);
    // The item's code and its two names, a line each.
    p.addLineField(QStringLiteral("ItemNameCalc"), data::FieldType::String, [](data::DataSet &l) {
        return QVariant(l.fieldByName(fld::Item_id)->asString() + QStringLiteral("\r\n")
                        + l.fieldByName(u"ItemNameA")->asString() + QStringLiteral("\r\n")
                        + l.fieldByName(u"ItemNameE")->asString());
    });
    if (!openDocument(p, kSalesInvoice, storeId, transId, QStringLiteral("Trans_id")))
        return false;
    // The simple invoice has a template of the same number in its own folder; the queries and
    // variables are the same for both.
    if (!printing::LoadReport(
            p.rep, simple ? QStringLiteral("SimpleInvoices\\422") : QStringLiteral("422"), -1))
        return false;
    setVatNo(p.rep);
    if (withPrintDate)
        setPrintDate(p.rep, p.db1);
    // The payload is made once here and not for each QR object. 7 is the trans_type by which this
    // file selects sales invoices.
    const QString payload = printing::DocumentQrText(storeId, transId, 7, false, simple);
    setWords(p.rep, p.db1);
    // The payload is copied, but p and pictures are held by reference and used while pages are
    // built. Both must therefore belong to the caller and stay alive until its output call
    // returns; making either one local here would leave the handler with a dangling reference.
    p.rep.onBeforePrint = [payload, &p, &pictures](report::ReportObject &o) {
        if (o.kind == report::ObjectKind::QRCode)
            o.text = payload;
        else if (o.kind == report::ObjectKind::Picture && !o.description.isEmpty())
            pictures.LaodRepImages(p.db2, QStringLiteral("Items"), o, QStringLiteral("Item_ID"));
    };
    return true;
}

// A return of either kind: its rights, header and lines, template, the returned invoice's
// figures, its QR code, then the output.
struct ReturnPrint {
    QString unit;
    PrintRights rights;
    QString templateId;
    // The fields that tie the lines to their header, separated by semicolons.
    QString linkFields;
    // This flag and the next one go only to the QR payload. The template has already been chosen
    // in templateId, so changing them does not change the layout.
    bool pos;
    bool simple;
};

// The callback receives the opened header because a point-of-sale return finds its invoice through
// fields of that row. It can therefore run only after openDocument has succeeded.
void printReturn(const ReturnPrint &r, qint32 storeId, qint32 transId, bool design,
                 const std::function<ReturnedInvoice(const data::DataSet &header)> &returned)
{
    PrintProcedure p(r.unit, r.rights);
    if (!p.allowed())
        return;
    // Returns show the store's Arabic name in either interface language and get no Payment_name
    // field.
    addHeaderNames(p, false, false);
    if (!openDocument(p, r.unit, storeId, transId, r.linkFields))
        return;
    if (!printing::LoadReport(p.rep, r.templateId, -1))
        return;
    setVatNo(p.rep);
    setPrintDate(p.rep, p.db1);
    setReturnedInvoice(p.rep, returned(p.db1));
    drawQr(p.rep, printing::DocumentQrText(storeId, transId, 8, r.pos, r.simple));
    // Either way the report already carries this return's data and variables; the flag decides
    // only where it goes.
    if (design)
        DesignPrepared(p.rep);
    else
        OutputReport(p.rep, false);
}

} // namespace

void PrintSalesInvoiceDoc(qint32 storeId, qint32 transId, bool simple)
{
    PrintProcedure p(kSalesInvoice, PrintRights::Refusal);
    // Declared here and not inside prepareSalesInvoice, because the report's handler still loads
    // images from it during OutputReport.
    access::TList_Image pictures;
    if (prepareSalesInvoice(p, pictures, storeId, transId, simple, true))
        OutputReport(p.rep, false);
}

void DesignSalesInvoiceDoc(qint32 storeId, qint32 transId, bool simple)
{
    // Number 0 asks for a sample document: the highest sales invoice number is taken, then the
    // store recorded for that number. The storeId passed in is overwritten in this case, and both
    // values are used as given in any other.
    if (transId == 0) {
        transId = dataaccess::RemoteDMax(QStringLiteral("trans_a"), QStringLiteral("trans_ID"),
                                         QStringLiteral("trans_type=7"))
                      .toInt();
        storeId =
            dataaccess::RemoteDLookup(QStringLiteral("trans_a"), QStringLiteral("store_ID"),
                                      QStringLiteral("trans_Id=%1 and trans_type=7").arg(transId))
                .toInt();
    }
    PrintProcedure p(kSalesInvoice, PrintRights::Refusal);
    access::TList_Image pictures;
    // The last argument is false, so PrintDate is not set for the designer.
    if (prepareSalesInvoice(p, pictures, storeId, transId, simple, false))
        DesignPrepared(p.rep);
}

// Opens the standard template alone, with no header, lines or variables, so the layout can be
// edited without choosing an invoice.
void DesignRep422()
{
    PrintProcedure p(kSalesInvoice, PrintRights::Refusal);
    if (p.allowed() && printing::LoadReport(p.rep, QStringLiteral("422"), -1))
        OutputReport(p.rep, true);
}

// The caller names the returned invoice by invoiceId; the return's own header is not consulted,
// which is why the callback ignores its argument.
void PrintSalesReturnDoc(qint32 storeId, qint32 transId, bool design, bool simple,
                         qint32 invoiceId)
{
    const ReturnPrint r{kSalesReturn,
                        PrintRights::Silent,
                        simple ? QStringLiteral("SimpleInvoices\\450") : QStringLiteral("450"),
                        QStringLiteral("Store_id;Trans_id"),
                        false,
                        simple};
    printReturn(r, storeId, transId, design, [invoiceId](const data::DataSet &) {
        return ReturnedInvoice{QStringLiteral("Trans_a"), QStringLiteral("Trans_b"),
                               shared::TransCriteria(7, invoiceId)};
    });
}

// Point-of-sale returns tie their lines by cashier and number and look for the sale in the
// Trans_pos tables. The simple flag is fixed to true for the QR payload, while the template is
// always "451".
void PrintPOSReturnDoc(qint32 storeId, qint32 transId, bool design, qint32 invoiceId)
{
    const ReturnPrint r{kPOSReturn,
                        PrintRights::Refusal,
                        QStringLiteral("451"),
                        QStringLiteral("Cashier_id;Trans_id"),
                        true,
                        true};
    printReturn(r, storeId, transId, design, [invoiceId](const data::DataSet &header) {
        // A sale's number repeats at every station: the return's own link names the one it
        // gives back; a return without one is read by the number alone.
        const int linked = intOf(header, fld::Rej_Trans_id);
        // This criteria stands only when the return has no link. With a link to store 2, cashier 3
        // and number 15 it is replaced by ((Store_id=2) And (Cashier_id=3) And (Trans_type=7) And
        // (Trans_id=15)), and invoiceId is not used.
        QString criteria = shared::TransCriteria(7, invoiceId);
        if (linked != 0)
            criteria = QStringLiteral("((Store_id=%1) And (Cashier_id=%2) And (Trans_type=7)"
                                      " And (Trans_id=%3))")
                           .arg(intOf(header, fld::Rej_Store_id))
                           .arg(intOf(header, fld::Rej_Cashier_id))
                           .arg(linked);
        return ReturnedInvoice{QStringLiteral("Trans_pos_a"), QStringLiteral("Trans_pos_b"),
                               criteria};
    });
}

void registerInvoicePrints()
{
    // The screens reach these functions only through the hooks, so this has to run before the
    // first of them prints.
    printing::registerPrintSalesInvoice(PrintSalesInvoiceDoc);
    printing::registerDesignSalesInvoice(DesignSalesInvoiceDoc);
    printing::registerPrintSalesReturnInvoice(PrintSalesReturnDoc);
    printing::registerPrintPOSReturnInvoice(PrintPOSReturnDoc);
    // The browser opens the designer at once and keeps no screen in its tab.
    registerReportOpener(QStringLiteral("DesignRep422"), [](QWidget *) { DesignRep422(); });
}

} // namespace norvane::reports
