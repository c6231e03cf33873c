/*
 * Prints three purchasing documents: the price offer request, the offer and the collection of
 * offers. Each function follows the same path through a PrintProcedure: stop without the right,
 * add the computed fields, open the header and lines for the document's number, and print the
 * template only if they opened. The request also carries the store's name and a third data set
 * with its vendors.
 */
#include "client/reports/sales2/PurchaseOfferPrints.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/reports/frame/PrintProcedure.h"
#include "library/components/core/BiDi.h"
#include "platform/data/Field.h"

namespace norvane::reports {

namespace {

using clientui::ScreenTexts;

// The header's store name in the language of the interface; none for store 0.
void addStoreName(data::DataSet &header)
{
    // The field exists only in the data set, not in the query, and its value comes from the
    // handler below. The caller adds it before the header is opened.
    header.addField(data::FieldType::String, QStringLiteral("StoreName"), 100,
                    data::FieldKind::Calculated);
    // Works on the row it is given and captures nothing, so the handler stays valid after this
    // function has returned.
    header.onCalcFields = [](data::DataSet &row) {
        const qint64 store = row.fieldByName(QStringLiteral("Store_id"))->asInteger();
        QString name;
        if (store != 0) {
            name =
                dataaccess::RemoteDLookup(QStringLiteral("Stores"),
                                          n47::IsRightToLeft() ? QStringLiteral("Store_name")
                                                               : QStringLiteral("Store_nameE"),
                                          QStringLiteral("Store_id = ") + QString::number(store));
            // The lookup answers "0" when it finds nothing, and that must not be printed as a
            // name. A missing store therefore leaves the field empty, just as store 0 does.
            if (name == u"0")
                name.clear();
        }
        row.fieldByName(QStringLiteral("StoreName"))->setValue(name);
    };
}

} // namespace

void PrintPurchaseOfferRequestDoc(qint32 storeId, qint32 transId)
{
    PrintProcedure p(QStringLiteral("Rep462_POOffer"), PrintRights::Silent,
                     QStringLiteral("Rep462_Purchase_Price_Offer_Order"));
    if (!p.allowed())
        return;
    addStoreName(p.db1);
    const ScreenTexts &t = ScreenTexts::of(QStringLiteral("Rep462_POOffer"));
    // Header and lines are selected with both the document's number and its store, while the
    // vendors below need the number alone.
    const clientui::SqlValues values{{QStringLiteral("id"), transId},
                                     {QStringLiteral("store"), storeId}};
    if (!p.open(t.sql(QStringLiteral("Header"), values), t.sql(QStringLiteral("Lines"), values)))
        return;
    // The vendors the request was sent to.
    data::DataSet db3;
    dataaccess::OpenQuery(db3, QStringLiteral("Rep462_POOfferdb3"),
                          t.sql(QStringLiteral("Vendors"), {{QStringLiteral("id"), transId}}));
    p.rep.bindDataSet(QStringLiteral("db3"), &db3);
    p.print(QStringLiteral("462"));
    // db3 is declared after p and so is destroyed before it. Unbinding here keeps p.rep from
    // holding a pointer to a data set that is gone.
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
    // The && keeps the order: print() is reached only after both queries have opened.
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
        // Computed for each line from its own fields: a quantity of 3 at a cost of 12.50 gives
        // 37.50.
        return QVariant::fromValue(l.fieldByName(QStringLiteral("Qty"))->asCurrency()
                                   * l.fieldByName(QStringLiteral("Cost"))->asCurrency());
    });
    const ScreenTexts &t = ScreenTexts::of(QStringLiteral("Rep464_POC"));
    const clientui::SqlValues values{{QStringLiteral("id"), transId}};
    if (p.open(t.sql(QStringLiteral("Header"), values), t.sql(QStringLiteral("Lines"), values)))
        p.print(QStringLiteral("464"));
}

} // namespace norvane::reports
