/*
 * Prints three purchase documents by their number. Each function sets up a PrintProcedure, stops
 * quietly if the user lacks the right, opens the header and lines from the SQL texts of its unit
 * and prints a numbered template. registerPurchaseOfferPrints() hands the functions to the print
 * hooks and has to run before a screen can reach them that way.
 */
#include "client/reports/purchasing/PurchaseOfferPrints.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/printing/PrintProcedure.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "common/shared/FieldNames.h"
#include "common/shared/Totals.h"
#include "platform/data/Field.h"

namespace norvane::reports {

using printing::PrintProcedure;
using printing::PrintRights;

using clientui::ScreenTexts;

void PrintPurchaseOfferRequestDoc(qint32 storeId, qint32 transId)
{
    PrintProcedure p(QStringLiteral("Rep462_POOffer"), PrintRights::Silent,
                     QStringLiteral("Rep462_Purchase_Price_Offer_Order"));
    if (!p.allowed())
        return;
    p.addStoreName();
    const ScreenTexts &t = ScreenTexts::of(QStringLiteral("Rep462_POOffer"));
    const clientui::SqlValues values{{QStringLiteral("id"), transId},
                                     {QStringLiteral("store"), storeId}};
    if (!p.open(t.sql(QStringLiteral("Header"), values), t.sql(QStringLiteral("Lines"), values)))
        return;
    // The vendors the request was sent to.
    data::DataSet db3;
    // The vendors are selected by the request number alone, while the header and lines also take
    // the store.
    dataaccess::OpenQuery(db3, QStringLiteral("Rep462_POOfferdb3"),
                          t.sql(QStringLiteral("Vendors"), {{QStringLiteral("id"), transId}}));
    p.rep.bindDataSet(QStringLiteral("db3"), &db3);
    p.print(QStringLiteral("462"));
    // db3 is declared after p and so is destroyed before it. Unbinding here keeps p.rep from
    // holding a pointer to a set that is gone.
    p.rep.unbind(QStringLiteral("db3"));
}

void PrintPurchaseOfferDoc(qint32 transId)
{
    PrintProcedure p(QStringLiteral("Rep463_POffer"), PrintRights::Silent,
                     QStringLiteral("Rep463_PurchaseOffer"));
    if (!p.allowed())
        return;
    const ScreenTexts &t = ScreenTexts::of(QStringLiteral("Rep463_POffer"));
    const clientui::SqlValues values{{QStringLiteral("id"), transId}};
    if (p.open(t.sql(QStringLiteral("Header"), values), t.sql(QStringLiteral("Lines"), values)))
        p.print(QStringLiteral("463"));
}

void PrintPurchaseOfferCollectionDoc(qint32 transId)
{
    PrintProcedure p(QStringLiteral("Rep464_POC"), PrintRights::Silent,
                     QStringLiteral("Rep464_POCollect"));
    if (!p.allowed())
        return;
    // The collected line's value before any discount.
    p.addLineField(QStringLiteral("Gross"), data::FieldType::Currency, [](data::DataSet &l) {
        // The empty second argument passes no discounts, so the net is cost times quantity: 2.50
        // and 4 give 10.00.
        return QVariant::fromValue(shared::LineTotalsOf(l.fieldByName(fld::Cost)->asCurrency(), {},
                                                        l.fieldByName(fld::Qty)->asCurrency())
                                       .net);
    });
    const ScreenTexts &t = ScreenTexts::of(QStringLiteral("Rep464_POC"));
    const clientui::SqlValues values{{QStringLiteral("id"), transId}};
    // Gross is added before this call, so the field is in place when the lines are opened.
    if (p.open(t.sql(QStringLiteral("Header"), values), t.sql(QStringLiteral("Lines"), values)))
        p.print(QStringLiteral("464"));
}

void registerPurchaseOfferPrints()
{
    printing::registerPrintPurchaseOfferRequest(PrintPurchaseOfferRequestDoc);
    printing::registerPrintPurchaseOffer(PrintPurchaseOfferDoc);
    printing::registerPrintPurchaseOfferCollection(PrintPurchaseOfferCollectionDoc);
}

} // namespace norvane::reports
