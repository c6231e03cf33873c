/*
 * Builds the shared frame settings of purchase documents and holds the checks and lookups their
 * rules call. purchaseDocType and purchaseDocView set up a document and its window,
 * purchaseDocLines and wantedLineOptions set how its lines behave, and checkWantedLine decides
 * whether a line is acceptable. The functions keep no state of their own: they work on the
 * DocModel passed in, with db1 as header and db2 as lines, and ask the server for the rest.
 */
#include "client/purchasing/PurchaseDocRules.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/stock/StockPosting.h"
#include "client/stock/lines/StockLineRules.h"
#include "client/stock/pickers/ItemPickers.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/db/Dialect.h"

namespace norvane::purchasing {

namespace {

// The key text comes from the Purchase_Order screen whichever document asks, so the other screens
// need no copy of it.
QString vendorCriteria(int vendorId)
{
    return clientui::ScreenTexts::of(QStringLiteral("Purchase_Order"))
        .sql(QStringLiteral("VendorKey"), {{QStringLiteral("vendorId"), vendorId}});
}

} // namespace

frames::document::DocType purchaseDocType(const QString &headerTable, const QString &lineTable)
{
    frames::document::DocType t = frames::document::unpostedDocType(headerTable, lineTable);
    t.lines = purchaseDocLines();
    return t;
}

frames::document::DocView purchaseDocView()
{
    frames::document::DocView v;
    v.addNeedsLines = true;
    v.postedLocksLines = true;
    v.refreshListsDeleted = true;
    return v;
}

stock::StockLineOptions
purchaseLineOptions(const std::function<void(frames::document::DocModel &)> &itemChosen)
{
    stock::StockLineOptions lines;
    lines.serials = false;
    // An empty function leaves the pick flags at their default, so a document that passes no
    // itemChosen gets no restriction from here.
    if (itemChosen) {
        lines.itemPickFlags = stock::pNoAsm | stock::pCanBuy;
        lines.itemChosen = itemChosen;
    }
    return lines;
}

std::shared_ptr<const frames::document::DocumentLines>
purchaseDocLines(const std::function<void(frames::document::DocModel &)> &itemChosen)
{
    return std::make_shared<stock::StockLineRules>(purchaseLineOptions(itemChosen));
}

bool vendorExists(int vendorId)
{
    return dataaccess::RemoteDCount(QStringLiteral("Vendors"), vendorCriteria(vendorId)) > 0;
}

bool vendorActive(int vendorId)
{
    // A lookup that finds nothing answers "0", so a vendor that is not stored counts as inactive.
    return dataaccess::RemoteDLookup(QStringLiteral("Vendors"), QStringLiteral("Is_active"),
                                     vendorCriteria(vendorId))
               .toInt()
           != 0;
}

void fillStockFigures(frames::document::DocModel &doc, const QString &item, int storeId)
{
    data::DataSet &line = doc.db2;
    line.fieldByName(fld::CurrentItemQty)
        ->setAsCurrency(access::StockClient().GetCurItemQty(item, storeId));
    line.fieldByName(fld::LastMonthSoldItemQty)
        ->setAsCurrency(access::StockClient().GetLastMonthItemConsumedQty(item, storeId));
}

stock::StockLineOptions wantedLineOptions()
{
    return purchaseLineOptions([](frames::document::DocModel &doc) {
        doc.db2.fieldByName(fld::Unit_qty)->setAsCurrency(Currency::fromUnits(1));
        fillStockFigures(doc, doc.db2.fieldByName(fld::Item_id)->asString(),
                         doc.db1.fieldByName(fld::Store_id)->asInteger());
    });
}

void checkWantedLine(frames::document::DocModel &doc, const stock::StockLineRules &lines,
                     int assembledMsg, int qtyMsg, int duplicateMsg)
{
    const data::DataSet &l = doc.db2;
    const QString item = l.fieldByName(fld::Item_id)->asString();
    if (!stock::CheckItemExists(item, true)) {
        // Sent before Abort, which leaves the function; the check has shown its own box, so no
        // second message is raised.
        emit doc.selectColumn(frames::document::DocColumn::Item);
        n47::Abort();
    }
    if (!stock::CheckCanBuyItem(item, true))
        n47::Abort();
    if (lines.itemIsAssembled(doc, item))
        n47::RaiseError(doc.msg(assembledMsg));
    if (l.fieldByName(fld::Qty)->asCurrency() <= Currency())
        n47::RaiseError(doc.msg(qtyMsg));
    // Looks in the stored lines, not in the rows of db2. No unit is passed, so the same item in
    // another unit still counts as a duplicate.
    const QString duplicate =
        doc.sqlText(QStringLiteral("DuplicateItem"),
                    {{QStringLiteral("item"), item},
                     {QStringLiteral("transId"), doc.currentTransId()},
                     {QStringLiteral("storeId"), doc.db1.fieldByName(fld::Store_id)->asInteger()},
                     {QStringLiteral("rowId"), l.fieldByName(fld::Row_id)->asInteger()}});
    if (dataaccess::RemoteDCount(doc.type().lineTable, duplicate) > 0)
        n47::RaiseError(doc.msg(duplicateMsg));
}

bool findByVendor(frames::document::DocModel &doc, const QString &vendorSql, const QString &typed,
                  int notFoundMsg)
{
    // Typing 12 gives 12*, so codes or names beginning with 12 match.
    const QString criteria = doc.sqlText(
        vendorSql, {{QStringLiteral("pattern"),
                     db::Dialect::likePattern(typed + u'*', db::Dialect::likeWildcards)}});
    // A lookup answers "0" for nothing, and 0 is the general vendor: count first.
    int transId = 0;
    if (dataaccess::RemoteDCount(QStringLiteral("Vendors"), criteria) > 0) {
        // One matching vendor is taken and the header is looked up for that vendor alone; other
        // matches are not tried.
        const int vendor = dataaccess::RemoteDLookup(QStringLiteral("Vendors"),
                                                     QStringLiteral("Vendor_id"), criteria)
                               .toInt();
        transId = dataaccess::RemoteDLookup(doc.type().headerTable, QStringLiteral("Trans_id"),
                                            doc.sqlText(QStringLiteral("OfVendor"),
                                                        {{QStringLiteral("vendorId"), vendor}}))
                      .toInt();
    }
    // The header must also be among the rows loaded in db1, otherwise the not found message is
    // shown.
    if (transId != 0 && doc.db1.locate(QStringLiteral("Trans_id"), transId))
        return true;
    n47::ShowError(doc.msg(notFoundMsg));
    return false;
}

} // namespace norvane::purchasing
