#include "server/services/stock/CashSalesLines.h"

#include "server/services/stock/SalesLinePosting.h"

namespace norvane::services {

namespace {

const stock::SalesLineFamily CashLines{QStringLiteral("[SaveCashSalesLine]"),
                                       QStringLiteral("[DeleteCashSalesLine]"), true};

} // namespace

bool SaveCashSalesLine(TTStock &self, const QJsonValue &Line, rpc::Out<qint32> &Row_id,
                       rpc::Out<Currency> &Items_cost, rpc::Out<Currency> &Disc_a,
                       rpc::Out<Currency> &Disc_b, rpc::Out<Currency> &TaxAmount,
                       rpc::Out<Currency> &Net_cost)
{
    return stock::saveSalesLine(self, CashLines, Line, Row_id,
                                {Items_cost, Disc_a, Disc_b, TaxAmount, Net_cost});
}

bool DeleteCashSalesLine(TTStock &self, qint16 Store_id, qint16 Trans_type, qint32 Trans_id,
                         qint32 Row_id, rpc::Out<Currency> &Items_cost, rpc::Out<Currency> &Disc_a,
                         rpc::Out<Currency> &Disc_b, rpc::Out<Currency> &TaxAmount,
                         rpc::Out<Currency> &Net_cost)
{
    return stock::deleteSalesLine(self, CashLines, Store_id, Trans_type, Trans_id, Row_id,
                                  {Items_cost, Disc_a, Disc_b, TaxAmount, Net_cost});
}

} // namespace norvane::services
