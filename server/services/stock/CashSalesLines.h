#pragma once
// The cash sale screen's lines, saved or deleted by the sales invoice's line calls
// (SalesLinePosting.h) on that screen's invoices: type 7 invoices of the settings' cash customer
// (none named: refused with the screen's 200; another customer's invoice is not found), open
// until paid (a paid one is refused with the screen's 18). A line carries no bonus and no VAT,
// whatever was sent; the invoice's totals are worked out without VAT and its net left
// unrounded, as the cash header call stores them.
#include "platform/core/Currency.h"
#include "platform/rpc/Value.h"
#include "server/foundation/container/ServerClasses.h"

#include <QJsonValue>

namespace norvane::services {

// Line: a list of one remote::SalesLine; Row_id 0 adds a line. Answers the line's number and the
// invoice's totals as stored.
bool SaveCashSalesLine(TTStock &self, const QJsonValue &Line, rpc::Out<qint32> &Row_id,
                       rpc::Out<Currency> &Items_cost, rpc::Out<Currency> &Disc_a,
                       rpc::Out<Currency> &Disc_b, rpc::Out<Currency> &TaxAmount,
                       rpc::Out<Currency> &Net_cost);
// Gives the stored line's quantity back to stock and its month, removes the row, and works the
// totals and the cash customer's ledger out again.
bool DeleteCashSalesLine(TTStock &self, qint16 Store_id, qint16 Trans_type, qint32 Trans_id,
                         qint32 Row_id, rpc::Out<Currency> &Items_cost, rpc::Out<Currency> &Disc_a,
                         rpc::Out<Currency> &Disc_b, rpc::Out<Currency> &TaxAmount,
                         rpc::Out<Currency> &Net_cost);

} // namespace norvane::services
