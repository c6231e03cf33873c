#pragma once
// The stock documents of a store as a list of vouchers: by kind, number, dates and status.
#include "client/reports/stock/StockReportKit.h"

namespace norvane::reports {

namespace Rep411Msg {
enum : int { AllRecords = 1, DeletedOnly = 2, UndeletedOnly = 3, NoNumbers = 43, NoStore = 45 };
}

class TRep411Model : public StockReportModel
{
public:
    TRep411Model();
    void applyDefaults() override;
    QList<DateRangeInput *> dateRanges() override { return {&dates}; }

    DateRangeInput dates;
    // The status list: 0 all records, 1 deleted only, 2 undeleted only.
    int status = 0;
    QStringList statusEntries() const;
    data::DataSet &rows() { return m_rows; }

protected:
    void run() override;

private:
    data::DataSet m_rows;
};

} // namespace norvane::reports
