#pragma once
// Stocktaking of the stock service: the book and counted quantities a sheet (Stock_a, Stock_b)
// shows, and its adaptation: every line's difference (book minus counted, main units) becomes a
// line of one new adjustment document (type 3) dated today, posted to stock and to the ledger
// month of the sheet's date, and the sheet is marked posted with the document's number.
//
// The adaptation is written once over its tables and holder columns (adaptSheet); the custody
// service brings its own. It is all or nothing: a refused posting or an already posted sheet
// rolls everything back, leaves its text in ErrorMsg and fails the call with "Operation
// aborted"; a database error is logged and fails the call with its text.
#include "platform/core/Currency.h"
#include "platform/db/Connection.h"
#include "platform/rpc/Value.h"
#include "server/foundation/container/ServerClasses.h"
#include "server/services/engines/DocumentWalker.h"
#include "server/services/engines/MonthlyLedger.h"
#include "server/services/stock/CallbackProgress.h"

#include <QString>
#include <QStringList>

namespace norvane::services {

// Answers the new adjustment's number. Progress: "Reset:<lines>", "Update:1" per line.
qint32 AdaptStocktaking(TTStock &self, qint32 Store_id, qint32 Trans_id, qint32 User_id,
                        qint32 Trans_date, const rpc::Callback &pCallBack);
// The book quantity: with UseExpireDate of the batch and expiry, else of the item in the store.
Currency Get_Item_Data(TTStock &self, qint16 StoreID, qint32 TransId, const QString &ItemId,
                       qint32 batchid, qint32 ExpDate);
// The counted quantity of the sheet's lines of the item (and, with UseExpireDate, of the batch
// and expiry), in main units.
Currency ClacItemQty(TTStock &self, qint32 TransId, qint32 StoreID, const QString &ItemId,
                     qint32 batchid, qint32 Exp_date);
// Qty_Stock: the book quantity; Qty: book minus counted; Difference: 0.
void GetItemData(TTStock &self, qint16 Store_id, qint32 Trans_id, const QString &Item_id,
                 qint32 Batch_id, qint32 Exp_date, Currency &Qty_Stock, Currency &Qty,
                 Currency &Difference);

namespace stock {

// The tables of a stocktaking and of the adjustment it writes. The position key is the holder
// columns, the item, Batch_id and Exp_date; the ledger's key columns are named among them.
struct StocktakingTables {
    QString sheetHeader = QStringLiteral("Stock_a");
    QString sheetLines = QStringLiteral("Stock_b");
    QString documentHeader = QStringLiteral("Trans_a");
    QString documentLines = QStringLiteral("Trans_b");
    QStringList holder = {QStringLiteral("Store_id")};
    QString item = QStringLiteral("Item_id");
    QString items = QStringLiteral("Items"); // its Unit_id is the item's main unit
    engines::LedgerTable ledger;
    qint32 adjustmentType = 3;
};

// One adaptation's facts: the sheet, the adjustment's number, its user and dates.
struct Adaptation {
    QVariantList holder;
    qint32 sheet = 0;
    qint32 number = 0;
    qint32 user = 0;
    qint32 sheetDate = 0; // yyyymmdd: the ledger's month
    qint32 today = 0;     // yyyymmdd: the document's date
};

enum class AdaptOutcome { Done, AlreadyPosted, Refused };

// Writes the adjustment and posts it; Refused at the first issue the poster refuses (it keeps
// the reason). Writes as it goes: the caller rolls back anything but Done.
AdaptOutcome adaptSheet(db::Connection &conn, const StocktakingTables &tables,
                        engines::PositionPoster &poster, const Adaptation &a,
                        CallbackProgress &progress);

} // namespace stock

} // namespace norvane::services
