#pragma once
// Stock postings of the stock service (TTStock): receipts and issues of a position of
// Items_stock with assembled items, the available quantity, and the check of a movement.
//
// Quantities are in the item's main unit; a negative quantity takes an earlier posting back.
// An assembled item's receipt raises its own row and its components by quantity x component
// quantity, recursively; its issue touches only the components. A refusal answers false with
// its text in ErrorMsg, and none of the posting stays (components included). A failed
// statement answers false with the database's message.
#include "platform/core/Currency.h"
#include "platform/data/Field.h"
#include "server/services/engines/DocumentWalker.h"
#include "server/services/engines/PostingChecks.h"
#include "server/foundation/container/ServerClasses.h"
#include "server/services/stock/StockWork.h"

#include <QString>

namespace norvane::services {

QString ErrorMessage(TTStock &self);
qint32 ErrorMessageCode(TTStock &self);

Currency GetCurrentItemAmount(TTStock &self, const QString &Item_id, qint32 Store_id,
                              qint32 Batch_id, qint32 Exp_date);
Currency GetCurrentItemAmount_(TTStock &self, const QString &Item_id, qint32 Store_id,
                               qint32 Batch_id, qint32 Exp_date);

// Store_id is sent as text and must be a whole number (else the call fails, running nothing).
// A positive Cost becomes the cost of the item's unit Unit_id.
bool DoAddToStock(TTStock &self, const QString &Store_id, const QString &Item_id, qint32 Batch_id,
                  qint32 Exp_date, qint16 Unit_id, Currency Unit_qty, Currency Qty_in,
                  Currency Cost);
bool DoAddToStock_(TTStock &self, const QString &Store_id, const QString &Item_id, qint32 Batch_id,
                   qint32 Exp_date, Currency Qty_in, Currency Cost);
bool DoOuTfrxomStock(TTStock &self, const QString &Store_id, const QString &Item_id,
                     qint32 Batch_id, qint32 Exp_date, qint16 Unit_id, Currency Unit_qty,
                     Currency Qty_out);
// As DoOuTfrxomStock; a missing position answers false without a text.
bool DoOuTfrxomStock_(TTStock &self, const QString &Store_id, const QString &Item_id,
                      qint32 Batch_id, qint32 Exp_date, Currency Qty_out);

// Whether a movement keeps the position non-negative, writing nothing. Transtype outside 1..8
// and 11 answers false. With ShowMSG a failure logs its text and ends the call with the silent
// abort.
bool ValidateItemStock(TTStock &self, const QString &Item_id, qint32 Store_id, qint32 Batch_id,
                       qint32 Exp_date, qint32 Transtype, Currency Qty_in, Currency Qty_out,
                       bool ShowMSG);

// Postings of a document line's fields, with their current values or, with UseOldValues, the
// values they had when loaded (to take an edited line's old posting back).
bool AddToStock(TTStock &self, const data::Field &Store_id, const data::Field &Item_id,
                const data::Field &Batch_id, const data::Field &Exp_date,
                const data::Field &Unit_id, Currency Unit_qty, Currency Qty_in, Currency Cost,
                bool UseOldValues);
bool AddToStock(TTStock &self, qint16 Store_id, const data::Field &Item_id,
                const data::Field &Batch_id, const data::Field &Exp_date,
                const data::Field &Unit_id, Currency Unit_qty, Currency Qty_in, Currency Cost,
                bool UseOldValues);
bool RemoveFromStock(TTStock &self, const data::Field &Store_id, const data::Field &Item_id,
                     const data::Field &Batch_id, const data::Field &Exp_date,
                     const data::Field &Unit_id, Currency Unit_qty, Currency Qty_out,
                     bool UseOldValues);
bool RemoveFromStock(TTStock &self, qint16 Store_id, const data::Field &Item_id,
                     const data::Field &Batch_id, const data::Field &Exp_date,
                     const data::Field &Unit_id, Currency Unit_qty, Currency Qty_out,
                     bool UseOldValues);

namespace stock {

// How an issue-like posting takes stock and words its refusals.
enum class IssueKind { Remove, RemoveBase, Reserve, ReserveBase };

// Checks that the store and the item of a posting exist (rpc::Error when not); the checks for
// the posting's other values.
engines::PostingChecks checkLine(StockWork &w, int store, const QString &item);

// A published issue or reservation of qty: the store checked, then the position's own row or,
// for an assembled item, its components; a failed statement is reported under the tag.
bool issueCall(TTStock &self, const QString &tag, const QString &Store_id, const QString &Item_id,
               qint32 Batch_id, qint32 Exp_date, Currency qty, IssueKind kind);

// A receipt of qty into a position without a unit cost; an assembled item raises its components
// too. False with the refusal in ErrorMsg.
bool receiveAt(StockWork &w, const Position &at, Currency qty);
// As DoAddToStock: a positive cost becomes the cost of the item's unit.
bool receiveAt(StockWork &w, const Position &at, Currency qty, qint16 unit, Currency cost);
// An issue or reservation of qty from a position, or from an assembled item's components.
bool issueAt(StockWork &w, const Position &at, Currency qty, IssueKind kind);

// Posts a document line's quantity as the stock service does: assembled items through their
// components, refusals worded in ErrorMsg. Keys are (store, item, batch, expiry).
class StockPoster : public engines::PositionPoster
{
public:
    explicit StockPoster(StockWork &w) : m_work(w) {}
    bool post(engines::Move move, const QVariantList &key, Currency qty) override;

private:
    StockWork &m_work;
};

// A field's current value, or its value as loaded.
QVariant fieldValue(const data::Field &field, bool useOldValues);

// The position fields of a document line, current or as loaded.
struct Line {
    Line(const data::Field &item, const data::Field &batch, const data::Field &expiry,
         const data::Field &unit, bool useOldValues);
    QString item;
    qint32 batch;
    qint32 expiry;
    qint16 unit;
};

} // namespace stock

} // namespace norvane::services
