#pragma once
// One item's movements in one store over a period: the store's own lines, transfers into it
// and point-of-sale lines, with the opening balance before the first day, from which the
// template keeps the running balance.
#include "client/reports/stock/StockReportKit.h"

namespace norvane::reports {

namespace Rep408Msg {
enum : int { BadItem = 36, NoStore = 45 };
}

class TRep408Model : public StockReportModel
{
public:
    TRep408Model();
    void applyDefaults() override;
    void echoAgain() override;
    QList<DateRangeInput *> dateRanges() override { return {&period}; }

    DateRangeInput period;
    data::DataSet &rows() { return m_rows; }
    // The opening balance of the last OK.
    Currency qtyStart() const { return m_qtyStart; }

protected:
    void run() override;

private:
    Currency openingBalance(const QString &item, int store, int firstDay) const;

    data::DataSet m_rows;
    Currency m_qtyStart;
};

} // namespace norvane::reports
