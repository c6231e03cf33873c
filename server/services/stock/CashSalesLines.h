#pragma once
// The cash sale screen's lines, saved or deleted by the sales invoice's line calls
// (SalesLinePosting.h) on that screen's invoices: type 7 invoices of the settings' cash customer
// (none named: refused with the screen's 200; another customer's invoice is not found), open
// until paid (a paid one is refused with the screen's 18). A line carries no bonus and no VAT,
// whatever was sent; the invoice's totals are worked out without VAT and its net left
// unrounded, as the cash header call stores them.
#include "server/services/stock/SalesLinePosting.h"

namespace norvane::services {

// SaveCashSalesLine and DeleteCashSalesLine: the arguments and answers of SaveSalesLine and
// DeleteSalesLine, with the cash customer's ledger.
inline constexpr auto &SaveCashSalesLine = stock::SalesLineCalls<stock::CashLines>::save;
inline constexpr auto &DeleteCashSalesLine = stock::SalesLineCalls<stock::CashLines>::remove;

} // namespace norvane::services
