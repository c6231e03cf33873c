#pragma once
// Reservations of stock for item bookings and deliveries against purchase-order lines. A
// reservation of q adds q to the position's issued and booked quantities (negative: a release)
// and is refused when the balance would go below zero; an assembled item reserves its
// components. A delivery keeps the line's Delivered within 0 and its ordered quantity.
#include "platform/core/Currency.h"
#include "platform/data/Field.h"
#include "server/foundation/container/ServerClasses.h"

#include <QString>

namespace norvane::services {

bool DoReserveStock(TTStock &self, const QString &Store_id, const QString &Item_id,
                    qint32 Batch_id, qint32 Exp_date, qint16 Unit_id, Currency Unit_qty,
                    Currency Qty);
// As DoReserveStock, with the base-unit refusal texts.
bool DoReserveStock_(TTStock &self, const QString &Store_id, const QString &Item_id,
                     qint32 Batch_id, qint32 Exp_date, Currency Qty);
// DoReserveStock with a document line's fields, current or as loaded.
bool ReserveStock(TTStock &self, const data::Field &Store_id, const data::Field &Item_id,
                  const data::Field &Batch_id, const data::Field &Exp_date,
                  const data::Field &Unit_id, Currency Unit_qty, Currency Qty, bool UseOldValues);
// Adds a delivery to the first line of the item on purchase order Trans_id (Trans_Type 1).
bool DoUpdatePurchaseOrder(TTStock &self, qint32 Store_id, qint32 Trans_id, const QString &Item_id,
                           Currency Qty);

} // namespace norvane::services
