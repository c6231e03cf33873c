#pragma once
// A sales invoice's line save in one call of the stock service: the line's stock out with its
// item-ledger month (as DoRemoveLinesFromStock posts it, with its refusal texts), the change of
// the invoice's total in its customer's ledger month, and the number the invoice's next line
// takes. A typed line costs the screen one posting call instead of a number, a posting and a
// ledger call.
#include "platform/core/Currency.h"
#include "server/foundation/container/ServerClasses.h"

#include <QJsonValue>
#include <QString>

namespace norvane::services {

// Lines as DoRemoveLinesFromStock takes them (signed quantities). Debits go to the customer's
// month of Trans_date (nothing when 0 or Cust_id < 0). Answers the invoice's next line number
// (highest Row_id of Store_id, Trans_type, Trans_id + 1), or 0 after a refusal: ErrorMsg says
// why and nothing of the call stays.
qint32 DoSellLines(TTStock &self, const QString &Store_id, qint32 Trans_type, qint32 Trans_id,
                   const QJsonValue &Lines, qint32 Cust_id, qint32 Trans_date, Currency Debits);

} // namespace norvane::services
