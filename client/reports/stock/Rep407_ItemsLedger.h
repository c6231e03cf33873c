#pragma once
// The monthly item ledger of one store: opening, in, out and closing quantities per item and
// month, for one month, months of one year or a run of months over several years; in a unit
// of the chosen item and grouped by item group on request.
#include "client/reports/stock/StockReportKit.h"

namespace norvane::reports {

namespace Rep407Msg {
enum : int {
    BadStore = 1,
    BadGroups = 20,
    BadVendors = 21,
    BadItems = 36,
    BadMonth = 91,
    BadYear = 92,
    BadDuration = 93
};
}

class TRep407Model : public StockReportModel
{
public:
    TRep407Model();
    void applyDefaults() override;

    // The period: months 1-12 (0: none chosen), years as typed.
    int fromMonth = 0;
    int toMonth = 0;
    QString fromYear;
    QString toYear;

    // The names of the month lists, from LMonth in the screen's language (the built-in names
    // when the table has none).
    QStringList monthList() const;
    // The period's condition (no validation).
    QString periodCondition() const;
    data::DataSet &rows() { return m_rows; }

protected:
    void run() override;

private:
    void checkPeriod();

    data::DataSet m_rows;
};

} // namespace norvane::reports
