#pragma once
// The stock documents of a store (additions, outlays, transfers, adjustments) with their cost
// and sales values, all of them, the deleted ones or the others.
#include "client/reports/stock/StockReportKit.h"

namespace norvane::reports {

namespace Rep404Msg {
enum : int { NoStore = 2 };
}

class TRep404Model : public StockReportModel
{
public:
    TRep404Model();
    void applyDefaults() override;
    QList<DateRangeInput *> dateRanges() override { return {&dates}; }

    DateRangeInput dates;
    data::DataSet &rows() { return m_rows; }

protected:
    void run() override;

private:
    data::DataSet m_rows;
};

} // namespace norvane::reports
