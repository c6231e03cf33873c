#pragma once
// Deliveries against purchase-order lines, shared by the stock service and the cash-ledger
// service: a delivery adds to the first line of the item on the order (Trans_Type 1), its
// Delivered kept within 0 and the ordered quantity; a negative quantity takes a delivery back.
#include "platform/core/Currency.h"
#include "platform/db/Connection.h"

#include <QString>

namespace norvane::services::engines {

// False when the order has no line of the item in that store. Database errors propagate.
bool addOrderDelivery(db::Connection &conn, int store, int order, const QString &item,
                      Currency qty);
// "Either store number, purchase order or item number is incorrect." in either language.
QString orderLineMissingText(bool arabic);

} // namespace norvane::services::engines
