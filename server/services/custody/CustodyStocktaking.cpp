/*
 * Turns a counted custody sheet into an adjustment document and answers the quantities shown
 * beside the count. AdaptStocktaking prepares the tables, the poster and a new number, then leaves
 * the line work to the stock service's adaptSheet inside one transaction. The three query
 * functions only read: GetCustodyData combines the book balance of Get_Custody_Data with the count
 * of ClacCustodyQty. Both of those follow the UseExpireDate setting, so they compare the same
 * range of batches.
 */
#include "server/services/custody/CustodyStocktaking.h"

#include "common/settings/SetupRecord.h"
#include "library/components/core/Exceptions.h"
#include "platform/core/Clock.h"
#include "platform/db/ClientRules.h"
#include "platform/db/Dialect.h"
#include "server/services/custody/CustodyPostings.h"
#include "server/services/custody/CustodyStockSql.h"
#include "server/services/custody/CustodyStockWork.h"
#include "server/services/stock/StockSql.h"
#include "server/services/stock/StockTexts.h"
#include "server/services/stock/Stocktaking.h"

namespace norvane::services {

using namespace custodystock;

namespace {

bool byExpiry()
{
    return shared::SetupData().UseExpireDate;
}

stock::StocktakingTables custodyStocktaking()
{
    stock::StocktakingTables t;
    t.sheetHeader = QStringLiteral("CustodyStock_a");
    t.sheetLines = QStringLiteral("CustodyStock_b");
    t.documentHeader = QStringLiteral("Custody_Trans_a");
    t.documentLines = QStringLiteral("Custody_Trans_b");
    t.holder = {QStringLiteral("Store_id"), QStringLiteral("Firm_id"), QStringLiteral("Emp_id")};
    t.item = QStringLiteral("Custody_id");
    // Sheet lines call the item Item_id, while the documents and the item list call it Custody_id,
    // so both names are needed.
    t.sheetItem = QStringLiteral("Item_id");
    t.items = QStringLiteral("Custody_List");
    t.ledger = sql::custodyLedger();
    return t;
}

} // namespace

qint32 AdaptStocktaking(TTCustody &self, Currency Firm_id, Currency Emp_id, qint32 Store_id,
                        qint32 Trans_id, qint32 User_id, qint32 Trans_date,
                        const rpc::Callback &pCallBack)
{
    n47::Tk47AdoConnection *ado = connectionOf(self);
    db::Connection *conn = ado ? openConnectionOf(self) : nullptr;
    if (!conn)
        throw rpc::Error(self.ErrorMsg);
    stock::CallbackProgress progress(pCallBack);
    stock::AdaptOutcome outcome = stock::AdaptOutcome::Done;
    qint32 number = 0;
    try {
        const db::ServerAuthorityScope own(*conn);
        // Everything from taking the number to the last posting lies in this transaction. It is
        // committed only on Done; leaving the block any other way rolls it back.
        db::Transaction whole(*conn);
        // Numbers are counted within type 3 only, so other document types do not affect them.
        number = ado->GetNextID(QStringLiteral("Custody_Trans_a"), QStringLiteral("Trans_id"),
                                QStringLiteral("(Trans_type=3)"))
                     .toInt();
        CustodyWork w(self);
        CustodyPoster poster(w);
        const QDate today = clock::today();
        // The call sends department, employee, store, but the key must be store, department,
        // employee, as in the holder columns of custodyStocktaking.
        const stock::Adaptation a{CustodyHolder{Store_id, Firm_id, Emp_id}.key(),
                                  Trans_id,
                                  number,
                                  User_id,
                                  Trans_date,
                                  today.year() * 10000 + today.month() * 100 + today.day()};
        // The last value is today as a yyyymmdd number: 5 March 2024 gives 2024 * 10000 + 3 * 100
        // + 5 = 20240305.
        outcome = stock::adaptSheet(*conn, custodyStocktaking(), poster, a, progress);
        if (outcome == stock::AdaptOutcome::Done)
            whole.commit();
    } catch (const db::Error &e) {
        logFailedStatement(e.message(), QStringLiteral("AdaptStocktaking"));
        throw rpc::Error(e.message());
    }
    // Only the already posted case gets its text here. This runs after the transaction has ended,
    // and Abort then fails the call for every outcome but Done.
    if (outcome == stock::AdaptOutcome::AlreadyPosted)
        self.ErrorMsg = stock::refusal(stock::tag::AdaptStocktaking,
                                       stock::sheetPostedText(self.session().clientIsArabic()));
    if (outcome != stock::AdaptOutcome::Done)
        n47::Abort();
    return number;
}

// A failed statement or a closed connection answers 0, the same as an item that was not counted.
// Batch and expiry are ignored unless UseExpireDate is set.
Currency ClacCustodyQty(TTCustody &self, qint32 TransId, qint32 StoreID, const QString &CustodyId,
                        qint32 batchid, qint32 Exp_date)
{
    return stockLookup(self, QStringLiteral("ClacCustodyQty"), Currency(), [&](db::Connection &c) {
        const bool exact = byExpiry();
        QVariantList params{TransId, StoreID, CustodyId};
        if (exact)
            params << batchid << Exp_date;
        return c
            .guardedQuery(stock::sql::countedQuantity(db::Dialect(c.engine()), exact,
                                                      QStringLiteral("CustodyStock_b")),
                          params)
            .money(0, 0);
    });
}

Currency Get_Custody_Data(TTCustody &self, qint16 StoreID, qint32 TransId,
                          const QString &CustodyId, qint32 batchid, qint32 ExpDate)
{
    return stockLookup(self, QStringLiteral("Get_Custody_Data"), Currency(),
                       [&](db::Connection &c) {
                           const bool exact = byExpiry();
                           // Here the store comes before the sheet number, the reverse of
                           // ClacCustodyQty, because each list follows the placeholders of its own
                           // statement.
                           QVariantList params{int(StoreID), TransId, CustodyId};
                           if (exact)
                               params << batchid << ExpDate;
                           return c.guardedQuery(sql::sheetBalance(exact), params).money(0, 0);
                       });
}

void GetCustodyData(TTCustody &self, qint16 Store_id, qint32 Trans_id, const QString &Custody_ID,
                    qint32 Batch_id, qint32 Exp_date, Currency &Qty_Stock, Currency &Qty,
                    Currency &Difference)
{
    Qty_Stock = Get_Custody_Data(self, Store_id, Trans_id, Custody_ID, Batch_id, Exp_date);
    // A positive result is a shortage: book 20 and counted 17 give 3, while counted 22 gives -2.
    Qty = Qty_Stock - ClacCustodyQty(self, Trans_id, Store_id, Custody_ID, Batch_id, Exp_date);
    Difference = Currency();
}

} // namespace norvane::services
