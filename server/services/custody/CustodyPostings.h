#pragma once
// Custody stock postings of TTCustody: receipts, issues and reservations of a position of
// Custody_stock held by a store, a department and an employee, the balance, the check of a
// movement and the small questions about custody items.
//
// Quantities are taken as sent (unit arguments take no part); a negative quantity takes an
// earlier posting back. A refusal answers false with its text in ErrorMsg and changes nothing.
// Store, department and employee sent as text must be numbers, else the call fails and runs
// nothing.
#include "platform/core/Currency.h"
#include "platform/data/Field.h"
#include "server/foundation/container/ServerClasses.h"
#include "server/services/custody/CustodyStockWork.h"
#include "server/services/engines/DocumentWalker.h"

#include <QString>

namespace norvane::services {

QString ErrorMessage(TTCustody &self);
qint32 ErrorMessageCode(TTCustody &self);
bool CustodyExists(TTCustody &self, const QString &Custody_ID);
bool IsCustodyUnit(TTCustody &self, const QString &Custody_ID, qint16 Unit_id);
bool CanBuyCustody(TTCustody &self, const QString &Custody_ID);
bool CanSellCustody(TTCustody &self, const QString &Custody_ID);

Currency GetCurrentCustodyAmount(TTCustody &self, Currency Firm_id, Currency Emp_id,
                                 const QString &Custody_ID, qint32 Store_id, qint32 Batch_id,
                                 qint32 Exp_date);
Currency GetCurrentCustodyAmount_(TTCustody &self, const QString &Firm_id, const QString &Emp_id,
                                  const QString &Custody_ID, qint32 Store_id, qint32 Batch_id,
                                  qint32 Exp_date);

bool DoAddToStock(TTCustody &self, const QString &Firm_id, const QString &Emp_id,
                  const QString &Store_id, const QString &Custody_ID, qint32 Batch_id,
                  qint32 Exp_date, qint16 Unit_id, Currency Unit_qty, Currency Qty_in,
                  Currency Cost);
bool DoAddToStock_(TTCustody &self, const QString &Firm_id, const QString &Emp_id,
                   const QString &Store_id, const QString &Custody_ID, qint32 Batch_id,
                   qint32 Exp_date, Currency Qty_in, Currency Cost);
bool DoOuTfrxomStock(TTCustody &self, const QString &Firm_id, const QString &Emp_id,
                     const QString &Store_id, const QString &Custody_ID, qint32 Batch_id,
                     qint32 Exp_date, qint16 Unit_id, Currency Unit_qty, Currency Qty_out);
// As DoOuTfrxomStock; a missing position answers false without a text.
bool DoOuTfrxomStock_(TTCustody &self, const QString &Firm_id, const QString &Emp_id,
                      const QString &Store_id, const QString &Custody_ID, qint32 Batch_id,
                      qint32 Exp_date, Currency Qty_out);

// Whether a movement keeps the position non-negative, writing nothing. Transtype outside 1..8
// and 11 answers false. With ShowMSG a failure logs its text and ends the call with the silent
// abort.
bool ValidateCustodyStock(TTCustody &self, const QString &Firm_id, const QString &Emp_id,
                          const QString &Custody_ID, qint32 Store_id, qint32 Batch_id,
                          qint32 Exp_date, qint32 Transtype, Currency Qty_in, Currency Qty_out,
                          bool ShowMSG);
// Custody items have no purchase orders: true, changing nothing.
bool DoUpdatePurchaseOrder(TTCustody &self, Currency Firm_id, Currency Emp_id, qint32 Store_id,
                           qint32 Trans_id, const QString &Custody_ID, Currency Qty);

// Reservations: Qty_out and Qty_book both grow by Qty (negative: a release).
bool DoReserveStock(TTCustody &self, const QString &Firm_id, const QString &Emp_id,
                    const QString &Store_id, const QString &Custody_ID, qint32 Batch_id,
                    qint32 Exp_date, qint16 Unit_id, Currency Unit_qty, Currency Qty);
bool DoReserveStock_(TTCustody &self, const QString &Firm_id, const QString &Emp_id,
                     const QString &Store_id, const QString &Custody_ID, qint32 Batch_id,
                     qint32 Exp_date, Currency Qty);

// DoReserveStock with a document line's fields, current or as loaded (UseOldValues); the server's
// own code calls it, no client.
bool ReserveStock(TTCustody &self, const data::Field &Firm_id, const data::Field &Emp_id,
                  const data::Field &Store_id, const data::Field &Custody_ID,
                  const data::Field &Batch_id, const data::Field &Exp_date,
                  const data::Field &Unit_id, Currency Unit_qty, Currency Qty, bool UseOldValues);

namespace custodystock {

// How a posting words its refusals: the published forms, or their base-unit twins.
enum class Form { Main, Base };

bool receiveAt(CustodyWork &w, const Position &at, Currency qty, Form form = Form::Main);
bool issueAt(CustodyWork &w, const Position &at, Currency qty, Form form = Form::Main);
bool reserveAt(CustodyWork &w, const Position &at, Currency qty, Form form = Form::Main);

// Posts a document line's quantity to a custody position with the main forms' refusals. Keys
// are (store, department, employee, custody item, batch, expiry).
class CustodyPoster : public engines::PositionPoster
{
public:
    explicit CustodyPoster(CustodyWork &w) : m_work(w) {}
    bool post(engines::Move move, const QVariantList &key, Currency qty) override;

private:
    CustodyWork &m_work;
};

} // namespace custodystock

} // namespace norvane::services
