#pragma once
// Questions, prices, unit sizes and stock checks of the custody stock service (TTCustody).
// Questions answer 0 (prices leave their outputs) when a statement fails, and log it.
//
// Custody items are tracked by batch and expiry exactly when the setting UseExpireDate is on;
// custody lines carry no bonus, so the bonus is always 0.
#include "platform/core/Currency.h"
#include "server/foundation/container/ServerClasses.h"

#include <QString>

namespace norvane::services {

// The balance of the custody item in the store: every holder, batch and expiry.
Currency GetCurCustodyQty(TTCustody &self, const QString &Custody_ID, qint32 Store_id);
// As GetCurCustodyQty; with tracking, a batch or expiry above 0 narrows the sum to it.
Currency GetCurrentQuantity(TTCustody &self, qint32 Store_id, const QString &Custody_ID,
                            qint32 Batch_id, qint32 Exp_date);
// Type 7 lines of the store in the last 30 days: issued minus received.
Currency GetLastMonthCustodyConsumedQty(TTCustody &self, const QString &Custody_ID,
                                        qint32 Store_id);
qint32 GetLastCustodyBonus(TTCustody &self, const QString &Custody_ID, qint32 Batch_id,
                           qint32 Exp_date);

// The batch's prices from Custodys_prices; both 0 falls back to the unit's (Custodys_units).
void GetCustodyPrices(TTCustody &self, const QString &Custody_ID, qint16 Unit_id, qint32 Batch_id,
                      qint32 Exp_date, Currency &PurchPrice, Currency &SalesPrice);
void GetUnitPrices(TTCustody &self, const QString &Custody_ID, qint16 Unit_id,
                   Currency &PurchPrice, Currency &SalesPrice);
// Insert the batch's price row (the other price 0) or set the named prices of the row there is.
void UpdateCustodySalesPrice(TTCustody &self, const QString &Custody_ID, qint16 Unit_id,
                             qint32 Batch_id, qint32 Exp_date, Currency Price);
void UpdateCustodyCost(TTCustody &self, const QString &Custody_ID, qint16 Unit_id, qint32 Batch_id,
                       qint32 Exp_date, Currency Cost);
void UpdateCustodyPrices(TTCustody &self, const QString &Custody_ID, qint16 Unit_id,
                         qint32 Batch_id, qint32 Exp_date, Currency PurchPrice,
                         Currency SalesPrice);
// Rescales the custody lines of the item's unit to its new size, all or nothing; sizes of 0 or
// below are refused.
bool UpdateCustodyUnitQty(TTCustody &self, const QString &Custody_ID, qint16 IUunit_ID,
                          Currency OldUnitQty, Currency NewUnitQty);

// The custody items whose stock rows disagree with their undeleted lines, per holder, batch and
// expiry: " 'C1' , 'C2' ", "" when all agree. A failed statement fails the call.
QString GetCustodysStockProblem(TTCustody &self);
// Gives every holder position the lines use a stock row of zeros.
void FixMissedCustodyInCustodysStock(TTCustody &self);
// Custody stock is never rebuilt: both change nothing and answer false.
bool RecalcCustodysStock(TTCustody &self, bool CustodysWithProbOnly);
void RecalcCustodyStockAndLedger(TTCustody &self, bool OnlyWithProb);

} // namespace norvane::services
