/*
 * Releases a postponed invoice through SQL texts stored under one screen name and through the
 * shared stock routines. Retyping changes the stored bill by statement, while adding to stock
 * reads the bill's lines and posts them one by one.
 */
#include "client/purchasing/PostponedInvoice.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/purchasing/PostingSteps.h"
#include "client/stock/StockPosting.h"
#include "platform/data/DataSet.h"

namespace norvane::purchasing {

namespace {

const clientui::ScreenTexts &billTexts()
{
    return clientui::ScreenTexts::of(QStringLiteral("Postponed_Invoice"));
}

} // namespace

// The header and lines are changed by two separate statements, so a refusal of the second leaves
// the first already done; the caller's transaction is what undoes it.
void PostponedInvoice::ChangeBillType(int oldType, int oldId, int storeId, int newType, int newId,
                                      bool postponed)
{
    const clientui::SqlValues keys{{QStringLiteral("newType"), newType},
                                   {QStringLiteral("newId"), newId},
                                   {QStringLiteral("id"), oldId},
                                   {QStringLiteral("type"), oldType},
                                   {QStringLiteral("store"), storeId}};
    // The header statement takes the same keys plus the postponed mark, which the lines statement
    // does not receive.
    clientui::SqlValues headerKeys = keys;
    headerKeys.append({QStringLiteral("postponed"), postponed ? 1 : 0});
    execOrThrow(billTexts().sql(QStringLiteral("RetypeHeader"), headerKeys));
    execOrThrow(billTexts().sql(QStringLiteral("RetypeLines"), keys));
}

void PostponedInvoice::AddBillToStock(int type, int id, int storeId, bool add)
{
    data::DataSet lines;
    const QString sql =
        billTexts().sql(QStringLiteral("BillLines"), {{QStringLiteral("type"), type},
                                                      {QStringLiteral("id"), id},
                                                      {QStringLiteral("store"), storeId}});
    // The exception carries just the name of the query, not a server text, when the lines cannot
    // be read.
    if (!dataaccess::OpenQuery(lines, QStringLiteral("AddBillToStock"), sql))
        throw PostingRefused(QStringLiteral("AddBillToStock"));
    // Looks the field up by name at each use, so it gives the value of the row the loop stands on.
    const auto f = [&lines](const char *name) {
        return lines.fieldByName(QString::fromLatin1(name));
    };
    const stock::TTrans_b none; // new postings: no old values
    for (lines.first(); !lines.eof(); lines.next()) {
        const Currency qtyIn = f("Qty_in")->asCurrency();
        // One signed quantity serves the stock, the item ledger and the purchase order, so the
        // three move together. A line with Qty_in 12 posts 12 when adding and -12 when taking out.
        const Currency q = add ? qtyIn : -qtyIn;
        stock::AddLineToStock(storeId, f("Item_id"), f("Batch_id"), f("Exp_date"), f("Unit_id"),
                              f("Unit_qty")->asCurrency(), q, Currency(), none, false);
        stock::UpdateLineItemLedger(storeId, f("Item_id"), f("Trans_date"), q, Currency(), none,
                                    false);
        // The purchase order the invoice was posted from (its number in Serial_id) takes the
        // quantity; its answer is not a refusal of the release.
        if (f("Serial_id")->asInteger() > 0)
            stock::UpdateLinePurchaseOrder(f("Store_id"), f("Serial_id"), f("Item_id"), q, none,
                                           false);
    }
}

} // namespace norvane::purchasing
