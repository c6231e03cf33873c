/*
 * Defines the constant that describes cash sale lines: two tags and a true flag.
 */
#include "server/services/stock/CashSalesLines.h"

namespace norvane::services {

const stock::SalesLineFamily stock::CashLines{QStringLiteral("[SaveCashSalesLine]"),
                                              QStringLiteral("[DeleteCashSalesLine]"), true};

} // namespace norvane::services
