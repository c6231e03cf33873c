/*
 * Prints stock, purchase, sales and money documents, each from a function registered on the print
 * hooks. The usual path is to make a PrintProcedure, stop unless allowed(), declare the calculated
 * fields or the header's template name, open the header with or without lines, and print by
 * template id. Helpers cover the shared shapes: store vouchers, money vouchers and one-row cards.
 * The statements come from text units, and some field functions capture local variables by
 * reference, so what they use must stay in place until printing has finished.
 */
#include "client/reports/documents/DocumentPrints.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/pictures/ListImage.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/printing/PrintProcedure.h"
#include "client/foundation/printing/ReportOutput.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/AmountText.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "platform/data/Field.h"
#include "platform/data/FieldValues.h"

#include <QHash>

namespace norvane::reports {

using printing::DesignPrepared;
using printing::OutputReport;
using printing::PrintProcedure;
using printing::PrintRights;

namespace {

using clientui::ScreenTexts;
using clientui::SqlFragment;
using clientui::SqlValues;

const ScreenTexts &texts(const char *unit)
{
    return ScreenTexts::of(QString::fromLatin1(unit));
}

// Names the values as the statements do: the document number is "id" and its store is "store".
SqlValues document(qint32 storeId, qint32 transId)
{
    return {{QStringLiteral("id"), transId}, {QStringLiteral("store"), storeId}};
}

// The Arabic or the English column by the interface's direction.
QVariant inLanguage(data::DataSet &ds, const char *arabic, const char *english)
{
    return ds.fieldByName(QString::fromLatin1(n47::IsRightToLeft() ? arabic : english))
        ->asString();
}

// Reads the header and its lines by the unit's texts "Header" and "Lines" (the lines' values
// those of the header unless given).
bool openDocument(PrintProcedure &p, const ScreenTexts &t, const SqlValues &values,
                  const QString &linkFields = QStringLiteral("Trans_id"),
                  const SqlValues &lineValues = {})
{
    // An empty lineValues means the lines take the header's values, so a caller fills it only when
    // the two statements need different ones.
    return p.open(t.sql(QStringLiteral("Header"), values),
                  t.sql(QStringLiteral("Lines"), lineValues.isEmpty() ? values : lineValues),
                  linkFields);
}

// A stock voucher of a store: its header with the store's name, its lines, its template.
void printStoreVoucher(const char *unit, PrintRights rights, const QString &templateId,
                       qint32 storeId, qint32 transId)
{
    PrintProcedure p(QString::fromLatin1(unit), rights);
    if (!p.allowed())
        return;
    // The store's name is declared before the data is opened, as are the added fields of the other
    // documents.
    p.addStoreName();
    if (openDocument(p, texts(unit), document(storeId, transId)))
        p.print(templateId);
}

// One money voucher under the template name "dbx" or "db".
bool openVoucher(PrintProcedure &p, const char *textsUnit, const QString &headerName,
                 qint32 transId, int transType)
{
    // The right is checked here, so callers go straight to openVoucher(); false can mean no right
    // or a failed open.
    if (!p.allowed())
        return false;
    // The header's name has to match the one the template reads, "db" or "dbx".
    p.nameHeader(headerName);
    // The type is passed along with the number, and no lines statement follows, since a voucher is
    // a header alone.
    return p.open(
        texts(textsUnit).sql(QStringLiteral("Voucher"), {{QStringLiteral("id"), transId},
                                                         {QStringLiteral("type"), transType}}));
}

// The sign-off captions of the settings and "ONLY" with the amount in words.
void setVoucherWords(report::Report &rep, const std::array<QString, 5> &captions,
                     const QString &only, Currency amount)
{
    // The template's names count from 1: captions.at(0) goes into Audit_1 and captions.at(4) into
    // Audit_5.
    for (int i = 0; i < 5; ++i)
        rep.setVariableText(QStringLiteral("Audit_") + QString::number(i + 1), captions.at(i));
    const QString words = n47::IsRightToLeft() ? shared::AmountToArabicWords(amount)
                                               : shared::AmountToEnglishWords(amount);
    rep.setVariableText(QStringLiteral("_Words"), only + u' ' + words);
}

// The unit name serves both for the rights and for the texts; the voucher type tells the deposit
// from the draw.
void printCashVoucher(const char *unit, int transType, const QString &templateId, qint32 transId)
{
    PrintProcedure p(QString::fromLatin1(unit), PrintRights::Refusal);
    if (openVoucher(p, unit, QStringLiteral("db"), transId, transType))
        p.print(templateId);
}

// A card of one row under its template name.
void printCard(const char *unit, PrintRights rights, const QString &templateName,
               const QString &sqlName, qint32 id, const QString &templateId)
{
    PrintProcedure p(QString::fromLatin1(unit), rights);
    if (!p.allowed())
        return;
    p.nameHeader(templateName);
    if (p.open(texts(unit).sql(sqlName, {{QStringLiteral("id"), id}})))
        p.print(templateId);
}

} // namespace

// Uses PrintRights::Silent where the outlay voucher uses PrintRights::Refusal; otherwise the two
// differ only in unit and template.
void PrintReceivingVoucherDoc(qint32 storeId, qint32 transId)
{
    printStoreVoucher("Rep409_ReceivingVoucher", PrintRights::Silent, QStringLiteral("409"),
                      storeId, transId);
}

void PrintOutlayVoucherDoc(qint32 storeId, qint32 transId)
{
    printStoreVoucher("Rep410_OutlayVoucher", PrintRights::Refusal, QStringLiteral("410"), storeId,
                      transId);
}

// Takes no store: the number alone selects the header, so one print can cover the adjustments of
// several stores.
void PrintStockAdjustVoucherDoc(qint32 transId)
{
    const char *unit = "Rep412_StockAdjustVoucher";
    PrintProcedure p(QString::fromLatin1(unit), PrintRights::Refusal);
    if (!p.allowed())
        return;
    const ScreenTexts &t = texts(unit);
    // The stocktaking sheet this adjustment was adapted from; null for a hand-made one.
    p.addHeaderField(
        QStringLiteral("Serial_id"), data::FieldType::Int32, 0, [&t](data::DataSet &h) {
            const qint64 id = intOf(h, fld::Trans_id);
            const qint64 store = intOf(h, u"Store_Id");
            const qint64 type = intOf(h, fld::Trans_type);
            // All three keys are needed for the lookup; if one is missing or zero, the field is
            // null and no query is sent.
            if (id <= 0 || store <= 0 || type <= 0)
                return QVariant();
            const QString sheet = dataaccess::RemoteDLookup(
                QStringLiteral("Stock_a"), QStringLiteral("Trans_Id"),
                t.sql(QStringLiteral("SheetOfAdjustment"), {{QStringLiteral("store"), store},
                                                            {QStringLiteral("type"), type},
                                                            {QStringLiteral("id"), id}}));
            // The lookup answers with a text: "57" gives 57, while "0", an empty text or one that
            // is no number gives null.
            return sheet.toInt() > 0 ? QVariant(sheet.toInt()) : QVariant();
        });
    // Each store's adjustment of the number keeps its own lines.
    if (openDocument(p, t, {{QStringLiteral("id"), transId}}, QStringLiteral("Store_id;Trans_id")))
        p.print(QStringLiteral("412"));
}

// The filter and the order apply to the lines only; the header is read by number and store alone.
// Both are SQL text in the terms of the lines statement.
void PrintStocktakingVoucherDoc(qint32 storeId, qint32 transId, const SqlFragment &where,
                                const SqlFragment &order)
{
    const char *unit = "Rep415_StocktakingVoucher";
    PrintProcedure p(QString::fromLatin1(unit), PrintRights::Refusal);
    if (!p.allowed())
        return;
    p.addStoreName();
    SqlValues lines = document(storeId, transId);
    // The filter follows a condition already in the statement, hence the " And ". "Stock_b.Item_id
    // = 5" becomes " And Stock_b.Item_id = 5", and a blank filter adds nothing.
    lines.append(
        {QStringLiteral("where"),
         QVariant::fromValue(SqlFragment{
             where.text.trimmed().isEmpty() ? QString() : QStringLiteral(" And ") + where.text})});
    // A blank order falls back to the three columns named here, so the statement's ordering is not
    // left empty.
    lines.append({QStringLiteral("order"),
                  QVariant::fromValue(SqlFragment{order.text.trimmed().isEmpty() ? QStringLiteral(
                                                      "Stock_b.Item_id, Stock_b.Batch_id,"
                                                      " Stock_b.Exp_date")
                                                                                 : order.text})});
    if (openDocument(p, texts(unit), document(storeId, transId), QStringLiteral("Trans_id"),
                     lines))
        p.print(QStringLiteral("415"));
}

void PrintPurchaseInvoiceDoc(qint32 storeId, qint32 transId)
{
    const ScreenTexts &t = texts("Rep437_PInvoice");
    PrintProcedure p(QStringLiteral("Rep37_PInvoice"), PrintRights::Refusal,
                     QStringLiteral("Rep437_PInvoice"));
    if (!p.allowed())
        return;
    // The vendor list the header's vendor fields are looked up in.
    data::DataSet vendorList;
    // Read once up front, so the three vendor fields need no query of their own. The field
    // functions refer to this map, so it must stay alive until p.print() has returned.
    QHash<qint64, QStringList> vendors;
    // If the query fails, the map stays empty and the vendor fields are null; the invoice goes on
    // without them.
    if (dataaccess::OpenQuery(vendorList, QStringLiteral("Rep37_PInvoiceQ1"),
                              t.sql(QStringLiteral("Vendors"))))
        for (vendorList.first(); !vendorList.eof(); vendorList.next())
            vendors.insert(intOf(vendorList, u"Vendor_Id"),
                           {vendorList.fieldByName(u"Vendor_Name")->asString(),
                            vendorList.fieldByName(u"Vendor_nameE")->asString(),
                            vendorList.fieldByName(u"Vendor_Code")->asString()});
    // The order must match the texts stored per vendor above, because i indexes both.
    const char *vendorFields[] = {"VendorName", "VendorNameE", "VendorCode"};
    for (int i = 0; i < 3; ++i)
        p.addHeaderField(QString::fromLatin1(vendorFields[i]), data::FieldType::String, 100,
                         [&vendors, i](data::DataSet &h) {
                             const auto it = vendors.constFind(intOf(h, fld::Vendor_id));
                             // A vendor missing from the list gives null rather than an empty
                             // text.
                             return it == vendors.constEnd() ? QVariant() : QVariant(it->at(i));
                         });
    p.addHeaderField(
        QStringLiteral("UserName"), data::FieldType::String, 50, [&t](data::DataSet &h) {
            const QString name =
                dataaccess::RemoteDLookup(QStringLiteral("secUsers"), QStringLiteral("User_name"),
                                          t.sql(QStringLiteral("UserName"),
                                                {{QStringLiteral("id"), intOf(h, fld::User_id)}}));
            // A lookup answer of "0" is printed as no name.
            return QVariant(name == u"0" ? QString() : name);
        });
    p.addStoreName();
    // A line's cost with its tax, times its quantity; a line without tax counts none.
    p.addLineField(QStringLiteral("Gross"), data::FieldType::Currency, [](data::DataSet &l) {
        // A cost of 10 with a tax of 1.5 and a quantity of 4 gives (10 + 1.5) * 4 = 46.
        return QVariant::fromValue((moneyOf(l, fld::Cost) + moneyOf(l, fld::TaxAmount))
                                   * moneyOf(l, fld::Qty));
    });
    p.addLineField(QStringLiteral("ItemName"), data::FieldType::String,
                   [](data::DataSet &l) { return inLanguage(l, "ItemNameA", "ItemNameE"); });
    p.addLineField(QStringLiteral("UnitName"), data::FieldType::String,
                   [](data::DataSet &l) { return inLanguage(l, "UnitNameA", "UnitNameE"); });
    if (openDocument(p, t, document(storeId, transId), QStringLiteral("Store_id;Trans_id")))
        p.print(QStringLiteral("437"));
}

// Loads and outputs the report itself instead of calling p.print(), so that the picture handler
// can be set once the template is loaded and before output starts.
void PrintSalesOfferDoc(qint32 storeId, qint32 transId, bool design)
{
    const char *unit = "Rep441_Offer";
    PrintProcedure p(QString::fromLatin1(unit), PrintRights::Silent);
    if (!p.allowed())
        return;
    p.addStoreName();
    // The item's code and its two names, a line each.
    p.addLineField(QStringLiteral("ItemNameCalc"), data::FieldType::String, [](data::DataSet &l) {
        return QVariant(l.fieldByName(fld::Item_id)->asString() + QStringLiteral("\r\n")
                        + l.fieldByName(u"ItemNameA")->asString() + QStringLiteral("\r\n")
                        + l.fieldByName(u"ItemNameE")->asString());
    });
    if (!openDocument(p, texts(unit), document(storeId, transId))
        || !printing::LoadReport(p.rep, QStringLiteral("441"), -1))
        return;
    // Declared outside the handler, so that it is kept from one picture to the next and is still
    // there during output.
    access::TList_Image pictures;
    p.rep.onBeforePrint = [&p, &pictures](report::ReportObject &o) {
        // Only picture objects that carry a description are filled; the handler leaves the others
        // alone.
        if (o.kind == report::ObjectKind::Picture && !o.description.isEmpty())
            pictures.LaodRepImages(p.db2, QStringLiteral("Items"), o, QStringLiteral("Item_ID"));
    };
    // Without the preview the offer prints at once, design or not.
    if (design && shared::SetupData().PreviewReceipt)
        DesignPrepared(p.rep);
    else
        OutputReport(p.rep, false);
}

void PrintItemsBookingDoc(qint32 storeId, qint32 transId)
{
    printStoreVoucher("Rep442_Booking", PrintRights::Refusal, QStringLiteral("442"), storeId,
                      transId);
}

// With the purchase price the voucher uses template 449 and gets two totals; without it, 449-1
// gets the sales total alone.
void PrintTransferVoucherDoc(qint32 storeId, qint32 toStoreId, qint32 transId,
                             bool withPurchasePrice)
{
    const char *unit = "Rep449_TransferVoucher";
    PrintProcedure p(QString::fromLatin1(unit), PrintRights::Refusal);
    if (!p.allowed())
        return;
    const ScreenTexts &t = texts(unit);
    p.addStoreName();
    // The second call adds the receiving store's name under a field of its own, read by TStore_id.
    p.addStoreName(QStringLiteral("StoreName2"), QStringLiteral("TStore_id"));
    // A row's totals only for a line with an item and a unit.
    const auto rowTotal = [](const char *price) {
        // The price name is captured by value: the pointer refers to a string literal, which stays
        // valid after rowTotal() has returned.
        return [price](data::DataSet &l) {
            // A blank item, or a null or zero unit, makes the total null and not 0. Otherwise a
            // price of 2.5 and a quantity of 4 give 10.
            const data::Field *u = l.fieldByName(fld::Unit_id);
            if (l.fieldByName(fld::Item_id)->asString().trimmed().isEmpty() || u->isNull()
                || u->asInteger() == 0)
                return QVariant();
            return QVariant::fromValue(moneyOf(l, QString::fromLatin1(price))
                                       * moneyOf(l, fld::Qty));
        };
    };
    p.addLineField(QStringLiteral("TotalPurchasePrice"), data::FieldType::Currency,
                   rowTotal("Cost"));
    p.addLineField(QStringLiteral("TotalSalesPrice"), data::FieldType::Currency,
                   rowTotal("Price"));
    // The receiving store belongs to the header statement alone; the lines are read by number and
    // source store.
    SqlValues header = document(storeId, transId);
    header.append({QStringLiteral("toStore"), toStoreId});
    if (!openDocument(p, t, header, QStringLiteral("Trans_id"), document(storeId, transId)))
        return;
    // The voucher's totals count every line of the source store's transfer.
    const QString lines = t.sql(QStringLiteral("Lines4"), document(storeId, transId));
    // This sum can differ from what the row totals on the page add up to, since those skip lines
    // without an item or a unit.
    const Currency sales =
        dataaccess::RemoteDSum(QStringLiteral("Trans_b"), QStringLiteral("(Price * Qty)"), lines);
    if (withPurchasePrice) {
        // Asked for only when it is to be printed, which spares a query otherwise.
        const Currency purchase = dataaccess::RemoteDSum(QStringLiteral("Trans_b"),
                                                         QStringLiteral("(Cost * Qty)"), lines);
        p.print(QStringLiteral("449"), [&](report::Report &rep) {
            rep.setVariableText(QStringLiteral("TotalPrice"), sales.toString());
            rep.setVariableText(QStringLiteral("TotalPurch"), purchase.toString());
        });
    } else {
        p.print(QStringLiteral("449-1"), [&](report::Report &rep) {
            rep.setVariableText(QStringLiteral("TotalPrice"), sales.toString());
        });
    }
}

void PrintStoreCard(qint32 storeId)
{
    printCard("Rep448_StoreDetails", PrintRights::Silent, QStringLiteral("db"),
              QStringLiteral("Store"), storeId, QStringLiteral("448"));
}

void PrintBankCard(qint16 bankId)
{
    printCard("Rep458_BankDetails", PrintRights::Raise, QStringLiteral("dbx"),
              QStringLiteral("Bank"), bankId, QStringLiteral("458"));
}

// Picks the layout from the opened voucher, so the data has to be read before the template is
// known.
void PrintCollectingReceiptDoc(qint32 transId, qint16 transType)
{
    PrintProcedure p(QStringLiteral("Rep413_PCollectReceipt"), PrintRights::Silent,
                     QStringLiteral("Rep413_CollectingReceipt"));
    if (!openVoucher(p, "Rep413_CollectingReceipt", QStringLiteral("dbx"), transId, transType))
        return;
    // The layout of the voucher's pay mode: cash, cheque or card; none for another mode or a
    // voucher that does not exist, which the loader refuses.
    static const QStringList layouts{QStringLiteral("413-1"), QStringLiteral("413-2"),
                                     QStringLiteral("413-3")};
    // Pay mode 0 gives 413-1 and mode 2 gives 413-3. A mode of 3, a negative one or an empty
    // voucher leaves the template id empty.
    const qint64 mode = p.db1.isEmpty() ? -1 : intOf(p.db1, fld::Pay_mode);
    const QString templateId = mode >= 0 && mode < layouts.size() ? layouts.at(mode) : QString();
    // The captions come from Audit_1 and the amount from Credits; the outlay receipt takes Audit_2
    // and Debits instead.
    p.print(templateId, [&p](report::Report &rep) {
        setVoucherWords(rep, shared::SetupData().Audit_1,
                        texts("Rep413_CollectingReceipt").message(921),
                        moneyOf(p.db1, fld::Credits));
    });
}

void PrintOutlayReceiptDoc(qint32 transId, qint16 transType)
{
    PrintProcedure p(QStringLiteral("Rep414_OutlayReceipt"), PrintRights::Raise);
    if (!openVoucher(p, "Rep414_OutlayReceipt", QStringLiteral("dbx"), transId, transType))
        return;
    p.print(QStringLiteral("414"), [&p](report::Report &rep) {
        setVoucherWords(rep, shared::SetupData().Audit_2, texts("Rep414_OutlayReceipt").message(1),
                        moneyOf(p.db1, fld::Debits));
    });
}

// The voucher type is fixed at 3 here and at 4 for the draw, so callers pass only the number.
void PrintCashDepositDoc(qint32 transId)
{
    printCashVoucher("Rep439_CashDeposit", 3, QStringLiteral("439"), transId);
}

void PrintCashDrawDoc(qint32 transId)
{
    printCashVoucher("Rep440_CashDraw", 4, QStringLiteral("440"), transId);
}

// The functions are handed over directly, with no adapter between, so a changed parameter list
// must still fit its hook.
void registerDocumentPrints()
{
    printing::registerPrintReceivingVoucher(PrintReceivingVoucherDoc);
    printing::registerPrintOutlayVoucher(PrintOutlayVoucherDoc);
    printing::registerPrintStockAdjustVoucher(PrintStockAdjustVoucherDoc);
    printing::registerPrintStocktakingVoucher(PrintStocktakingVoucherDoc);
    printing::registerPrintPurchaseInvoice(PrintPurchaseInvoiceDoc);
    printing::registerPrintSalesOffer(PrintSalesOfferDoc);
    printing::registerPrintItemsBooking(PrintItemsBookingDoc);
    printing::registerPrintTransferVoucher(PrintTransferVoucherDoc);
    printing::registerPrintStoreDetails(PrintStoreCard);
    printing::registerPrintBankDetails(PrintBankCard);
    printing::registerPrintCollectingReceipt(PrintCollectingReceiptDoc);
    printing::registerPrintOutlayReceipt(PrintOutlayReceiptDoc);
    printing::registerPrintCashDeposit(PrintCashDepositDoc);
    printing::registerPrintCashDraw(PrintCashDrawDoc);
}

} // namespace norvane::reports
