#pragma once
// The sales screens' header and line as the stock service's sales calls take them, read from the
// screen's data sets, the line's save by those calls, and the totals they answer, taken into the
// header.
#include "client/foundation/access/Proxies.h"
#include "common/remote/SalesRecords.h"
#include "platform/core/Currency.h"

namespace norvane::data {
class DataSet;
}
namespace norvane::frames::document {
class DocModel;
}

namespace norvane::sales {

// The header h as typed, of the invoice type, with the book number and the paid amount given;
// not postponed and without a VAT percent unless the caller sets them.
remote::SalesHeader salesHeaderOf(const data::DataSet &h, qint16 type, Currency bookId,
                                  Currency amount);

// The document's current line as typed, on its current invoice of the type.
remote::SalesLine salesLineOf(const frames::document::DocModel &doc, qint16 type);

// The invoice's totals as a sales call answers them.
struct SalesTotals {
    Currency items, discA, discB, tax, net;
};

// A sales screen's line save of the stock service: SaveSalesLine, SaveCashSalesLine.
using SalesLineCall = decltype(&access::TTStockClient::SaveSalesLine);

// Saves the document's current line, on its invoice of the type, by the call: a refusal is
// raised in the service's words; the line takes what was stored (its number, its amounts and,
// when added, the header's dates). Answers the invoice's totals as stored.
SalesTotals saveSalesLineBy(frames::document::DocModel &doc, qint16 type, SalesLineCall call);

// The header takes the totals and the user they were saved for as stored, without a save of
// its own.
void takeSalesTotals(data::DataSet &h, const SalesTotals &totals, qint32 userId);

} // namespace norvane::sales
